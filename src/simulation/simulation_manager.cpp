/*
 * Takes one simulation run at a time from request to results: the solving happens on a worker
 * thread, everything else here on the GUI thread. A request is built from the model, a thread gets
 * it together with a shared record, stop flag and progress, and the thread's finished signal leads
 * back to the code that resets the run state and gives the results to the model. A run whose
 * thread could not start leaves by the same path, so its start is still followed by a finish.
 * Running out of memory is expected at several steps and ends the run in words prepared
 * beforehand.
 */
#include "simulation/simulation_manager.h"
#include "config/process_memory.h"
#include "import/epanet_js_project_reader.h"

#include "model/hydraulic_data.h"
#include "simulation/epanet_run_records.h"
#include "simulation/epanet_runner.h"
#include "simulation/simulation_run_work.h"
#include "simulation/simulation_statistics_dialog.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <new>

namespace {

// Long enough for a user who edits and runs again to keep the run's memory.
constexpr int kQuietBeforeGivingBackMs = 30000;
// Often enough for a bar that moves, seldom enough to cost nothing.
constexpr int kProgressIntervalMs = 200;

// The names hang on the numeric values of the enumeration, so reordering it would change the log's
// headings without a compile error.
QString qualityAnalysisName(WaterQualityAnalysisType type)
{
    switch (static_cast<int>(type)) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("Chemical");
    case 2:
        return QStringLiteral("Water age");
    case 3:
        return QStringLiteral("Source trace");
    default:
        return QStringLiteral("Unknown quality analysis");
    }
}

// Every report gets a header block; the blocks are separated by one empty
// line.
QString engineLog(const EpanetResultRun& result)
{
    // With no report lines at all the list stays empty and so does the text, which is how
    // finishSimulation() knows that there is no log to offer.
    QStringList blocks;
    if (!result.reportLines.isEmpty()) {
        blocks << QStringLiteral("=== Hydraulics ===") << result.reportLines.join(QLatin1Char('\n'));
    }
    for (const EpanetQualityResult& quality : result.qualityResults) {
        if (quality.reportLines.isEmpty())
            continue;
        blocks << QStringLiteral("=== Water quality: %1 ===")
                      .arg(qualityAnalysisName(quality.options.analysisType))
               << quality.reportLines.join(QLatin1Char('\n'));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

// The state alone decides for a run that failed or ended with warnings. Otherwise one diagnostic
// above Info is enough: a completed run with three Info entries opens nothing, the same run with
// one Warning more does.
bool needsDiagnosticsView(const EpanetResultRun& result)
{
    if (result.state == EpanetRunState::CompletedWithWarnings
        || result.state == EpanetRunState::Failed)
        return true;
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                       [](const HydraulicSimulationDiagnostic& diagnostic) {
                           return diagnostic.severity != HydraulicSimulationDiagnosticSeverity::Info;
                       });
}

} // namespace

SimulationManager::SimulationManager(HydraulicData* hydraulicData, QObject* parent)
    : QObject(parent),
      hydraulicData(hydraulicData),
      memoryGiveBack(new QTimer(this)),
      progressTimer(new QTimer(this)),
      exportFileDialogRunner([](QFileDialog& dialog) { return dialog.exec(); }),
      runDiskReserveBytes(EpanetResultBudget::defaultDiskReserveBytes())
{
    memoryGiveBack->setObjectName(QStringLiteral("memoryGiveBack"));
    // Starting the timer again restarts its 30 seconds, so several runs in a row give memory back
    // once, after the last of them.
    memoryGiveBack->setSingleShot(true);
    memoryGiveBack->setInterval(kQuietBeforeGivingBackMs);
    connect(memoryGiveBack, &QTimer::timeout, this, [] { giveBackFreedMemory(); });
    progressTimer->setInterval(kProgressIntervalMs);
    connect(progressTimer, &QTimer::timeout, this, [this] {
        if (progress)
            emit signalSimulationProgress(progress->permille(), progress->pass(), progress->passes(),
                                          progress->timeS());
    });
    // Now, while there is room: an epanet-js import short of memory would
    // leave it unloadable until the program ends.
    EpanetJsProjectReader::loadSqliteDriver();
}

