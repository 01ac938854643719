#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>

// Customer points of an epanet-js project, with their demands, become demand
// points attached to a pipe (and one end junction) or to a junction.
namespace EpanetJsDemandPoints {

// Needs the junctions, pipes and patterns of the network in place.
void importCustomerPoints(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);

} // namespace EpanetJsDemandPoints
