/*
 * Places network coordinates on the globe and appends the resulting link and node quads to the
 * vertex streams. Heights are turned into ECEF positions and then stored relative to the render
 * origin, which all vertices of a stream must share. Each append also records which vertices
 * belong to an entity, so the run tables are valid only for the streams they were built with.
 * Colours come from the current symbology and can be applied again without touching positions.
 */
#include "map/globe/map_globe_network_scene.h"

#include "map/globe/map_icon_atlas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The network always floats at least this far above its elevation, so that
// it is not buried in a flat surface at the same height.
constexpr double kMinimumLiftM = 2.0;

} // namespace

quint64 MapGlobeNetworkScene::entityKey(InfrastructureEntity kind, quint32 renderIndex)
{
    // The kind fills the upper 32 bits, so equal render indices of different kinds never collide:
    // kind 2 with index 5 gives 0x0000000200000005.
    return (quint64(quint32(kind)) << 32) | renderIndex;
}

void MapGlobeNetworkScene::setTerrainElevationResolver(TerrainElevationResolver resolver)
{
    m_terrainElevationResolver = std::move(resolver);
}

void MapGlobeNetworkScene::setSurfaceHeightResolver(SurfaceHeightResolver resolver)
{
    m_surfaceHeightResolver = std::move(resolver);
}

bool MapGlobeNetworkScene::hasGeometry() const
{
    // Junctions are tested on their own because appendNode keeps them out of the node stream.
    return !m_linkVertices.isEmpty() || !m_nodeVertices.isEmpty()
        || !m_junctionInstances.isEmpty();
}

double MapGlobeNetworkScene::liftM() const
{
    // An offset of 0 or below still gives 2 m; an offset of 10 gives 10 m.
    return std::max(kMinimumLiftM, m_groundOffsetM);
}

QVector3D MapGlobeNetworkScene::relativeToOrigin(const GeoWgs84Ellipsoid::EcefPositionD& ecef) const
{
    // Subtract in double first and narrow afterwards. At the Earth's radius a float resolves only
    // about half a metre, so narrowing the operands would make the network jitter.
    return QVector3D(float(ecef.x - m_renderOrigin.x), float(ecef.y - m_renderOrigin.y),
                     float(ecef.z - m_renderOrigin.z));
}

QVector3D MapGlobeNetworkScene::ecefPosition(const CoordinateWGS84& coordinate,
                                             double heightM) const
{
    const double height = std::isfinite(heightM) ? heightM : 0.0;
    // Exaggeration scales the elevation but not the lift: 100 m at a factor of 2 with a lift of 2
    // m is placed at 202 m.
    return ecefPositionAtHeight(coordinate, height * m_verticalExaggeration + liftM());
}

// Takes the final height as it stands, with neither exaggeration nor lift added.
QVector3D MapGlobeNetworkScene::ecefPositionAtHeight(const CoordinateWGS84& coordinate,
                                                     double heightM) const
{
    return relativeToOrigin(
        GeoWgs84Ellipsoid::geodeticToEcefD(coordinate.longitude, coordinate.latitude, heightM));
}

double MapGlobeNetworkScene::drapedHeightM(const CoordinateWGS84& coordinate,
                                           double* surfaceHeightM) const
{
    double surface = 0.0;
    // A resolver must be installed by now, since calling an empty std::function throws. An unknown
    // or non-finite surface counts as height 0.
    if (!m_surfaceHeightResolver(coordinate, &surface) || !std::isfinite(surface))
        surface = 0.0;
    if (surfaceHeightM)
        *surfaceHeightM = surface;
    // The lift is already included, so this height belongs in ecefPositionAtHeight; ecefPosition
    // would add the lift again.
    return liftM() + surface;
}

QVector3D MapGlobeNetworkScene::linkWidthDirection(const QVector3D& start,
                                                   const QVector3D& end) const
{
    const QVector3D d = end - start;
    // Compares squared lengths, so segments up to a micrometre long get no direction.
    if (d.lengthSquared() <= 1e-12f)
        return {};
    // The origin is added back in double because the geodetic conversion needs Earth-centred
    // coordinates.
    const GeoWgs84Ellipsoid::EcefPositionD midpoint {
        (double(start.x()) + double(end.x())) * 0.5 + m_renderOrigin.x,
        (double(start.y()) + double(end.y())) * 0.5 + m_renderOrigin.y,
        (double(start.z()) + double(end.z())) * 0.5 + m_renderOrigin.z};
    double longitude = 0.0;
    double latitude = 0.0;
    if (!GeoWgs84Ellipsoid::ecefToGeodetic(midpoint, &longitude, &latitude, nullptr))
        return {};
    const QVector3D up = GeoWgs84Ellipsoid::localFrameAtGeodetic(longitude, latitude, 0.0).up;
    // Perpendicular to both the local vertical and the segment, so the ribbon lies flat. A
    // vertical segment has no such direction and yields a null vector.
    const QVector3D w = QVector3D::crossProduct(up, d);
    if (w.lengthSquared() <= 1e-12f)
        return {};
    return w.normalized();
}

