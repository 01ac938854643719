#pragma once

#include "config/coordinate_wgs84.h"
#include "config/geo_wgs84_ellipsoid.h"

#include <QPointF>
#include <QVector3D>

// Geodesic helpers of the globe network scene: links and x-ray runs follow
// the ellipsoid, and decluttered nodes are moved along it.

// The inverse geodesic problem's answer between two points.
struct MapGlobeGeodesicSpan {
    double distanceM = 0.0;
    // Forward azimuth at the first point, degrees clockwise from north.
    double azimuthDeg = 0.0;
};

// The longest chord that stays within 0.5 m of an arc of the polar radius:
// a step of a link is cut into pieces no longer than this.
inline constexpr double kMapGlobeMaxChordM = 5042.520030399553;
inline constexpr int kMapGlobeMaxChordPieces = 4096;

// Inverse problem on the WGS 84 geodesic; false for non-finite inputs or
// answers.
bool geodesicSpanBetween(const CoordinateWGS84& a, const CoordinateWGS84& b,
                         MapGlobeGeodesicSpan* span);

// Direct problem; writes only longitude and latitude into the output.
bool geodesicCoordinateAtDistance(const CoordinateWGS84& start, double azimuthDeg,
                                  double distanceM, CoordinateWGS84* out);

// The coordinate moved by a declutter offset (east, north metres); unchanged
// for a zero offset or a failed move.
CoordinateWGS84 coordinateWithDeclutterOffset(const CoordinateWGS84& coordinate, QPointF offset);

// The number of chords a geodesic of that span is cut into: 1 for a failed
// or empty span.
int geodesicChordPieces(bool spanValid, const MapGlobeGeodesicSpan& span);

// The chords beyond one per step that one layer of a network may be cut
// into: real networks stay far below, while a file of far-apart vertices
// cannot exhaust memory. Steps past it are drawn as single chords.
inline constexpr qsizetype kMapGlobeMaxExtraChordPieces = 1 << 20;

class MapGlobeChordBudget {
public:
    explicit MapGlobeChordBudget(qsizetype extraPieces = kMapGlobeMaxExtraChordPieces)
        : m_remaining(extraPieces)
    {
    }

    // The pieces granted to a step that wants `wanted` of them, at least 1.
    int grant(int wanted);
    // Extra pieces that went out of use and may be granted again.
    void giveBack(qsizetype extraPieces) { m_remaining += extraPieces; }
    qsizetype remaining() const { return m_remaining; }
    // True once, after the first step that got fewer pieces than it wanted.
    bool takeFirstCut();

private:
    qsizetype m_remaining;
    bool m_cut = false;
    bool m_cutTaken = false;
};

// Unit WGS 84 ellipsoid normal at an ECEF point (the gradient of the
// ellipsoid's equation); zero at the Earth's centre.
QVector3D ellipsoidNormalAtEcef(const GeoWgs84Ellipsoid::EcefPositionD& point);
