/*
 * Decides how the source map coordinates become WGS 84 and converts single points by that
 * decision. makeGeometryTransform collects the map's points, takes an origin from them and tries a
 * declared EPSG code or, without one, declared degrees; failing that, the map becomes a metric
 * plane touching the globe at 0°, 0°. A reference is taken for the whole map or not at all, so one
 * point that does not fit sends everything to the plane. Each outcome leaves at least one
 * diagnostic in the result. The source values are copied to the result separately, whatever was
 * decided.
 */
#include "import/epanet_inp_geometry_transform.h"

#include "import/epanet_coordinate_reference.h"

#include <GeographicLib/Geocentric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace epanet_inp_import {

namespace {

using Severity = HydraulicSimulationDiagnosticSeverity;

// The international foot. It scales only the local plane; coordinates under an EPSG reference are
// never multiplied by it.
constexpr double metresPerFoot = 0.3048;

// The map points that place the network (A), those the map draws (A and the
// labels) and those that must also fit a reference (B).
struct PointSets {
    // Node positions and link vertices only, so that a label or backdrop corner far away does not
    // shift the network's origin.
    QList<EpanetImportSourcePoint> placed;
    // Decides whether unreferenced coordinates look like degrees, and whether the map draws
    // anything at all.
    QList<EpanetImportSourcePoint> drawn;
    // Adds the backdrop corners; a reference is accepted only if each of these points fits it.
    QList<EpanetImportSourcePoint> all;
};

// Builds the three nested sets, each copied from the one before once that is complete. Nodes
// without a coordinate are left out, because their placeholder zeros would pull the centre towards
// 0, 0.
PointSets pointSets(const QList<ImportedNodeCoordinate>& nodes,
                    const QList<ImportedLinkVertices>& links, const SourceMapMetadata& metadata)
{
    PointSets sets;
    for (const ImportedNodeCoordinate& node : nodes) {
        if (node.hasCoordinate)
            sets.placed.append(EpanetImportSourcePoint{node.x, node.y});
    }
    for (const ImportedLinkVertices& link : links)
        sets.placed.append(link.vertices);
    sets.drawn = sets.placed;
    for (const SourceMapLabel& label : metadata.labels)
        sets.drawn.append(EpanetImportSourcePoint{label.x, label.y});
    sets.all = sets.drawn;
    if (metadata.lowerLeft)
        sets.all.append(*metadata.lowerLeft);
    if (metadata.upperRight)
        sets.all.append(*metadata.upperRight);
    return sets;
}

// The middle of the extent, not the mean of the points: x values of 0, 10 and 100 give 50, however
// many points crowd at one end. The list must not be empty, since infinity plus minus infinity
// would give NaN; the caller checks this.
EpanetImportSourcePoint boundingBoxCentre(const QList<EpanetImportSourcePoint>& points)
{
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const EpanetImportSourcePoint& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return EpanetImportSourcePoint{(minX + maxX) / 2.0, (minY + maxY) / 2.0};
}

// Compares the backdrop's units with the unit of a reference. Feet match the US survey foot here,
// although the local plane scales by the international foot.
bool unitsMatch(EpanetImportMapUnits units, EpanetLinearUnit linearUnit)
{
    switch (linearUnit) {
    case EpanetLinearUnit::Degree: return units == EpanetImportMapUnits::Degrees;
    case EpanetLinearUnit::Metre: return units == EpanetImportMapUnits::Meters;
    case EpanetLinearUnit::UsSurveyFoot: return units == EpanetImportMapUnits::Feet;
    }
    return false;
}

// Only the success of each conversion counts; the positions are thrown away. It stops at the first
// failure and is true for an empty list.
bool allTransform(int epsgCode, const QList<EpanetImportSourcePoint>& points)
{
    return std::all_of(points.cbegin(), points.cend(), [&](const EpanetImportSourcePoint& p) {
        CoordinateWGS84 position;
        return transformEpanetEpsgToWgs84(epsgCode, p.x, p.y, position);
    });
}

// The bounds are inclusive, and a NaN fails the comparisons and so counts as outside. An empty
// list gives true, so callers that need actual points must check for them.
bool allGeographic(const QList<EpanetImportSourcePoint>& points)
{
    return std::all_of(points.cbegin(), points.cend(), [](const EpanetImportSourcePoint& p) {
        return p.x >= -180.0 && p.x <= 180.0 && p.y >= -90.0 && p.y <= 90.0;
    });
}

// Records the accepted reference in both the transform and the result. It is called only after the
// points have been converted on trial, so it has no failure path.
void applyEpsg(const EpanetCoordinateReferenceDefinition& definition,
               const SourceMapMetadata& metadata, GeometryTransform& transform,
               EpanetResultImport& result)
{
    const QString reference =
        QStringLiteral("EPSG:%1 (%2)").arg(definition.epsgCode).arg(QLatin1String(definition.name));
    transform.kind = GeometryTransform::Kind::Epsg;
    transform.epsgCode = definition.epsgCode;
    result.sourceCrsName = QLatin1String(definition.name);
    result.sourceGeoreferenced = true;
    result.sourceEpsgApplied = true;
    // A mismatch changes no coordinate: the numbers go into the conversion as they stand, read in
    // the reference's own unit. Units that were not declared cannot disagree.
    if (metadata.unitsDeclared && !unitsMatch(metadata.units, definition.linearUnit)) {
        appendGeometryDiagnostic(
            result, Severity::Warning,
            QStringLiteral("The EPANET backdrop units disagree with the declared EPSG coordinate "
                           "reference; the EPSG definition took precedence."),
            {reference, QStringLiteral("Declared backdrop units: %1").arg(metadata.unitsText)},
            true);
    }
    appendGeometryDiagnostic(result, Severity::Info,
                             QStringLiteral("EPANET map geometry with an explicit EPSG coordinate "
                                            "reference was transformed to WGS84."),
                             {reference}, false);
    if (definition.nad83) {
        appendGeometryDiagnostic(
            result, Severity::Info,
            QStringLiteral("The source CRS uses NAD83; ZARVO uses the WGS84-equivalent geodetic "
                           "position without a high-accuracy datum grid shift."),
            {QStringLiteral("EPSG:%1").arg(definition.epsgCode)}, false);
    }
}

// True when the transform is decided; false leaves it to the fallback.
bool chooseReference(const SourceMapMetadata& metadata, const PointSets& points,
                     GeometryTransform& transform, EpanetResultImport& result)
{
    // A declared code settles the matter: if it is unknown or does not fit, the map goes to the
    // local plane, even when the units say degrees.
    if (metadata.epsgDeclared) {
        EpanetCoordinateReferenceDefinition definition;
        if (!epanetCoordinateReferenceDefinition(metadata.epsgCode, definition)) {
            // The name is kept although the code is not applied, so the result still tells which
            // reference the file asked for.
            result.sourceCrsName = QStringLiteral("EPSG:%1").arg(metadata.epsgCode);
            appendGeometryDiagnostic(
                result, Severity::Warning,
                QStringLiteral("The INP file declares an EPSG coordinate reference that this build "
                               "does not support; the source CRS was preserved and the geometry "
                               "was placed around Null Island without guessing a projection."),
                {result.sourceCrsName}, true);
            return false;
        }
        // Labels and backdrop corners are tested too, so a single corner outside the reference's
        // reach rejects it for the network as well.
        if (!allTransform(metadata.epsgCode, points.all)) {
            appendGeometryDiagnostic(
                result, Severity::Warning,
                QStringLiteral("The declared EPSG coordinate reference is supported, but one or "
                               "more source coordinates could not be transformed; Null Island "
                               "fallback geometry was used instead."),
                {QStringLiteral("EPSG:%1 (%2)")
                     .arg(definition.epsgCode)
                     .arg(QLatin1String(definition.name))},
                true);
            return false;
        }
        applyEpsg(definition, metadata, transform, result);
        return true;
    }
    if (metadata.units != EpanetImportMapUnits::Degrees)
        return false;
    // One x of 200 among valid longitudes is enough to refuse degrees for the whole map. A map
    // without points passes and stays geographic.
    if (!allGeographic(points.all)) {
        appendGeometryDiagnostic(
            result, Severity::Warning,
            QStringLiteral("EPANET map coordinates were declared as degrees but fall outside valid "
                           "longitude/latitude ranges; they were imported as Null Island fallback "
                           "geometry instead."),
            {}, true);
        return false;
    }
    transform.kind = GeometryTransform::Kind::GeographicDegrees;
    result.sourceCrsName =
        QStringLiteral("Geographic degrees (datum unspecified; interpreted as WGS84)");
    result.sourceGeoreferenced = true;
    appendGeometryDiagnostic(
        result, Severity::Info,
        QStringLiteral("EPANET map coordinates declared as degrees without an explicit CRS were "
                       "interpreted as WGS84 longitude/latitude; the source datum remains "
                       "unspecified."),
        {}, false);
    return true;
}

// Taking one map unit as one metre is a guess: an import issue once the map
// draws anything, named as longitudes and latitudes when it looks like them.
void warnUnreferenced(EpanetImportMapUnits units, bool epsgDeclared, const PointSets& points,
                      EpanetResultImport& result)
{
    // Backdrop corners are not asked here, so they cannot hide the hint. Nodes near 12.5, 41.9
    // without units give it, but so does a small site plan of 150 by 80 units, which is why the
    // coordinates are still taken as metres and only the message differs. The check for an empty
    // list is needed because allGeographic is true for one.
    const bool lookLikeDegrees = !epsgDeclared && units != EpanetImportMapUnits::Degrees
                                 && !points.drawn.isEmpty() && allGeographic(points.drawn);
    const QString message = lookLikeDegrees
        ? QStringLiteral("EPANET map coordinates all lie within ±180 and ±90 and look like longitudes and "
                         "latitudes, but the file does not declare them as degrees; ZARVO interpreted one map "
                         "unit as one metre and centered the network at WGS84 0°,0°. A [BACKDROP] line UNITS "
                         "DEGREES places them as longitudes and latitudes.")
        : QStringLiteral("EPANET map geometry has no usable coordinate reference; ZARVO interpreted one map "
                         "unit as one metre and centered the network at WGS84 0°,0°.");
    appendGeometryDiagnostic(result, Severity::Warning, message, {}, !points.drawn.isEmpty());
}

// Sets up the local plane once no reference could be used. Feet alone change the scale; other
// units keep the transform's initial one.
void applyFallback(EpanetImportMapUnits units, bool epsgDeclared, const PointSets& points,
                   GeometryTransform& transform, EpanetResultImport& result)
{
    transform.kind = GeometryTransform::Kind::LocalMetric;
    if (units == EpanetImportMapUnits::Feet) {
        // A point 1000 ft from the origin thus lands 304.8 m from 0°, 0°.
        transform.scale = metresPerFoot;
        appendGeometryDiagnostic(result, Severity::Info,
                                 QStringLiteral("EPANET map geometry in feet was converted to "
                                                "metres and, because it has no explicit CRS, "
                                                "centered at WGS84 0°,0°."),
                                 {}, false);
    } else if (units == EpanetImportMapUnits::Meters) {
        appendGeometryDiagnostic(
            result, Severity::Info,
            QStringLiteral("EPANET metric map geometry has no explicit CRS; it "
                           "was centered at WGS84 0°,0° while preserving "
                           "metric offsets."),
            {}, false);
    } else {
        // Reached without known units, and also with declared degrees whose values were out of
        // range.
        warnUnreferenced(units, epsgDeclared, points, result);
    }
}

} // namespace

