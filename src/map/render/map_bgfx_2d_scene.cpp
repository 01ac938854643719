/*
 * Converts the retained network's nodes, links and demand point attachments from WGS84 into
 * world-space lists. Nodes are converted first, because the declutter offsets computed from them
 * are then applied to link ends and demand points, which keeps lines joined to markers that were
 * moved. Coordinates that cannot be projected are dropped: a node or attachment disappears, a link
 * is split. Each rebuild and each filtered copy takes a fresh preparation id.
 */
#include "map/render/map_bgfx_2d_scene.h"

#include "map/globe/map_node_declutter.h"
#include "map/globe/map_retained_network_scene.h"
#include "map/render/map_bgfx_2d_symbology.h"

#include <atomic>
#include <cmath>

namespace {

using Offsets = QHash<unsigned int, QPointF>;

// Longitude only has to be finite, so 190 passes, while a latitude of 90.5 is refused.
bool acceptable(const CoordinateWGS84& coordinate)
{
    return std::isfinite(coordinate.longitude) && std::isfinite(coordinate.latitude)
        && coordinate.latitude >= -90.0 && coordinate.latitude <= 90.0;
}

MapBgfx2d::WorldPoint offsetBy(MapBgfx2d::WorldPoint point, const Offsets& offsets, quint32 index)
{
    const auto found = offsets.constFind(index);
    if (found != offsets.constEnd()) {
        point.x += found->x();
        point.y += found->y();
    }
    return point;
}

// The points of every accepted node, and their declutter offsets.
Offsets appendNodes(const MapRetainedNetworkScene& retained, bool declutter, QList<MapBgfx2dPoint>& points)
{
    QList<MapNodeDeclutterInput> inputs;
    inputs.reserve(retained.renderNodes.size());
    double referenceLatitude = 0.0;
    for (const NetworkRenderNode& node : retained.renderNodes) {
        if (!acceptable(node.coordinate))
            continue;
        // The first accepted node's latitude sets the metre scale for the whole network's
        // separation distance. The test has to come before the append below, which makes the list
        // non-empty.
        if (inputs.isEmpty())
            referenceLatitude = node.coordinate.latitude;
        const MapBgfx2d::WorldPoint p = MapBgfx2d::worldFromWgs84(node.coordinate.longitude, node.coordinate.latitude);
        points.append(MapBgfx2dPoint{p.x, p.y, quint32(node.renderIndex), node.entityType});
        inputs.append(MapNodeDeclutterInput{quint32(node.renderIndex), p.x, p.y});
    }
    // The empty result also leaves link ends and demand points where they are, matching the
    // unmoved nodes.
    if (!declutter)
        return {};
    const Offsets offsets = computeNodeDeclutterOffsets(
        inputs, nodeDeclutterSeparation(inputs, MapBgfx2dSymbology::worldUnitsPerMetre(referenceLatitude)));
    for (MapBgfx2dPoint& point : points) {
        const MapBgfx2d::WorldPoint moved = offsetBy({point.x, point.y}, offsets, point.index);
        point.x = moved.x;
        point.y = moved.y;
    }
    return offsets;
}

// A bad vertex cuts the link into runs that share its index and kind. Vertices A, B, bad, C, D
// give two polylines; A, bad, C gives none, as a single point draws no line.
void appendLink(const NetworkRenderLink& link, const Offsets& offsets, QList<MapBgfx2dPolyline>& polylines)
{
    const qsizetype n = link.vertices.size();
    MapBgfx2dPolyline run{quint32(link.renderIndex), link.entityType, {}};
    const auto flush = [&] {
        if (run.points.size() >= 2)
            polylines.append(run);
        run.points.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const CoordinateWGS84& vertex = link.vertices.at(i);
        if (!acceptable(vertex)) {
            flush();
            continue;
        }
        MapBgfx2d::WorldPoint p = MapBgfx2d::worldFromWgs84(vertex.longitude, vertex.latitude);
        // Only the link's own first and last vertices sit on nodes. A run that starts or ends at a
        // cut keeps its plain position there.
        if (i == 0)
            p = offsetBy(p, offsets, quint32(link.node1RenderIndex));
        if (i == n - 1)
            p = offsetBy(p, offsets, quint32(link.node2RenderIndex));
        // The world is one unit wide, so adding the rounded difference picks the copy of the
        // vertex nearest its predecessor. After x = 0.99, a vertex at 0.01 gets round(0.98) = 1
        // added and becomes 1.01, so x may leave 0..1.
        if (!run.points.isEmpty())
            p.x += std::round(run.points.constLast().x - p.x);
        run.points.append(p);
    }
    flush();
}

} // namespace

quint64 MapBgfx2dScene::nextPreparationId()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

bool MapBgfx2dScene::prepare(const MapRetainedNetworkScene& retained)
{
    // Clearing prepared forces a rebuild at an unchanged revision, which a new declutter setting
    // needs.
    if (!retained.hasSnapshot || (prepared && sourceRevision == retained.geometryRevision))
        return false;
    polylines.clear();
    segments.clear();
    points.clear();
    points.reserve(retained.renderNodes.size());
    segments.reserve(retained.demandPointAttachments.size());

    const Offsets offsets = appendNodes(retained, nodeDeclutteringEnabled, points);
    for (const NetworkRenderLink& link : retained.renderLinks)
        appendLink(link, offsets, polylines);
    for (const NetworkRenderDemandPointAttachment& attachment : retained.demandPointAttachments) {
        if (!acceptable(attachment.demandPointCoordinate) || !acceptable(attachment.attachmentCoordinate))
            continue;
        // Only the demand point end follows the declutter offset, looked up by its render index;
        // the other end stays at its given coordinate.
        const MapBgfx2d::WorldPoint a = offsetBy(
            MapBgfx2d::worldFromWgs84(attachment.demandPointCoordinate.longitude, attachment.demandPointCoordinate.latitude),
            offsets, attachment.demandPointRenderIndex);
        const MapBgfx2d::WorldPoint b = MapBgfx2d::worldFromWgs84(attachment.attachmentCoordinate.longitude,
                                                                  attachment.attachmentCoordinate.latitude);
        segments.append(MapBgfx2dSegment{a.x, a.y, b.x, b.y, attachment.demandPointRenderIndex});
    }

    prepared = true;
    sourceRevision = retained.geometryRevision;
    ++prepareCount;
    preparationId = nextPreparationId();
    return true;
}

// Runs of a split link share one key and so are kept or dropped together. Every call yields a new
// preparation id, even for equal keys, so consumers see each result as new content.
MapBgfx2dScene MapBgfx2dScene::filtered(const QSet<quint64>& keys) const
{
    MapBgfx2dScene result;
    result.nodeDeclutteringEnabled = nodeDeclutteringEnabled;
    if (!keys.isEmpty()) {
        for (const MapBgfx2dPolyline& polyline : polylines) {
            if (keys.contains(mapBgfx2dEntityKey(polyline.kind, polyline.index)))
                result.polylines.append(polyline);
        }
        for (const MapBgfx2dPoint& point : points) {
            if (keys.contains(mapBgfx2dEntityKey(point.kind, point.index)))
                result.points.append(point);
        }
    }
    // With the source's revision and prepared flag, a later prepare at that revision leaves the
    // subset alone instead of refilling it with the full network.
    result.sourceRevision = sourceRevision;
    result.prepared = prepared;
    result.prepareCount = 1;
    result.preparationId = nextPreparationId();
    return result;
}
