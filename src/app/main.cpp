#include "app/fatal_message_removal.h"
#include "app/main_window.h"
#include "app/termination_signals.h"
#include "config/gui_configuration.h"
#include "config/process_memory.h"
#include "resources/zarvo_resources.h"
#include "simulation/process_scratch_folder.h"
#include "simulation/simulation_message_box.h"

#include <QApplication>
#include <QIcon>

namespace {

// The window and all it runs, over the scratch folder they share.
int runWindow(int argc, char* argv[], TerminationSignals& termination)
{
    // Before any thread but the signals' watch, which reads no environment,
    // and gone after the window and its runs.
    const ProcessScratchFolder scratch;
    termination.setScratchRemoval(scratch.removal());
    // Qt ends the program at once when it finds no display to reach.
    const FatalMessageRemoval fatal(scratch.removal());
    QApplication application(argc, argv);
    termination.endEventLoopsOnSignal(&application);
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

} // namespace

int main(int argc, char* argv[])
{
    keepFreedMemoryForReuse();
    // First, so that a signal during the start ends it cleanly too.
    TerminationSignals termination;
    const int code = runWindow(argc, argv, termination);
    termination.endByReceivedSignal();
    return code;
}
