/*
 * Answers name lookups and a row total on a project held in memory, matching table and column
 * names with exact case.
 */
#include "import/epanet_js_project_snapshot.h"

bool EpanetJsTableSnapshot::hasColumn(const QString& column) const
{
    return columns.contains(column, Qt::CaseSensitive);
}

bool EpanetJsProjectSnapshot::hasTable(const QString& name) const
{
    return tables.contains(name);
}

const EpanetJsTableSnapshot* EpanetJsProjectSnapshot::table(const QString& name) const
{
    const auto found = tables.constFind(name);
    // Points into the map itself, so no rows are copied.
    return found == tables.constEnd() ? nullptr : &found.value();
}

qsizetype EpanetJsProjectSnapshot::totalRowCount() const
{
    qsizetype count = 0;
    for (const EpanetJsTableSnapshot& table : tables)
        count += table.rows.size();
    return count;
}
