#pragma once

#include "model/hydraulic_data.h"
#include "numbered_uuid.h"
#include "ui/hydraulic_entity_filter_proxy_model.h"
#include "ui/hydraulic_entity_table_model.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace entity_table_test {

// What a cell without a value shows.
inline const QString dash = QStringLiteral("\u2014");

using zarvo::test::uuid;

// The text, count times over: a column of equal cells.
inline QStringList repeated(const QString& text, int count)
{
    return QStringList(count, text);
}

// Index of the first column with that title, -1 when there is none.
inline int columnOf(const HydraulicEntityTableModel& model, const QString& title, int from = 0)
{
    const QList<TableColumn>& columns = model.tableColumns();
    for (int i = from; i < columns.size(); ++i) {
        if (columns[i].title == title)
            return i;
    }
    return -1;
}

inline QVariant cellData(const HydraulicEntityTableModel& model, int row, int column,
    int role = Qt::DisplayRole)
{
    return model.data(model.index(row, column), role);
}

inline QString cellText(const HydraulicEntityTableModel& model, int row, const QString& title)
{
    return cellData(model, row, columnOf(model, title)).toString();
}

inline QVariant cellValue(const HydraulicEntityTableModel& model, int row, const QString& title)
{
    return cellData(model, row, columnOf(model, title), HydraulicEntityTableModel::ValueRole);
}

// The shown texts of a row from one column on, for count checks.
inline QStringList rowTexts(const HydraulicEntityTableModel& model, int row, int from, int count)
{
    QStringList texts;
    for (int i = from; i < from + count; ++i)
        texts.append(cellData(model, row, i).toString());
    return texts;
}

// Counts the rows it tests, so that a re-filtering shows.
class CountingProxy : public HydraulicEntityFilterProxyModel {
public:
    explicit CountingProxy(QObject* parent = nullptr)
        : HydraulicEntityFilterProxyModel(parent)
    {
    }
    mutable int passes = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        ++passes;
        return HydraulicEntityFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    }
};

// A complete timeline with one result at time 0 and the given diagnostics.
inline HydraulicSimulationResultTimeline timelineWith(const HydraulicSimulationResult& result,
    const QList<HydraulicSimulationDiagnostic>& diagnostics = {})
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    timeline.diagnostics = diagnostics;
    timeline.results = {result};
    return timeline;
}

inline HydraulicSimulationDiagnostic diagnostic(HydraulicSimulationDiagnosticSeverity severity,
    HydraulicSimulationStatusEnums::EntityType type, const QUuid& entity, const QString& message)
{
    HydraulicSimulationDiagnostic result;
    result.severity = severity;
    result.entityType = type;
    result.entityUuid = entity;
    result.message = message;
    return result;
}

} // namespace entity_table_test