void MapGlobeNetworkScene::applyLinkColor(MapNetworkLinkVertex* vertex) const
{
    if (!vertex)
        return;
    // An attachment line wears its demand point's colour.
    const QHash<quint32, QRgb>& colours =
        vertex->entityKind == quint8(InfrastructureEntity::DemandPoint) ? m_symbology.nodeColors
                                                                        : m_symbology.linkColors;
    // The tables are keyed by render index alone, so the kind has to pick the table first. An
    // entity without an entry becomes opaque black.
    const auto found = colours.constFind(vertex->renderIndex);
    vertex->color = found == colours.constEnd() ? QVector4D(0.0f, 0.0f, 0.0f, 1.0f)
                                                : mapVertexColor(*found);
}

void MapGlobeNetworkScene::applyNodeColor(MapNetworkNodeVertex* vertex) const
{
    if (!vertex)
        return;
    const auto found = m_symbology.nodeColors.constFind(vertex->renderIndex);
    // Rewrites alpha as well, so calling this again after icons are switched off makes the
    // billboard visible again.
    vertex->color = found == m_symbology.nodeColors.constEnd() ? QVector4D(0.0f, 0.0f, 0.0f, 1.0f)
                                                               : mapVertexColor(*found);
    // Entities drawn as icons keep an invisible billboard.
    if (m_symbology.iconsVisible
        && mapHasIcon(static_cast<InfrastructureEntity>(vertex->entityKind)))
        vertex->color.setW(0.0f);
}

void MapGlobeNetworkScene::appendNode(InfrastructureEntity kind, quint32 renderIndex,
                                      const QVector3D& position)
{
    if (kind == InfrastructureEntity::Junction)
        return;
    // Must come before the append, while the stream's size is still the index of the first new
    // vertex.
    extendRun(&m_nodeVertexIndices, entityKey(kind, renderIndex), int(m_nodeVertices.size()),
              int(kMapCentredQuadCorners.size()));
    for (const auto& corner : kMapCentredQuadCorners) {
        MapNetworkNodeVertex vertex;
        vertex.position = position;
        vertex.corner = QVector2D(corner[0], corner[1]);
        vertex.renderIndex = renderIndex;
        vertex.entityKind = quint8(kind);
        // Reads the kind and render index, so both are set before this call.
        applyNodeColor(&vertex);
        m_nodeVertices.append(vertex);
    }
}

// One link segment's vertex before it is spread into the corners of its quad.
MapNetworkLinkVertex MapGlobeNetworkScene::linkSegmentPrototype(InfrastructureEntity kind,
                                                                quint32 renderIndex,
                                                                const QVector3D& start,
                                                                const QVector3D& end) const
{
    MapNetworkLinkVertex prototype;
    prototype.position = start;
    prototype.segmentEnd = end;
    prototype.widthDirection = linkWidthDirection(start, end);
    prototype.renderIndex = renderIndex;
    prototype.entityKind = quint8(kind);
    // Comes after the kind and index are filled in, because they select the colour.
    applyLinkColor(&prototype);
    return prototype;
}

void MapGlobeNetworkScene::appendLinkSegment(InfrastructureEntity kind, quint32 renderIndex,
                                             const QVector3D& start, const QVector3D& end)
{
    const MapNetworkLinkVertex prototype = linkSegmentPrototype(kind, renderIndex, start, end);
    // Segments of one link share a key, so appending them back to back grows a single run.
    extendRun(&m_linkVertexIndices, entityKey(kind, renderIndex), int(m_linkVertices.size()),
              int(kMapLinkQuadCorners.size()));
    appendMapLinkQuad(m_linkVertices, prototype);
}

void MapGlobeNetworkScene::extendRun(QHash<quint64, VertexRun>* runs, quint64 key, int first,
                                     int count)
{
    VertexRun& run = (*runs)[key];
    // A new key starts as an empty run and takes its start here. For example, first 8 with count 4
    // gives 8 to 11, and a following call with first 12 extends it to 15. A later call with first
    // 40 does not adjoin and changes nothing.
    if (run.count == 0)
        run.first = first;
    // Only a run that goes on; a key met again elsewhere keeps its first run.
    if (run.first + run.count == first)
        run.count += count;
}
