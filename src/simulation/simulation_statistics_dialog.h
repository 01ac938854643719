#pragma once

#include <QDialog>

class HydraulicData;
class QTabWidget;
class QTableWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class SimulationDiagnosticsWidget;
struct HydraulicSimulationResult;

// The window "Simulation Results": the diagnostics of the last hydraulic
// run, its worst convergence statistics, the statistics of every reporting
// time and the engine log. Rebuilt whenever the model's timeline changes;
// head and flow follow the active unit profile. Never changes the model.
class SimulationStatisticsDialog : public QDialog {
    Q_OBJECT

public:
    SimulationStatisticsDialog(HydraulicData* data, QWidget* parent);

    void setEpanetLog(const QString& text);
    void showEpanetLogTab();
    void showDiagnosticsTab();

    void refresh();
    void refreshSummary();
    void refreshTimeline();
    void refreshSummaryUnits();
    void refreshTimelineUnits();
    void syncCurrentResultSelection(int index);

private:
    void setUpSummaryTree();
    void setUpTimelineTable();
    void setUpLogView();
    void addTabs();
    void bindUnits();
    void fillTimelineRow(int row, const HydraulicSimulationResult& result);

    HydraulicData* hydraulicData = nullptr;
    SimulationDiagnosticsWidget* diagnosticsWidget = nullptr;
    QTreeWidget* summaryTree = nullptr;
    QTableWidget* timelineTable = nullptr;
    QTabWidget* tabWidget = nullptr;
    QTextBrowser* epanetLogView = nullptr;
    QTreeWidgetItem* maxHeadErrorItem = nullptr;
    QTreeWidgetItem* maxFlowChangeItem = nullptr;
};
