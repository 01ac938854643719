#pragma once

#include "model/entity_metadata.h"
#include "model/water_quality_solver_options.h"
#include "ui/hydraulic_entity_table_records.h"
#include "ui/hydraulic_entity_table_result_sink.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class HydraulicData;
struct NetworkHydraulic;

// The rows of one entity kind with their input and result columns, marked
// by the diagnostics of the last run. Cells keep canonical values and are
// put into display units when painted, so a unit change needs no rebuild.
// Result cells are not kept with the rows: they are read from the records of
// the current time when asked for, and the ranges and choices of the result
// columns are folded for the shown time step when the run is first shown and
// for the other steps in slices between events, and kept for the run:
// showing the page folds one step whatever the run's length, and a later step
// only looks its fold up.
class HydraulicEntityTableModel : public QAbstractTableModel {
public:
    enum Role : int {
        ValueRole = 256,
        UuidRole = 257,
        DiagnosticRole = 258,
        ReactionOrderRole = 259,
        SettingGroupRole = 260,
    };

    using EntityKinds = QHash<QUuid, InfrastructureEntity>;
    using EntityTexts = QHash<QUuid, QString>;

    HydraulicEntityTableModel(HydraulicData* data, InfrastructureEntity entity, QObject* parent);
    ~HydraulicEntityTableModel() override;

    // Replaces columns and rows from the live model in one reset.
    void rebuild();
    // After the current result time changed: the result cells follow the new
    // time, announced as changed data, so that views keep their selection
    // and scroll position. Columns, input cells and diagnostics depend on the
    // run, not on its time, and stay.
    void refreshResults();
    // The same, announcing the result cells of the given rows only: for a
    // view whose order and filters read no result column, the other rows show
    // the new time whenever they are painted.
    void refreshResults(const QList<int>& shownRows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<TableColumn>& tableColumns() const { return columns; }
    // Input cells; a result column holds an empty placeholder.
    const QList<TableRow>& tableRows() const { return rows; }
    // The range and choices of a result column at the current time; null for
    // an input column.
    const ResultColumnFold* resultFold(int column) const;
    // How many time steps of the run have their result columns folded.
    qsizetype foldedStepCount() const { return stepFolds.size(); }

    // The result cells of the table's kind: `cells` appends those of one row
    // at the current time, in column order, from its index and UUID; `fold`
    // folds those of all rows at one time step of the run.
    struct ResultCells {
        std::function<void(QList<TableCell>& cells, int row, const QUuid& uuid)> cells;
        std::function<void(QList<ResultColumnFold>& folds, const QList<TableRow>& rows, int step)> fold;
    };

private:
    QList<int> resultColumnIndices() const;
    // Looks up the folds of the current time; false when the table has no
    // result cells.
    bool startResultStep();
    // The folds of one time step, made when first asked for since the last
    // rebuild and the last change of the results; `none` is one empty fold
    // per result column.
    const QList<ResultColumnFold>& stepFold(int step, const QList<ResultColumnFold>& none);
    // Folds the steps of the shown run not folded yet, a slice of time per
    // turn of the event loop, until every step is.
    void scheduleFoldSlice();
    void foldSlice();
    // One announcement per run of adjacent result columns.
    void announceResults(int firstRow, int lastRow);
    const TableCell& resultCell(int row, int slot) const;
    // Appends the placeholders of the result columns that come next.
    void skipResultCells(TableRow& row) const;

    // Calls the build operation of the table's kind.
    void buildRows(const EntityKinds& errorEntities, const EntityTexts& errorTexts);
    // A row sized for every column, so that its cells are never moved.
    TableRow startRow(const QUuid& uuid) const;
    // Marks the row by the diagnostics and appends it.
    void finishRow(TableRow& row, const EntityKinds& errorEntities, const EntityTexts& errorTexts);

    void buildJunctions(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);
    void buildReservoirs(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);
    void buildTanks(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);
    void buildPipes(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);
    void buildPumps(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);
    void buildValves(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);
    void buildDemandPoints(const NetworkHydraulic& network, const EntityKinds& errorEntities,
        const EntityTexts& errorTexts);

    // The analysis of the water-quality timeline; none without one.
    WaterQualityAnalysisType qualityAnalysis() const;

    QVariant displayText(const TableRow& row, const TableCell& cell, const TableColumn& column) const;
    QVariant cellToolTip(const TableRow& row, const TableCell& cell) const;
    QVariant settingGroup(const TableRow& row, const TableColumn& column) const;
    QVariant headerToolTip(const TableColumn& column) const;

    EntityKinds warningEntities;
    EntityTexts warningTexts;
    HydraulicData* hydraulicData;
    InfrastructureEntity entity;
    QList<TableColumn> columns;
    QList<TableRow> rows;
    ResultCells resultCells;
    // Per result column, its position in the result cells; -1 for input.
    QList<int> resultSlots;
    QList<ResultColumnFold> resultFolds;
    // Per time step of the run folded so far, the folds of the result
    // columns.
    QHash<int, QList<ResultColumnFold>> stepFolds;
    bool foldSliceScheduled = false;
    // The result cells of the rows shown since the last step.
    mutable QHash<int, QList<TableCell>> shownResultCells;
};
