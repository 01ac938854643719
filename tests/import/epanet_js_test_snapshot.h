#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QUuid>
#include <QVariantList>

namespace zarvo::test {

// The project every conversion test derives its entity UUIDs from.
inline const QUuid testProjectUuid("12345678-1234-5678-1234-567812345678");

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

// A result whose id map holds every integer row id of the tables, as
// registration would have left it.
inline EpanetJsProjectConversionResult registeredResult(const EpanetJsProjectSnapshot& snapshot,
    const QUuid& projectUuid = testProjectUuid)
{
    EpanetJsProjectConversionResult result;
    result.network.uuid = projectUuid;
    result.idMap = EpanetJsProjectIdMap(projectUuid);
    for (const EpanetJsTableSnapshot& table : snapshot.tables) {
        for (const EpanetJsRow& row : table.rows) {
            bool ok = false;
            const qint64 id = row.value("id").toLongLong(&ok);
            if (ok)
                result.idMap.registerId(table.name, id, nullptr);
        }
    }
    return result;
}

// "code table id" of every diagnostic, in order; -1 for no source id.
inline QStringList diagnosticCodes(const EpanetJsProjectConversionResult& result)
{
    QStringList codes;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics)
        codes.append(
            QString("%1 %2 %3").arg(diagnostic.code, diagnostic.table).arg(diagnostic.sourceId.value_or(-1)));
    return codes;
}

} // namespace zarvo::test
