#pragma once

#include "import/epanet_inp_map_metadata.h"

#include "config/coordinate_wgs84.h"

#include <GeographicLib/LocalCartesian.hpp>

#include <QtGlobal>

namespace epanet_inp_import {

// How the source map of one file becomes WGS 84, chosen once per file.
struct GeometryTransform {
    enum class Kind : qint32 { LocalMetric = 0, GeographicDegrees = 1, Epsg = 2 };

    Kind kind = Kind::LocalMetric;
    qint32 epsgCode = 0;
    // Metres per source unit.
    double scale = 1.0;
    // The source point that lands on 0°, 0°.
    double originX = 0.0;
    double originY = 0.0;
    GeographicLib::LocalCartesian frame;

    CoordinateWGS84 transform(double x, double y) const;
    // False for a source point that no place on the map stands for, such as
    // one 1e308 map units away.
    bool places(double x, double y) const;
};

// Chooses the transform from the declared units, the points and the metadata,
// records the choice in the result and explains it with diagnostics.
GeometryTransform makeGeometryTransform(EpanetImportMapUnits units,
                                        const QList<ImportedNodeCoordinate>& nodes,
                                        const QList<ImportedLinkVertices>& links,
                                        const SourceMapMetadata& metadata,
                                        EpanetResultImport& result);

// Keeps the untransformed source geometry in the result.
void retainSourceGeometry(const SourceMapMetadata& metadata,
                          const QList<ImportedNodeCoordinate>& nodes,
                          const QList<ImportedLinkVertices>& links, EpanetResultImport& result);

} // namespace epanet_inp_import
