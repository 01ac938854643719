/*
 * Solves distance and position problems on the WGS 84 ellipsoid with GeographicLib and decides how
 * finely a long link is cut into straight chords. A measured span gives the wanted number of
 * chords, and a budget object with running state may grant fewer. The two geodesic solvers return
 * false and leave their output untouched on failure.
 */
#include "map/globe/map_globe_network_geodesy.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

bool geodesicSpanBetween(const CoordinateWGS84& a, const CoordinateWGS84& b,
                         MapGlobeGeodesicSpan* span)
{
    if (!span || !finiteCoordinate(a) || !finiteCoordinate(b))
        return false;
    double distance = 0.0;
    double azimuthA = 0.0;
    double azimuthB = 0.0;
    // The azimuth at b is required by the call but dropped, since a span is followed from a.
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude,
                                             distance, azimuthA, azimuthB);
    if (!std::isfinite(distance) || !std::isfinite(azimuthA) || distance < 0.0)
        return false;
    span->distanceM = distance;
    span->azimuthDeg = azimuthA;
    return true;
}

bool geodesicCoordinateAtDistance(const CoordinateWGS84& start, double azimuthDeg,
                                  double distanceM, CoordinateWGS84* out)
{
    if (!out || !finiteCoordinate(start) || !std::isfinite(azimuthDeg)
        || !std::isfinite(distanceM))
        return false;
    double latitude = 0.0;
    double longitude = 0.0;
    GeographicLib::Geodesic::WGS84().Direct(start.latitude, start.longitude, azimuthDeg,
                                            distanceM, latitude, longitude);
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return false;
    out->longitude = longitude;
    out->latitude = latitude;
    return true;
}

CoordinateWGS84 coordinateWithDeclutterOffset(const CoordinateWGS84& coordinate, QPointF offset)
{
    if (std::abs(offset.x()) <= 1e-12 && std::abs(offset.y()) <= 1e-12)
        return coordinate;
    // Starts from a copy so that a failed move, which may have written to it, is discarded whole.
    CoordinateWGS84 moved = coordinate;
    if (!GeoWgs84Ellipsoid::offsetGeodetic(coordinate.longitude, coordinate.latitude, offset.x(),
                                           offset.y(), &moved.longitude, &moved.latitude))
        return coordinate;
    return moved;
}

int geodesicChordPieces(bool spanValid, const MapGlobeGeodesicSpan& span)
{
    if (!spanValid || !std::isfinite(span.distanceM) || span.distanceM <= 0.0)
        return 1;
    // Rounds up so that no piece exceeds the limit: 12000 m gives 2.38, hence 3 pieces of 4000 m.
    // Clamping happens before the cast because an oversized double does not convert to int.
    const double pieces = std::ceil(span.distanceM / kMapGlobeMaxChordM);
    return static_cast<int>(std::clamp(pieces, 1.0, double(kMapGlobeMaxChordPieces)));
}

int MapGlobeChordBudget::grant(int wanted)
{
    // The first piece is free. With 5 left, a wish for 8 gets 5 extra, returns 6 and marks the
    // cut.
    const qsizetype extra = std::clamp<qsizetype>(wanted - 1, 0, m_remaining);
    m_cut = m_cut || extra < wanted - 1;
    m_remaining -= extra;
    return int(extra) + 1;
}

bool MapGlobeChordBudget::takeFirstCut()
{
    if (!m_cut || m_cutTaken)
        return false;
    m_cutTaken = true;
    return true;
}

QVector3D ellipsoidNormalAtEcef(const GeoWgs84Ellipsoid::EcefPositionD& point)
{
    constexpr double a2 = 40680631590769.0;
    constexpr double b2 = 40408299984661.445;
    // The gradient's common factor 2 is left out, as normalising cancels it.
    const double nx = point.x / a2;
    const double ny = point.y / a2;
    const double nz = point.z / b2;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!std::isfinite(length) || length <= 0.0)
        return {};
    return QVector3D(float(nx / length), float(ny / length), float(nz / length));
}
