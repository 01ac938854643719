/*
 * Supplies small networks for the globe scene tests and turns the scene's positions back into
 * heights and distances a test can check. Snapshots are put together from at, along, node and
 * link, with straightLink as the usual starting point. Scene positions are floats relative to the
 * render origin, so heightOf and distanceTo first add the origin back through absolute. To see
 * which layers a call rewrote, a test runs markLayers, makes the call and then reads
 * rewrittenLayers. Marking alters the scene's own lists, so they hold extra records and false
 * colours until the scene rebuilds them.
 */
#pragma once

#include "map/globe/map_globe_network_scene.h"
#include "test_numbers.h"

#include <GeographicLib/Geodesic.hpp>

#include <QStringList>

#include <cmath>
#include <utility>
#include <limits>

// Reaches the scene's derived members.
struct MapGlobeNetworkSceneTestAccess {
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
    static const QHash<quint64, MapGlobeNetworkScene::VertexRun>& nodeVertexIndices(
        const MapGlobeNetworkScene& s)
    {
        return s.m_nodeVertexIndices;
    }
    static double groundOffsetM(const MapGlobeNetworkScene& s) { return s.m_groundOffsetM; }
    static void setExtraChordPieceLimit(MapGlobeNetworkScene& s, qsizetype limit)
    {
        s.m_extraChordPieceLimit = limit;
    }

    // Marks every layer so that a test can tell which ones a call rewrote:
    // a stand-in record at the end of each list that a rebuild empties, and
    // a stand-in colour on every vertex that recolouring would touch.
    static void markLayers(MapGlobeNetworkScene& s)
    {
        for (auto* list : {&s.m_linkVertices, &s.m_undergroundLinkVertices,
                           &s.m_flowDirectionVertices, &s.m_selectedLinkVertices}) {
            list->append(MapNetworkLinkVertex {});
            list->last().renderIndex = kMarker;
            // Runs after the append so that the sentinel gets the marker colour too. With its
            // default colour it would make recoloured report a change that no call had made.
            for (MapNetworkLinkVertex& v : *list)
                v.color = markerColour();
        }
        s.m_nodeVertices.append(MapNetworkNodeVertex {});
        for (MapNetworkNodeVertex& v : s.m_nodeVertices)
            v.color = markerColour();
        s.m_nodeVertices.last().renderIndex = kMarker;
        // Icons and instances get only a sentinel index and no colour, so for them rewrittenLayers
        // can tell a rebuild but not a change made in place.
        s.m_iconVertices.append(MapNetworkIconVertex {});
        s.m_iconVertices.last().renderIndex = kMarker;
        s.m_tankInstances.append(MapGlobeTankInstance {});
        s.m_tankInstances.last().entityIndex = kMarker;
        s.m_reservoirInstances.append(MapGlobeReservoirInstance {});
        s.m_reservoirInstances.last().entityIndex = kMarker;
        for (auto* list : {&s.m_junctionInstances, &s.m_undergroundJunctionInstances}) {
            list->append(MapGlobeJunctionInstance {});
            list->last().entityIndex = kMarker;
        }
    }

