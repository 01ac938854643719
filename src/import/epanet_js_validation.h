#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>

// Checks that run before any entity is converted. They only fill the id map
// and append diagnostics; the conversion always goes on.
namespace EpanetJsValidation {

// Gives every row of every entity table its UUID in the result's id map.
void registerEntityIds(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result);
// Node ids held by several node tables, link ids by several link tables.
void validateReferenceDomains(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result);
// Both ends of every link must name exactly one registered node.
void validateLinkEndpointReferences(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result);
// A warning for each node, link, pattern or curve label that the engine
// cannot take as an ID, so that it can be renamed before the first run.
void warnUnusableEngineLabels(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result);
// Whether stored coordinates can be taken as WGS 84 longitude/latitude.
void validateProjectCoordinateStorage(const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);

} // namespace EpanetJsValidation
