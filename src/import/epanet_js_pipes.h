#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>

// The "pipes" table of an epanet-js project.
namespace EpanetJsPipes {

void importPipes(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);
// False, with an error, for a status text that is not open, closed or a check valve.
bool importPipeStatus(const EpanetJsRow& row, qint64 sourceId, HydraulicLinkPipe& pipe,
    EpanetJsProjectConversionResult& result);

} // namespace EpanetJsPipes
