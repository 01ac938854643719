#pragma once

#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// Time patterns and the six curve kinds of an epanet-js project. A row that
// cannot be taken over is left out with a warning.
namespace EpanetJsPatternsCurves {

// Every point form a project writes: a flat x, y list, [x, y] arrays or
// {x, y} objects (mixed), one {x, y} object, or {x: [...], y: [...]}. No
// value when the text is not one of them; an empty list when it holds none.
std::optional<QList<QPointF>> curvePoints(const QString& text);
void importPatterns(const EpanetJsProjectSnapshot& snapshot, EpanetJsProjectConversionResult& result);
// Points are converted to canonical units with the project's units.
void importCurves(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result);

} // namespace EpanetJsPatternsCurves
