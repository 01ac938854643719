#pragma once

#include "model/entity_metadata.h"

#include <QWidget>

class HydraulicData;
class HydraulicEntityFilterBar;
class HydraulicEntityFilterProxyModel;
class HydraulicEntityTableModel;
class QComboBox;
class QLabel;
class QModelIndex;
class QTableView;

// One table page: the entities of one kind with a filter bar above and the
// filter reset, diagnostics filter and hint below. Model changes only mark
// the table out of date; it rebuilds once per event-loop turn while shown,
// or when it is next shown. A new result time alone rewrites only the result
// cells, so the selected row and the scroll position stay.
class HydraulicEntityTableWidget : public QWidget {
    Q_OBJECT

public:
    HydraulicEntityTableWidget(HydraulicData* data, InfrastructureEntity entity, const QString& title,
        QWidget* parent);
    ~HydraulicEntityTableWidget() override;

    void requestRebuild();
    void requestResultRefresh();
    // Selects the entity of the clicked row in the model.
    void openEntity(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createBottomRow(const QString& title);
    void connectModelSignals();
    void scheduleRebuild();
    void runQueuedRebuild();
    void refreshUnits();
    void refreshResults();
    // Whether the order or a filter of the view reads a result column.
    bool viewReadsResults() const;
    // The source rows of the rows in view.
    QList<int> shownSourceRows() const;
    bool nodeChangeConcernsPage(InfrastructureEntity kind) const;
    bool linkChangeConcernsPage(InfrastructureEntity kind) const;

    HydraulicData* hydraulicData;
    InfrastructureEntity entity;
    QLabel* hintLabel = nullptr;
    QTableView* tableView = nullptr;
    HydraulicEntityTableModel* tableModel = nullptr;
    HydraulicEntityFilterProxyModel* filterModel = nullptr;
    HydraulicEntityFilterBar* filterBar = nullptr;
    QComboBox* simulationCombo = nullptr;
    bool rebuildPending = false;
    bool rebuildScheduled = false;
    bool resultRefreshPending = false;
    bool resizeColumnsPending = false;
};
