#pragma once

#include "import/epanet_js_project_snapshot.h"

#include <QVariantList>

namespace zarvo::test {

// A table as the reader would deliver it: each row gives one value per column.
inline EpanetJsTableSnapshot snapshotTable(const QString& name, const QStringList& columns,
    const QList<QVariantList>& rows = {})
{
    EpanetJsTableSnapshot table {name, columns, {}};
    for (const QVariantList& values : rows) {
        EpanetJsRow row;
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), values.value(i));
        table.rows.append(row);
    }
    return table;
}

inline EpanetJsProjectSnapshot snapshotOf(const QList<EpanetJsTableSnapshot>& tables)
{
    EpanetJsProjectSnapshot snapshot;
    for (const EpanetJsTableSnapshot& table : tables)
        snapshot.tables.insert(table.name, table);
    return snapshot;
}

// A SQL NULL as the driver delivers it.
inline QVariant sqlNull()
{
    return QVariant(QMetaType::fromType<qlonglong>());
}

} // namespace zarvo::test
