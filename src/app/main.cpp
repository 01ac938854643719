#include "config/gui_configuration.h"
#include "config/process_memory.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    keepFreedMemoryForReuse();
    QApplication application(argc, argv);
    // Creates, completes and loads the settings file before any widget reads it.
    guiConfiguration();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZARVO Controller [Standalone]"));
    window.resize(1222, 700);
    window.show();
    return application.exec();
}
