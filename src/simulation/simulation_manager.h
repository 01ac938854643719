#pragma once

#include "model/water_quality_solver_options.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class HydraulicData;
class QFileDialog;
class QThread;
class QTimer;
class QWidget;
class EpanetRunProgress;
class SimulationStatisticsDialog;
struct EpanetJsProjectConversionResult;
struct EpanetResultImport;
struct EpanetResultRun;
struct EpanetRunRequest;

// Starts and stops runs, hands their results to the model, and brings whole
// projects in and out. A run works on its own copy of the network on a
// worker thread, one run at a time; everything else runs on the GUI thread
// and reports through message boxes that nobody waits for.
class SimulationManager : public QObject {
    Q_OBJECT

public:
    // Runs the export's file dialog and returns its result code.
    using FileDialogRunner = std::function<int(QFileDialog&)>;

    SimulationManager(HydraulicData* hydraulicData, QObject* parent);
    ~SimulationManager() override;

    void run(const QList<WaterQualityAnalysisType>& analyses);
    // A second press during a run asks it to stop.
    void runOrStop(const QList<WaterQualityAnalysisType>& analyses);
    void stop();

    void showSimulationStatistics();
    void showSimulationDiagnostics();
    void showEpanetLog();

    void importNetworkProject();
    void importNetworkProjectResource(const QString& resourcePath, const QString& fileName);
    void exportEpanetNetwork();

    // Lets tests answer the export's modal file dialog.
    void setExportFileDialogRunner(FileDialogRunner runner);
    // Lets tests give the runs a small result budget, or a disk reserve
    // larger than the disk.
    void setRunResultBudgetBytes(qint64 bytes);
    void setRunDiskReserveBytes(qint64 bytes);

signals:
    void signalSimulationStarted();
    void signalSimulationStopRequested();
    void signalSimulationFinished(bool cancelled);
    // While a run is active, a few times a second: how far the pass under
    // way has come, from 0 to 1000, which pass it is (0 for the hydraulics,
    // then one per water-quality analysis) of how many, and the simulation
    // time it has reached.
    void signalSimulationProgress(int permille, int pass, int passes, qint64 timeS);
    void signalEpanetLogAvailabilityChanged(bool available);
    void signalEpanetNetworkImported();

private slots:
    void importNetworkProjectContent(const QString& file_name, const QByteArray& file_content);

private:
    void requestStop();
    EpanetRunRequest runRequest(const QList<WaterQualityAnalysisType>& analyses) const;
    // The record of a run whose thread could not be made, which holds the
    // run's words; else null.
    std::shared_ptr<const EpanetResultRun> startRun(EpanetRunRequest request);
    // Whether the thread started; one that could not, for want of memory,
    // is gone.
    static bool startRunThread(std::unique_ptr<QThread> thread);
    void beginRun(std::shared_ptr<std::atomic<bool>> flag, std::shared_ptr<const EpanetRunProgress> runProgress);
    // A run whose thread never started ends as one that did, queued, once
    // what ran short on the way has let go; with no room to queue it, here.
    void endUnstartedRun(const EpanetResultRun& result);
    WaterQualitySolverOptions qualityRunOptions(WaterQualityAnalysisType type) const;
    void finishRun(QThread* thread, const std::shared_ptr<std::atomic<bool>>& flag,
                   const EpanetResultRun& result);
    void finishSimulation(const EpanetResultRun& result);
    // Handing a run over ran short of memory: the model gets the words of a
    // shortfall instead, which share their texts.
    void handOverMemoryShortfall();
    // The window that owns the manager's dialogs and boxes: the main window.
    QWidget* messageParent() const;
    SimulationStatisticsDialog* ensureSimulationStatisticsDialog();
    // Shows a window of the manager's again, in front, when it is open.
    static void bringToFront(QWidget* window);

    void scheduleEpanetJsImport(const QByteArray& content, QWidget* parent);
    void importEpanetJsProject(const QByteArray& content, QWidget* progress, QWidget* parent);
    void adoptEpanetJsConversion(EpanetJsProjectConversionResult& conversion, QWidget* parent);
    void showEpanetJsShortfall(QWidget* parent);
    void importEpanetInputFile(const QString& fileName, const QByteArray& content, QWidget* parent);
    void finishEpanetNetworkImport(EpanetResultImport result, QWidget* parent);
    // After a run or an import: what it let go goes back to the system once
    // a quiet while has passed without another, so that a run soon after
    // reuses that memory instead of faulting it in again.
    void scheduleMemoryGiveBack();

    HydraulicData* hydraulicData = nullptr;
    QTimer* memoryGiveBack = nullptr;
    QTimer* progressTimer = nullptr;
    std::shared_ptr<const EpanetRunProgress> progress;
    QString epanetLog;
    QPointer<SimulationStatisticsDialog> statisticsDialog;
    // The import's file dialog while it is open: one at a time.
    QPointer<QFileDialog> importFileDialog;
    QPointer<QThread> simulationThread;
    std::shared_ptr<std::atomic<bool>> stopFlag;
    bool running = false;
    bool epanetJsImportPending = false;
    FileDialogRunner exportFileDialogRunner;
    // Unset: the default, judged when a run starts.
    std::optional<qint64> runResultBudgetBytes;
    qint64 runDiskReserveBytes;
};
