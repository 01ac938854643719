#pragma once

#include "import/epanet_js_project_snapshot.h"

// The lookups every converter uses to reach the project's tables and columns.
namespace EpanetJsSchema {

const EpanetJsTableSnapshot* tableByName(const EpanetJsProjectSnapshot& snapshot, const QString& name);
// False for a null table.
bool tableHasColumn(const EpanetJsTableSnapshot* table, const QString& column);

} // namespace EpanetJsSchema