// Converts one source point; x is the longitude or easting and y the latitude or northing. The
// result carries no sign of failure, so a caller that needs to know must ask places first.
CoordinateWGS84 GeometryTransform::transform(double x, double y) const
{
    CoordinateWGS84 position;
    switch (kind) {
    case Kind::GeographicDegrees:
        position.longitude = x;
        position.latitude = y;
        break;
    case Kind::Epsg:
        // Points already tried by allTransform do not fail here. For others the default position
        // replaces whatever the failed call may have written.
        if (!transformEpanetEpsgToWgs84(epsgCode, x, y, position))
            position = CoordinateWGS84{};
        break;
    case Kind::LocalMetric: {
        double height = 0.0;
        // The origin is subtracted in source units before scaling. With an origin x of 500000 ft,
        // a point at 500100 lies 100 ft and so 30.48 m east of 0°.
        frame.Reverse((x - originX) * scale, (y - originY) * scale, 0.0, position.latitude,
                      position.longitude, height);
        break;
    }
    }
    return position;
}

// Tells whether a point has a meaningful position under the chosen transform. Labels under degrees
// or an EPSG code passed the same tests when the reference was chosen, so in practice only the
// local plane turns one away.
bool GeometryTransform::places(double x, double y) const
{
    switch (kind) {
    case Kind::GeographicDegrees: return x >= -180.0 && x <= 180.0 && y >= -90.0 && y <= 90.0;
    case Kind::Epsg: {
        CoordinateWGS84 position;
        return transformEpanetEpsgToWgs84(epsgCode, x, y, position);
    }
    case Kind::LocalMetric: break;
    }
    // The local plane touches the globe at the origin; a point of it that
    // stands higher above the ground than the Earth's radius lies beyond
    // where the plane's points still fall on places of their own.
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    // Along the equator, a point d metres out on the plane stands sqrt(R² + d²) - R above the
    // ground. That reaches R at d = 1.73 R, so labels up to roughly 11,000 km from the origin are
    // kept.
    frame.Reverse((x - originX) * scale, (y - originY) * scale, 0.0, latitude, longitude, height);
    // Coordinates that are infinite or NaN are refused here instead of becoming a position.
    return std::isfinite(latitude) && std::isfinite(longitude)
           && height <= GeographicLib::Geocentric::WGS84().EquatorialRadius();
}

