#pragma once

#include "config/coordinate_wgs84.h"
#include "import/epanet_js_conversion_result.h"
#include "import/epanet_js_project_snapshot.h"
#include "model/hydraulic_link_records.h"
#include "model/throwing_hash.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The drawn shape of epanet-js links and positions along it.
namespace EpanetJsGeometry {

// Haversine distance on a sphere of the mean Earth radius.
double approximateDistanceMeters(const CoordinateWGS84& a, const CoordinateWGS84& b);
// The row's "coords" polyline from start to end node. An empty list when the
// row has none; no value, with an error, when the stored value is unusable.
// `kind` is the link's singular noun ("pipe", "pump", "valve").
std::optional<QList<CoordinateWGS84>> linkCoordinates(const EpanetJsRow& row, qint64 sourceId,
    const QString& table, const QString& kind, EpanetJsProjectConversionResult& result);
// Where the point lies along the pipe, 0 at its start node to 1 at its end,
// as a share of the polyline's length; no value without a usable polyline.
std::optional<double> normalizedPipePosition(const ThrowingHash<QUuid, CoordinateWGS84>& nodeCoordinates,
    const HydraulicLinkPipe& pipe, const CoordinateWGS84& point);

} // namespace EpanetJsGeometry