    // The layers rewritten since markLayers: "geometry" (the full rebuild),
    // the recoloured "links", "xray links" and "nodes", and the rebuilt
    // "icons", "tanks", "reservoirs", "junctions", "xray", "flow" and
    // "highlights".
    static QStringList rewrittenLayers(const MapGlobeNetworkScene& s)
    {
        // Names are added in a fixed order, geometry first and highlights last, so a test that
        // compares whole lists has to write its expectation in that order.
        QStringList layers;
        if (!marked(s.m_linkVertices) || !marked(s.m_nodeVertices))
            layers << QStringLiteral("geometry");
        // Recolouring in place keeps the sentinel and changes colours, while a rebuild drops the
        // sentinel. Asking for the sentinel first means a rebuilt list is reported as "geometry"
        // alone and not as "links" as well.
        if (marked(s.m_linkVertices) && recoloured(s.m_linkVertices))
            layers << QStringLiteral("links");
        if (marked(s.m_undergroundLinkVertices) && recoloured(s.m_undergroundLinkVertices))
            layers << QStringLiteral("xray links");
        if (marked(s.m_nodeVertices) && recoloured(s.m_nodeVertices))
            layers << QStringLiteral("nodes");
        // A list that was emptied and stayed empty also counts as rebuilt, because marked is false
        // for an empty list.
        const std::pair<const char*, bool> rebuilt[] = {
            {"icons", !marked(s.m_iconVertices)},
            {"tanks", !marked(s.m_tankInstances)},
            {"reservoirs", !marked(s.m_reservoirInstances)},
            {"junctions", !marked(s.m_junctionInstances)},
            {"xray", !marked(s.m_undergroundJunctionInstances)},
            {"flow", !marked(s.m_flowDirectionVertices)},
            {"highlights", !marked(s.m_selectedLinkVertices)}};
        for (const auto& [name, yes] : rebuilt) {
            if (yes)
                layers << QString::fromLatin1(name);
        }
        return layers;
    }
    static double verticalExaggeration(const MapGlobeNetworkScene& s)
    {
        return s.m_verticalExaggeration;
    }

private:
    static constexpr quint32 kMarker = 0xfeedbeefu;
    // Compared exactly in recoloured, so markLayers must write this same value to each vertex it
    // marks.
    static QVector4D markerColour() { return QVector4D(0.125f, 0.25f, 0.375f, 0.5f); }
    template <typename Record>
    static bool marked(const QList<Record>& list)
    {
        if (list.isEmpty())
            return false;
        // Vertices carry renderIndex and instances carry entityIndex. The choice is made at
        // compile time, so the branch naming a field the record does not have is never
        // instantiated.
        if constexpr (requires { list.last().renderIndex; })
            return list.last().renderIndex == kMarker;
        else
            return list.last().entityIndex == kMarker;
    }
    template <typename Vertex>
    static bool recoloured(const QList<Vertex>& list)
    {
        // One changed vertex is enough, so recolouring a single entity already counts for the
        // whole layer.
        for (const Vertex& v : list) {
            if (v.color != markerColour())
                return true;
        }
        return false;
    }
};

namespace globe_scene_test {

using Access = MapGlobeNetworkSceneTestAccess;
using zarvo::test::kNaN;

// Longitude comes first here. The third field stays empty because elevations are passed separately
// to node and link.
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
    // GeographicLib takes and returns latitude before longitude, the reverse of at. Azimuth runs
    // clockwise from north, so 90 is east.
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
    // Each call draws a new UUID, so two snapshots built with the same arguments do not share
    // identities. Tests must take UUIDs from the snapshot they loaded.
    record.uuid = QUuid::createUuid();
    record.entityType = kind;
    record.coordinate = c;
    record.elevationM = elevationM;
    return record;
}

// node1 and node2 are render indices, not positions in the node list. The vertices are stored as
// given, so the caller has to pass coordinates that agree with the nodes.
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
    // Node 1 and link 1 share a render index, so looking up a record by index alone is ambiguous;
    // the kind is needed too.
    s.nodes = {node(1, nodeKind, start, elevationM), node(2, nodeKind, end, elevationM)};
    s.links = {link(1, linkKind, 1, 2, {start, end}, {elevationM, elevationM})};
    return s;
}

// The sum is done in double. At the size of the Earth's radius, about 6.4 million metres,
// neighbouring floats are 0.5 m apart, which would swamp the millimetre tolerances of the tests.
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
    // Starts as NaN so that a conversion that writes nothing fails a later EXPECT_NEAR instead of
    // passing as height 0.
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

// Each segment is two triangles, hence six vertices: 12 vertices give 2. Integer division also
// ignores a single sentinel from markLayers, as 7 / 6 is still 1.
inline int segmentCount(const QList<MapNetworkLinkVertex>& vertices)
{
    return int(vertices.size() / 6);
}

} // namespace globe_scene_test