SimulationManager::~SimulationManager()
{
    // Raised before the wait, so that the worker can see the request while this thread blocks
    // until it has ended.
    if (stopFlag)
        stopFlag->exchange(true);
    // The run's finish handler dies with this object; its results are lost.
    if (simulationThread && simulationThread->isRunning())
        simulationThread->wait();
}

void SimulationManager::setExportFileDialogRunner(FileDialogRunner runner)
{
    exportFileDialogRunner = std::move(runner);
}

void SimulationManager::setRunResultBudgetBytes(qint64 bytes)
{
    runResultBudgetBytes = bytes;
}

void SimulationManager::setRunDiskReserveBytes(qint64 bytes)
{
    runDiskReserveBytes = bytes;
}

// Starts from the defaults, takes the first stored entry for this type when there is one, and then
// overrides what must hold for the run. A source trace takes its node from the model even if the
// stored entry names another.
WaterQualitySolverOptions SimulationManager::qualityRunOptions(WaterQualityAnalysisType type) const
{
    WaterQualitySolverOptions options;
    const QList<WaterQualitySolverOptions>& stored = hydraulicData->simulationQualityRunOptions();
    const auto entry = std::find_if(stored.begin(), stored.end(),
        [type](const WaterQualitySolverOptions& option) { return option.analysisType == type; });
    if (entry != stored.end())
        options = *entry;
    options.analysisType = type;
    if (type == WaterQualityAnalysisType::Chemical && options.chemicalName.isEmpty())
        options.chemicalName = QStringLiteral("Chlorine");
    if (type == WaterQualityAnalysisType::SourceTrace)
        options.sourceTraceNodeUuid = hydraulicData->sourceTraceOriginNodeUuid();
    return options;
}

void SimulationManager::run(const QList<WaterQualityAnalysisType>& analyses)
{
    if (running)
        return;
    std::shared_ptr<const EpanetResultRun> unstarted;
    try {
        // Memory can run out before beginRun() or after it, for instance while the thread is
        // started. The handler tells the two apart by the running flag, so that
        // signalSimulationStarted is not sent twice for one run.
        unstarted = startRun(runRequest(analyses));
    } catch (const std::bad_alloc&) {
        // Not even the run's start found memory: it ends in the words built
        // as the program loaded.
        if (!running)
            beginRun({}, {});
        endUnstartedRun(EpanetRunner::memoryShortfall());
        return;
    }
    // A null record means that the thread is under way and will report its own end.
    if (unstarted)
        endUnstartedRun(*unstarted);
}

void SimulationManager::endUnstartedRun(const EpanetResultRun& result)
{
    const std::shared_ptr<std::atomic<bool>> flag = stopFlag;
    try {
        // The queued call holds its own copies of the flag and the result, because the caller's
        // record may be gone when the event loop gets there. It also lets run() return before the
        // finish is signalled.
        QMetaObject::invokeMethod(
            this, [this, flag, result] { finishRun(nullptr, flag, result); }, Qt::QueuedConnection);
    } catch (const std::bad_alloc&) {
        finishRun(nullptr, flag, result);
    }
}

EpanetRunRequest SimulationManager::runRequest(const QList<WaterQualityAnalysisType>& analyses) const
{
    // One entry is added per requested analysis, in the order given; a type listed twice is run
    // twice.
    EpanetRunRequest request;
    request.network = hydraulicData->networkHydraulic();
    for (const WaterQualityAnalysisType type : analyses)
        request.qualityRuns.append(qualityRunOptions(type));
    return request;
}

