#pragma once

#include "ui/headloss_formula.h"

#include <QString>
#include <QToolBar>

class QComboBox;
class QWidget;

// The strip of controls across the top of the main window. It keeps no
// model data: it shows choices and emits requests that the main window
// routes to the simulation manager, the model, the inspectors and the maps.
class TopControlBar : public QToolBar {
    Q_OBJECT

public:
    explicit TopControlBar(QWidget* parent);
    ~TopControlBar() override;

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
    void updateRevisionControls();
    void activateRevision();

    QWidget* content = nullptr;
    QComboBox* projectCombo = nullptr;
    QComboBox* revisionCombo = nullptr;
};