// Builds the one transform used for the whole map. The units argument must equal metadata.units:
// the choice of a reference reads the latter and the fallback the former.
GeometryTransform makeGeometryTransform(EpanetImportMapUnits units,
                                        const QList<ImportedNodeCoordinate>& nodes,
                                        const QList<ImportedLinkVertices>& links,
                                        const SourceMapMetadata& metadata,
                                        EpanetResultImport& result)
{
    GeometryTransform transform;
    // The frame is set whatever kind is chosen later; only the local plane converts through it.
    transform.frame =
        GeographicLib::LocalCartesian(0.0, 0.0, 0.0, GeographicLib::Geocentric::WGS84());
    const PointSets points = pointSets(nodes, links, metadata);
    // Labels and backdrop corners give the origin only when no node or vertex has a place. With no
    // points at all the origin keeps its initial value. The origin is also used under an EPSG
    // code, where the backdrop offset is measured from it.
    if (!points.placed.isEmpty() || !points.all.isEmpty()) {
        const EpanetImportSourcePoint origin =
            boundingBoxCentre(points.placed.isEmpty() ? points.all : points.placed);
        transform.originX = origin.x;
        transform.originY = origin.y;
    }
    if (!chooseReference(metadata, points, transform, result))
        applyFallback(units, metadata.epsgDeclared, points, transform, result);
    return transform;
}