// The words for a shortfall are built from the request before it is moved into the thread's work;
// the other way round they would be built from an emptied request.
std::shared_ptr<const EpanetResultRun> SimulationManager::startRun(EpanetRunRequest request)
{
    // The record holds what the run ends in when memory runs out, built
    // here while there is room.
    auto result = std::make_shared<EpanetResultRun>(EpanetRunner::memoryShortfall(request));
    auto flag = std::make_shared<std::atomic<bool>>(false);
    auto runProgress = std::make_shared<EpanetRunProgress>();
    const qint64 budget = runResultBudgetBytes.value_or(EpanetResultBudget::defaultLimitBytes());
    // Owned here until startRunThread() takes it over, so an exception from one of the connections
    // below deletes the thread, which has not started yet.
    std::unique_ptr<QThread> thread(QThread::create(
        SimulationRunWork{std::move(request), result, flag, runProgress, budget, runDiskReserveBytes}));
    // Both arrive queued on the GUI thread, the handler first.
    connect(thread.get(), &QThread::finished, this, [this, thread = thread.get(), result, flag] {
        // The record is read only after the thread's work has ended, so it needs no lock. The
        // thread pointer serves finishRun() for comparison alone.
        finishRun(thread, flag, *result);
        // The model holds the results now: the run's own record goes, and
        // with it the memory the run let go.
        *result = EpanetResultRun();
        scheduleMemoryGiveBack();
    });
    connect(thread.get(), &QThread::finished, thread.get(), &QObject::deleteLater);
    // Comes before the start, so that the flag and the progress are in place by the time the
    // worker runs.
    beginRun(flag, runProgress);
    progressTimer->start();
    // Kept as a plain pointer, since the unique_ptr is empty after the move.
    QThread* const started = thread.get();
    if (!startRunThread(std::move(thread)))
        return result;
    simulationThread = started;
    return nullptr;
}

bool SimulationManager::startRunThread(std::unique_ptr<QThread> thread)
{
    try {
        thread->start(QThread::InheritPriority);
    } catch (const std::bad_alloc&) {
        // Telling why the thread could not be made ran short, which leaves
        // it marked as running: deleted, it would end the program.
        thread.release();
        return false;
    }
    // A start can also fail without an exception, which leaves the thread neither running nor
    // finished; the unique_ptr then deletes it. A very short run may have finished already by now
    // and counts as started.
    if (!thread->isRunning() && !thread->isFinished())
        return false;
    // From here on the deleteLater connected to the finished signal ends the thread object's life.
    thread.release();
    return true;
}

void SimulationManager::beginRun(std::shared_ptr<std::atomic<bool>> flag,
                                 std::shared_ptr<const EpanetRunProgress> runProgress)
{
    // Set before the signal goes out, so that a listener calling run() from it is turned away.
    running = true;
    memoryGiveBack->stop();
    emit signalSimulationStarted();
    epanetLog.clear();
    if (statisticsDialog)
        statisticsDialog->setEpanetLog(epanetLog);
    emit signalEpanetLogAvailabilityChanged(false);
    stopFlag = std::move(flag);
    progress = std::move(runProgress);
}

// A listener of signalSimulationFinished may have begun the next run before the finish handler
// gets here, and an import can end in the middle of a run.
void SimulationManager::scheduleMemoryGiveBack()
{
    // A run in progress schedules it when it ends.
    if (running)
        return;
    try {
        memoryGiveBack->start();
    } catch (const std::bad_alloc&) {
        // No room to set the timer: the memory stays for the process to reuse.
    }
}

void SimulationManager::runOrStop(const QList<WaterQualityAnalysisType>& analyses)
{
    if (running)
        requestStop();
    else
        run(analyses);
}

void SimulationManager::stop()
{
    if (running)
        requestStop();
}

void SimulationManager::requestStop()
{
    // exchange() returns the former value, so pressing stop three times in one run sends the
    // signal once. The run stays active until finishRun().
    if (stopFlag && !stopFlag->exchange(true))
        emit signalSimulationStopRequested();
}

void SimulationManager::finishRun(QThread* thread, const std::shared_ptr<std::atomic<bool>>& flag,
                                  const EpanetResultRun& result)
{
    // The thread and the flag are compared before they are cleared, so that the end of one run
    // cannot drop those of another.
    if (simulationThread == thread)
        simulationThread = nullptr;
    if (stopFlag == flag)
        stopFlag.reset();
    progressTimer->stop();
    progress.reset();
    // Falls before the results are handed over: whatever the model's change sets off already sees
    // that no run is in progress.
    running = false;
    try {
        finishSimulation(result);
    } catch (const std::bad_alloc&) {
        handOverMemoryShortfall();
    }
    emit signalSimulationFinished(result.cancelled);
}

