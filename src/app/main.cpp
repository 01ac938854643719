#include "app/main_window.h"
#include "config/gui_configuration.h"
#include "config/process_memory.h"
#include "resources/zarvo_resources.h"
#include "simulation/process_scratch_folder.h"
#include "simulation/simulation_message_box.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    keepFreedMemoryForReuse();
    // Before any thread, and gone after the window and its runs.
    const ProcessScratchFolder scratch;
    QApplication application(argc, argv);
    // Creates, completes and loads the settings file before any widget reads it.
    guiConfiguration();
    zarvoRegisterResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/zarvo_light_128.png")));
    MainWindow window;
    window.show();
    if (!scratch.notice().isEmpty())
        showMessageBox(&window, QMessageBox::Warning, QObject::tr("Temporary folder"), scratch.notice());
    return application.exec();
}
