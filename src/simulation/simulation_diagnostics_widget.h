#pragma once

#include <QWidget>

class HydraulicData;
struct HydraulicSimulationDiagnostic;
class QLabel;
class QListWidget;
class QTextBrowser;

// The diagnostics of the last hydraulic run: a summary line, one list item
// per diagnostic and the details of the current one. Everything is read
// again from the model on each refresh; clicking an item selects its entity.
class SimulationDiagnosticsWidget : public QWidget {
    Q_OBJECT

public:
    SimulationDiagnosticsWidget(HydraulicData* hydraulicData, QWidget* parent);
    ~SimulationDiagnosticsWidget() override;

    void refresh();
    void showDiagnosticDetails(int index);
    void selectDiagnosticEntity(int index);

private:
    void buildLayout();
    void connectSignals();
    void refreshSummary(bool stale);
    void addDiagnosticItems();
    void addSuccessItem();
    const HydraulicSimulationDiagnostic* diagnosticAt(int index) const;

    HydraulicData* hydraulicData = nullptr;
    QLabel* summaryLabel = nullptr;
    QListWidget* diagnosticsList = nullptr;
    QTextBrowser* detailsBrowser = nullptr;
};