void SimulationManager::handOverMemoryShortfall()
{
    const EpanetResultRun words = EpanetRunner::memoryShortfall();
    try {
        hydraulicData->setSimulationResultTimeline(words.hydraulic);
        // The empty list removes the water-quality results of an earlier run, which would not
        // belong to this shortfall.
        hydraulicData->setWaterQualitySimulationResultTimelines({});
    } catch (const std::bad_alloc&) {
        // The model keeps what it was given.
    }
}

void SimulationManager::finishSimulation(const EpanetResultRun& result)
{
    epanetLog = engineLog(result);
    if (statisticsDialog)
        statisticsDialog->setEpanetLog(epanetLog);
    emit signalEpanetLogAvailabilityChanged(!epanetLog.isEmpty());
    qDebug().noquote() << epanetLog;

    HydraulicSimulationResultTimeline timeline = result.hydraulic;
    // The run's own diagnostics replace those of the timeline when there are any; an empty list
    // leaves the timeline's in place.
    if (!result.diagnostics.isEmpty())
        timeline.diagnostics = result.diagnostics;
    QList<WaterQualitySimulationResultTimeline> qualityTimelines;
    for (const EpanetQualityResult& quality : result.qualityResults)
        qualityTimelines.append(quality.timeline);
    hydraulicData->setSimulationResultTimeline(timeline);
    hydraulicData->setWaterQualitySimulationResultTimelines(qualityTimelines);

    // A cancelled run has handed over its log and results like any other by now, but it opens no
    // window.
    if (result.cancelled)
        return;
    // Must follow the handover, because showSimulationDiagnostics() reads the diagnostics from the
    // model and does nothing when it finds none.
    if (needsDiagnosticsView(result))
        showSimulationDiagnostics();
    if (result.state == EpanetRunState::Failed) {
        qWarning().noquote() << "EPANET simulation failed:" << result.status.message;
        if (!result.status.backendMessage.isEmpty())
            qWarning().noquote() << result.status.backendMessage;
    }
}

QWidget* SimulationManager::messageParent() const
{
    if (auto* widget = qobject_cast<QWidget*>(parent()))
        return widget->window();
    return QApplication::activeWindow();
}

SimulationStatisticsDialog* SimulationManager::ensureSimulationStatisticsDialog()
{
    // The guarded pointer turns null when the dialog is destroyed, and the next request then makes
    // a new one.
    if (!statisticsDialog)
        statisticsDialog = new SimulationStatisticsDialog(hydraulicData, messageParent());
    statisticsDialog->setEpanetLog(epanetLog);
    return statisticsDialog;
}

void SimulationManager::bringToFront(QWidget* window)
{
    if (!window)
        return;
    // Only the minimized bit is removed, so a window that was maximized before comes back
    // maximized.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void SimulationManager::showSimulationStatistics()
{
    // A log is enough to open the dialog: a failed run without results shows it on the log tab.
    const bool results = hydraulicData && hydraulicData->hasSimulationResults();
    if (!results && epanetLog.isEmpty())
        return;
    SimulationStatisticsDialog* dialog = ensureSimulationStatisticsDialog();
    if (!results)
        dialog->showEpanetLogTab();
    bringToFront(statisticsDialog);
}

void SimulationManager::showSimulationDiagnostics()
{
    if (!hydraulicData || !hydraulicData->simulationResultTimeline()
        || hydraulicData->simulationResultTimeline()->diagnostics.isEmpty())
        return;
    ensureSimulationStatisticsDialog()->showDiagnosticsTab();
    bringToFront(statisticsDialog);
}

void SimulationManager::showEpanetLog()
{
    // This may return without having made a dialog, hence the check that follows.
    showSimulationStatistics();
    if (statisticsDialog)
        statisticsDialog->showEpanetLogTab();
}
