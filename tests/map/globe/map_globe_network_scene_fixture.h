#pragma once

#include "map/globe/map_globe_network_scene.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>

// Reaches the scene's derived members and stands in for the symbology
// update, which the scene does not own yet.
struct MapGlobeNetworkSceneTestAccess {
    static void useSymbology(MapGlobeNetworkScene& scene, const MapNetworkRenderSymbology& s)
    {
        scene.m_symbology = s;
        scene.rebuildNetworkGeometry();
    }
    static const QList<MapGlobeNetworkScene::IconMarker>& iconMarkers(const MapGlobeNetworkScene& s)
    {
        return s.m_iconMarkers;
    }
    static const QList<MapGlobeNetworkScene::LinkPath>& linkPaths(const MapGlobeNetworkScene& s)
    {
        return s.m_linkPaths;
    }
    static const QHash<QUuid, quint64>& entityKeys(const MapGlobeNetworkScene& s)
    {
        return s.m_entityKeyByUuid;
    }
    static const QHash<quint64, QList<int>>& nodeVertexIndices(const MapGlobeNetworkScene& s)
    {
        return s.m_nodeVertexIndices;
    }
    static double groundOffsetM(const MapGlobeNetworkScene& s) { return s.m_groundOffsetM; }
    static double verticalExaggeration(const MapGlobeNetworkScene& s)
    {
        return s.m_verticalExaggeration;
    }
};

namespace globe_scene_test {

using Access = MapGlobeNetworkSceneTestAccess;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline CoordinateWGS84 at(double longitude, double latitude)
{
    return CoordinateWGS84 {longitude, latitude, std::nullopt};
}

// The point `distance` metres from `start` along the geodesic of that
// azimuth.
inline CoordinateWGS84 along(const CoordinateWGS84& start, double azimuthDeg, double distanceM)
{
    double latitude = 0.0;
    double longitude = 0.0;
    GeographicLib::Geodesic::WGS84().Direct(start.latitude, start.longitude, azimuthDeg,
                                            distanceM, latitude, longitude);
    return at(longitude, latitude);
}

inline NetworkRenderNode node(int index, InfrastructureEntity kind, const CoordinateWGS84& c,
                              double elevationM = 0.0)
{
    NetworkRenderNode record;
    record.renderIndex = index;
    record.id = QStringLiteral("N%1").arg(index);
    record.uuid = QUuid::createUuid();
    record.entityType = kind;
    record.coordinate = c;
    record.elevationM = elevationM;
    return record;
}

inline NetworkRenderLink link(int index, InfrastructureEntity kind, int node1, int node2,
                              const QList<CoordinateWGS84>& vertices,
                              const QList<double>& elevations = {})
{
    NetworkRenderLink record;
    record.renderIndex = index;
    record.id = QStringLiteral("L%1").arg(index);
    record.uuid = QUuid::createUuid();
    record.entityType = kind;
    record.node1RenderIndex = node1;
    record.node2RenderIndex = node2;
    record.vertices = vertices;
    record.vertexElevationsM = elevations;
    return record;
}

// A two-node network joined by one link of the given kind and length,
// running east from (8, 47) at the given node elevation.
inline NetworkRenderSnapshot straightLink(InfrastructureEntity linkKind, double lengthM,
                                          double elevationM = 0.0,
                                          InfrastructureEntity nodeKind = InfrastructureEntity::Junction)
{
    const CoordinateWGS84 start = at(8.0, 47.0);
    const CoordinateWGS84 end = along(start, 90.0, lengthM);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, nodeKind, start, elevationM), node(2, nodeKind, end, elevationM)};
    s.links = {link(1, linkKind, 1, 2, {start, end}, {elevationM, elevationM})};
    return s;
}

inline GeoWgs84Ellipsoid::EcefPositionD absolute(const MapGlobeNetworkScene& scene,
                                                 const QVector3D& position)
{
    const GeoWgs84Ellipsoid::EcefPositionD origin = scene.renderOriginEcef();
    return {origin.x + position.x(), origin.y + position.y(), origin.z + position.z()};
}

// Height above the ellipsoid of a scene position.
inline double heightOf(const MapGlobeNetworkScene& scene, const QVector3D& position)
{
    double longitude = 0.0;
    double latitude = 0.0;
    double height = kNaN;
    GeoWgs84Ellipsoid::ecefToGeodetic(absolute(scene, position), &longitude, &latitude, &height);
    return height;
}

// Distance in metres between a scene position and an absolute point.
inline double distanceTo(const MapGlobeNetworkScene& scene, const QVector3D& position,
                         const GeoWgs84Ellipsoid::EcefPositionD& expected)
{
    const GeoWgs84Ellipsoid::EcefPositionD p = absolute(scene, position);
    return std::sqrt((p.x - expected.x) * (p.x - expected.x) + (p.y - expected.y) * (p.y - expected.y)
                     + (p.z - expected.z) * (p.z - expected.z));
}

inline int segmentCount(const QList<MapNetworkLinkVertex>& vertices)
{
    return int(vertices.size() / 6);
}

} // namespace globe_scene_test
