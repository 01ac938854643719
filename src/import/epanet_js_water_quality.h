#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>

// The water-quality data of converted nodes, tanks and pipes: initial
// quality, sources, tank mixing and own reaction coefficients. Every pipe and
// tank also takes the network's reaction orders.
namespace EpanetJsWaterQuality {

void importWaterQualityEntityData(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    const QJsonObject& simulationSettings, EpanetJsProjectConversionResult& result);

} // namespace EpanetJsWaterQuality
