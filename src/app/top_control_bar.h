#pragma once

#include "model/hydraulic_headloss_formula.h"
#include "model/water_quality_solver_options.h"
#include "ui/headloss_formula.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QToolBar>

class ComboCheckboxes;
class QComboBox;
class QDialog;
class QPushButton;
class QTimer;
class QToolButton;
class TopControlBarContent;
struct HydraulicSimulationResultTimeline;

// The strip of controls across the top of the main window. It keeps no
// model data: it shows choices and emits requests that the main window
// routes to the simulation manager, the model, the inspectors and the maps.
class TopControlBar : public QToolBar {
    Q_OBJECT

public:
    explicit TopControlBar(QWidget* parent);
    ~TopControlBar() override;

    // The choices the next run is made with.
    HydraulicHeadlossFormula selectedSimulationHeadlossFormula() const;
    void setSelectedSimulationHeadlossFormula(HydraulicHeadlossFormula formula);
    QList<WaterQualityAnalysisType> selectedSimulationQualityAnalyses() const;
    void setSelectedSimulationQualityAnalyses(const QList<WaterQualityAnalysisType>& analyses);
    // Shows the one dialog that mirrors the analyses and the formula.
    void showSimulationSettings();
    void setFullScreenState(bool fullScreen);

    // The run button's states, as the main window reports them.
    void resetSimulationRunIcon();
    void setSimulationRunRunningIcon();
    void setSimulationRunStoppingIcon();
    void setSimulationRunCancelledIcon();
    void setSimulationRunResultIcon(const HydraulicSimulationResultTimeline& timeline);
    void setSimulationResultsAvailable(bool available);
    void setEpanetLogAvailable(bool available);

    // The result time points. A chosen point is only requested; the combo
    // moves when the model answers through setCurrentSimulationResultIndex.
    void setSimulationResultTimeline(const HydraulicSimulationResultTimeline& timeline);
    void clearSimulationResultTimeline();
    void setCurrentSimulationResultIndex(int index);
    void requestSimulationResultIndex(int index);
    void setSimulationPlaybackActive(bool active);

signals:
    void signalHeadlossFormulaChanged(HeadlossFormulas formulas);
    void signalSimulationStart();
    void signalShowSimulationStatistics();
    void signalSimulationResultIndexSelected(int result_index);
    void signalShowEpanetLog();
    void signalExportEpanetNetwork();
    void signalImportProject();
    void signalBuiltinRevisionActivationRequested(const QString& resource_path,
                                                  const QString& file_name);
    void signalShowNetworkOnMap();
    void signalFullScreenToggle();
    void signalManageUnitsRequested();

private:
    void addProjectControls();
    void addFlowUnitCombo();
    void addQualityHeadlossControls();
    void addSimulationControls();
    void addViewControls();
    void updateRevisionControls();
    void activateRevision();
    void updateSimulationNavigationState();
    void updateSimulationStatisticsAvailability();

    // Pieces of addSimulationControls and showSimulationSettings.
    void addRunButton();
    QWidget* createStatisticsSettingsColumn();
    QWidget* createTimePointPanel();
    QWidget* createPlaybackPanel();
    void connectSimulationControls();
    void setRunButtonState(const QString& icon, const QString& tooltip);
    void stepSimulationResult(int step);
    void togglePlayback();
    void advancePlayback();
    void applyPlaybackSpeed();
    QDialog* createSimulationSettingsDialog();

    TopControlBarContent* content = nullptr;
    ComboCheckboxes* qualityAnalysesBox = nullptr;
    QComboBox* projectCombo = nullptr;
    QComboBox* revisionCombo = nullptr;
    QComboBox* headlossFormulaCombo = nullptr;
    QToolButton* fullScreenButton = nullptr;
    QPushButton* runButton = nullptr;
    QToolButton* statisticsButton = nullptr;
    QToolButton* simulationSettingsButton = nullptr;
    QToolButton* previousResultButton = nullptr;
    QToolButton* nextResultButton = nullptr;
    QToolButton* playPauseButton = nullptr;
    QComboBox* resultCombo = nullptr;
    QComboBox* playbackSpeedCombo = nullptr;
    QTimer* playbackTimer = nullptr;
    QPointer<QDialog> simulationSettingsDialog;
    int resultCount = 0;
    bool resultsAvailable = false;
    bool epanetLogAvailable = false;
};
