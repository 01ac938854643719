/*
 * Keeps the registered ids per source table and derives each UUID once, at registration, so that
 * lookups only read. Links and nodes can also be looked up by id alone, which works only while the
 * id is unique within its group of tables.
 */
#include "import/epanet_js_project_id_map.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_project_identity.h"

EpanetJsProjectIdMap::EpanetJsProjectIdMap(const QUuid& projectUuid) : m_projectUuid(projectUuid) {}

bool EpanetJsProjectIdMap::registerId(const QString& table, qint64 sourceId, QString* error)
{
    // The first check that fails gives the reason. A refusal stores nothing, so a duplicate leaves
    // the first entry as it was.
    QString reason;
    if (m_projectUuid.isNull())
        reason = QStringLiteral("Cannot register epanet-js ids without a project UUID.");
    else if (table.isEmpty())
        reason = QStringLiteral("Cannot register an epanet-js id without a table name.");
    else if (contains(table, sourceId))
        reason = QStringLiteral("epanet-js table '%1' already contains id %2.")
                     .arg(table, QString::number(sourceId));
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // Row 12 of pipes is named "pipes/12". The table is part of the name because ids may repeat
    // across tables, and another format would change every UUID on re-import.
    const QByteArray name = table.toUtf8() + '/' + QByteArray::number(sourceId);
    m_idsByTable[table].insert(sourceId, EpanetJsConversionCommon::uuidV5(m_projectUuid, name));
    return true;
}

bool EpanetJsProjectIdMap::contains(const QString& table, qint64 sourceId) const
{
    const auto found = m_idsByTable.constFind(table);
    return found != m_idsByTable.constEnd() && found->contains(sourceId);
}

QUuid EpanetJsProjectIdMap::uuidFor(const QString& table, qint64 sourceId) const
{
    // An unknown table yields an empty map and an unknown id a null UUID, so neither needs a
    // check.
    return m_idsByTable.value(table).value(sourceId);
}

QList<QString> EpanetJsProjectIdMap::nodeTablesForId(qint64 sourceId) const
{
    return tablesForId(EpanetJsProjectIdentity::nodeTables(), sourceId);
}

QList<QString> EpanetJsProjectIdMap::linkTablesForId(qint64 sourceId) const
{
    return tablesForId(EpanetJsProjectIdentity::linkTables(), sourceId);
}

QUuid EpanetJsProjectIdMap::nodeUuid(qint64 sourceId) const
{
    return uniqueUuid(EpanetJsProjectIdentity::nodeTables(), sourceId);
}

QUuid EpanetJsProjectIdMap::linkUuid(qint64 sourceId) const
{
    return uniqueUuid(EpanetJsProjectIdentity::linkTables(), sourceId);
}

qint64 EpanetJsProjectIdMap::size() const
{
    qint64 count = 0;
    // An id held by two tables counts twice.
    for (const QMap<qint64, QUuid>& ids : m_idsByTable)
        count += ids.size();
    return count;
}

QList<QString> EpanetJsProjectIdMap::tablesForId(const QList<QString>& tables, qint64 sourceId) const
{
    QList<QString> holding;
    for (const QString& table : tables) {
        if (contains(table, sourceId))
            holding.append(table);
    }
    return holding;
}

QUuid EpanetJsProjectIdMap::uniqueUuid(const QList<QString>& tables, qint64 sourceId) const
{
    const QList<QString> holding = tablesForId(tables, sourceId);
    // With id 7 in both junctions and tanks, nodeUuid(7) is null, while uuidFor still finds each
    // one by its table.
    return holding.size() == 1 ? uuidFor(holding.constFirst(), sourceId) : QUuid();
}
