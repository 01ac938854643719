/*
 * Looks up snapshot tables by name and tests their columns, so a failed lookup can feed the test
 * directly.
 */
#include "import/epanet_js_schema.h"

namespace EpanetJsSchema {

const EpanetJsTableSnapshot* tableByName(const EpanetJsProjectSnapshot& snapshot, const QString& name)
{
    return snapshot.table(name);
}

bool tableHasColumn(const EpanetJsTableSnapshot* table, const QString& column)
{
    return table && table->hasColumn(column);
}

} // namespace EpanetJsSchema
