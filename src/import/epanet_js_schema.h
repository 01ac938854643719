#pragma once

#include "import/epanet_js_project_snapshot.h"

// The lookups every converter uses to reach the project's tables and columns.
namespace EpanetJsSchema {

// Names of the project tables the converters read.
inline const QString junctions_table = QStringLiteral("junctions");
inline const QString reservoirs_table = QStringLiteral("reservoirs");
inline const QString tanks_table = QStringLiteral("tanks");
inline const QString junction_demands_table = QStringLiteral("junction_demands");
inline const QString patterns_table = QStringLiteral("patterns");
inline const QString curves_table = QStringLiteral("curves");
inline const QString pipes_table = QStringLiteral("pipes");
inline const QString valves_table = QStringLiteral("valves");
inline const QString pumps_table = QStringLiteral("pumps");
inline const QString settings_table = QStringLiteral("simulation_settings");
inline const QString customer_points_table = QStringLiteral("customer_points");
inline const QString customer_point_demands_table = QStringLiteral("customer_point_demands");

const EpanetJsTableSnapshot* tableByName(const EpanetJsProjectSnapshot& snapshot, const QString& name);
// False for a null table.
bool tableHasColumn(const EpanetJsTableSnapshot* table, const QString& column);

} // namespace EpanetJsSchema