// Copies the source map into the result unconverted, with anchors as ID text and not as UUIDs. It
// does not depend on the chosen transform.
void retainSourceGeometry(const SourceMapMetadata& metadata,
                          const QList<ImportedNodeCoordinate>& nodes,
                          const QList<ImportedLinkVertices>& links, EpanetResultImport& result)
{
    result.sourceMapUnits = metadata.units;
    result.sourceMapUnitsText = metadata.unitsText;
    result.sourceMapUnitsDeclared = metadata.unitsDeclared;
    result.sourceEpsgDeclared = metadata.epsgDeclared;
    result.sourceEpsgCode = metadata.epsgCode;
    for (const ImportedNodeCoordinate& node : nodes) {
        // A node without a coordinate gets no entry, so its placeholder zeros cannot pass for a
        // source position.
        if (node.hasCoordinate)
            result.sourceNodePoints.insert(node.id, EpanetImportSourcePoint{node.x, node.y});
    }
    // Links without vertices are entered too, with an empty list.
    for (const ImportedLinkVertices& link : links)
        result.sourceLinkVertices.insert(link.id, link.vertices);
    for (const SourceMapLabel& label : metadata.labels) {
        result.sourceMapLabels.append(
            EpanetImportSourceMapLabel{label.x, label.y, label.text, label.anchorNodeId});
    }
    result.sourceBackdropDeclared = metadata.backdropSeen;
    result.sourceBackdropFile = metadata.file;
    result.sourceBackdropOffset = metadata.offset;
    // The flag is needed beside the point, because a corner at 0, 0 is a valid value and cannot
    // stand for a missing one.
    if (metadata.lowerLeft) {
        result.sourceBackdropHasLowerLeft = true;
        result.sourceBackdropLowerLeft = *metadata.lowerLeft;
    }
    if (metadata.upperRight) {
        result.sourceBackdropHasUpperRight = true;
        result.sourceBackdropUpperRight = *metadata.upperRight;
    }
}

} // namespace epanet_inp_import
