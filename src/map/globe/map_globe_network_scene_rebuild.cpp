/*
 * Derives the globe geometry of the network from the retained snapshot: node and link vertices,
 * link paths, icon markers and the lookups from UUID and entity key to vertices. The setters store
 * a changed input and then run rebuildNetworkGeometry, which clears the derived data and refills
 * it in a fixed order. Nodes come before links and attachment lines, and the streams copied from
 * them come last. Positions are relative to m_renderOrigin, so a new origin also requires a full
 * rebuild.
 */
#include "map/globe/map_globe_network_scene.h"

#include "map/globe/map_icon_atlas.h"
#include "map/globe/map_node_declutter.h"
#include "map/map_render_diagnostics.h"

#include <QtDebug>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

// A node that passed the visibility and coordinate checks, with an elevation that is finite. The
// pointer refers into m_retainedScene.renderNodes, so it must not outlive the rebuild that made it
// or a change to that list.
struct MapGlobeNetworkScene::PreparedNode {
    const NetworkRenderNode* node = nullptr;
    double elevationM = 0.0;
};

namespace {

// Nodes closer than this are spread apart on the globe, in networks of a
// hundred metres or more.
constexpr double kNodeDeclutterSeparationM = 1.0;

bool finiteEcef(const GeoWgs84Ellipsoid::EcefPositionD& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The first finite coordinate of the network: a node, else a link vertex,
// else a demand point of an attachment.
const CoordinateWGS84* firstFiniteCoordinate(const MapRetainedNetworkScene& scene)
{
    for (const NetworkRenderNode& node : scene.renderNodes) {
        if (finiteCoordinate(node.coordinate))
            return &node.coordinate;
    }
    for (const NetworkRenderLink& link : scene.renderLinks) {
        for (const CoordinateWGS84& vertex : link.vertices) {
            if (finiteCoordinate(vertex))
                return &vertex;
        }
    }
    for (const NetworkRenderDemandPointAttachment& attachment : scene.demandPointAttachments) {
        if (finiteCoordinate(attachment.demandPointCoordinate))
            return &attachment.demandPointCoordinate;
    }
    return nullptr;
}

// Where along the segments half of the path's length lies.
QVector3D pointAtHalfLength(const QList<MapGlobeNetworkScene::SceneSegment>& segments,
                            double totalLength)
{
    // With segments of 10 and 30 the half is 20: the first segment brings accumulated to 10, and
    // the point lies (20 - 10) / 30, a third of the way along the second.
    const double half = totalLength * 0.5;
    double accumulated = 0.0;
    for (const MapGlobeNetworkScene::SceneSegment& segment : segments) {
        // Zero-length segments are skipped because the length is a divisor below.
        const double length = (segment.end - segment.start).length();
        if (length <= 0.0)
            continue;
        if (accumulated + length >= half) {
            const double t = std::clamp((half - accumulated) / length, 0.0, 1.0);
            return segment.start + (segment.end - segment.start) * float(t);
        }
        accumulated += length;
    }
    // Reached when rounding leaves the summed lengths just short of half. The list must not be
    // empty; appendLinkIconMarker ensures this by requiring a positive total length.
    return segments.constLast().end;
}

} // namespace

void MapGlobeNetworkScene::setNetworkSnapshot(const NetworkRenderSnapshot& snapshot)
{
    // The snapshot is handed over whatever the outcome, but changes that aren't geometric leave
    // the derived streams alone.
    if (m_retainedScene.takeSnapshot(snapshot) != MapRetainedNetworkSceneChange::Geometry)
        return;
    // Every new geometry re-anchors the origin on the network itself.
    if (const CoordinateWGS84* anchor = firstFiniteCoordinate(m_retainedScene)) {
        // The anchor is taken at height 0. Keeping positions close to the origin lets them be
        // stored as floats without visible loss of precision.
        const GeoWgs84Ellipsoid::EcefPositionD origin =
            GeoWgs84Ellipsoid::geodeticToEcefD(anchor->longitude, anchor->latitude, 0.0);
        if (finiteEcef(origin)) {
            // Setting the flag makes setRenderOriginEcef refuse later origins. If the network has
            // no finite coordinate, the previous origin and flag remain.
            m_renderOrigin = origin;
            m_renderOriginSet = true;
        }
    }
    rebuildNetworkGeometry();
}

bool MapGlobeNetworkScene::setHiddenEntityUuids(const QSet<QUuid>& uuids)
{
    // The return value tells the caller whether the geometry was rebuilt.
    if (uuids == m_hiddenEntityUuids)
        return false;
    m_hiddenEntityUuids = uuids;
    rebuildNetworkGeometry();
    return true;
}

bool MapGlobeNetworkScene::setNodeDeclutteringEnabled(bool enabled)
{
    if (enabled == m_nodeDeclutteringEnabled)
        return false;
    m_nodeDeclutteringEnabled = enabled;
    rebuildNetworkGeometry();
    return true;
}

bool MapGlobeNetworkScene::setGroundOffsetM(double offsetM)
{
    // NaN has to be rejected here, since std::clamp would pass it through.
    if (!std::isfinite(offsetM))
        return false;
    const double clamped = std::clamp(offsetM, 0.0, 50.0);
    // qFuzzyCompare is relative and doesn't work against 0, which is a valid offset, so 1 is added
    // to both sides. The clamped value is compared: asking for 80 when the offset is already 50
    // changes nothing.
    if (qFuzzyCompare(1.0 + m_groundOffsetM, 1.0 + clamped))
        return false;
    m_groundOffsetM = clamped;
    rebuildNetworkGeometry();
    return true;
}

bool MapGlobeNetworkScene::setVerticalExaggeration(double exaggeration)
{
    if (!std::isfinite(exaggeration))
        return false;
    // A request for 8 is stored as 5, and a repeated request above the limit then triggers no
    // rebuild.
    const double clamped = std::clamp(exaggeration, 0.5, 5.0);
    if (qFuzzyCompare(1.0 + m_verticalExaggeration, 1.0 + clamped))
        return false;
    m_verticalExaggeration = clamped;
    rebuildNetworkGeometry();
    return true;
}

bool MapGlobeNetworkScene::setRenderOriginEcef(const GeoWgs84Ellipsoid::EcefPositionD& origin)
{
    // Accepts an origin only while none is set, so that an outside origin can't replace the one
    // taken from the network.
    if (m_renderOriginSet || !finiteEcef(origin))
        return false;
    m_renderOrigin = origin;
    m_renderOriginSet = true;
    // Without a snapshot there is nothing to build yet; the origin is kept for later and the call
    // still returns true.
    if (m_retainedScene.hasSnapshot)
        rebuildNetworkGeometry();
    return true;
}

void MapGlobeNetworkScene::rebuildNetworkGeometry()
{
    const MapRenderDiagnostics::Scope timing(MapRenderDiagnostics::GlobeGeometryRebuilt);
    // The order of these steps matters. The lowest elevation is needed by prepareNodes, and the
    // declutter offsets by both nodes and links. The node pass fills drapedPositions for the
    // attachment lines.
    clearDerivedGeometry();
    computeLowestNodeElevation();
    const QList<PreparedNode> nodes = prepareNodes();
    computeDeclutterOffsets(nodes);
    QHash<quint32, QVector3D> drapedPositions;
    appendPreparedNodes(nodes, &drapedPositions);
    appendLinks();
    rebuildJunctionInstances();
    rebuildUndergroundXRayGeometry();
    rebuildFlowDirections();
    appendAttachmentLines(drapedPositions);
    // The icons and models wait until the nodes and links have added their markers, and the
    // highlights until the vertex streams and their index maps are complete.
    rebuildIcons();
    rebuildTankInstances();
    rebuildReservoirInstances();
    rebuildHighlights();
}

void MapGlobeNetworkScene::clearDerivedGeometry()
{
    for (QList<MapNetworkLinkVertex>* stream :
         {&m_linkVertices, &m_selectedLinkVertices, &m_diagnosticLinkVertices,
          &m_flowDirectionVertices, &m_undergroundLinkVertices})
        stream->clear();
    for (QList<MapNetworkNodeVertex>* stream :
         {&m_nodeVertices, &m_selectedNodeVertices, &m_diagnosticNodeVertices})
        stream->clear();
    m_iconVertices.clear();
    m_iconMarkers.clear();
    m_junctionMarkers.clear();
    m_linkPaths.clear();
    m_drapedDemandPoints.clear();
    // The lookups must go together with the streams, because their runs are positions in those
    // lists and would point at the wrong vertices after a refill.
    m_entityKeyByUuid = {};
    m_linkVertexIndices = {};
    m_nodeVertexIndices = {};
    m_lowestNodeElevationM = 0.0;
    m_geometryRevision = m_retainedScene.geometryRevision;
}

void MapGlobeNetworkScene::computeLowestNodeElevation()
{
    // Hidden nodes count too: hiding a node must not move the rest.
    double lowest = std::numeric_limits<double>::infinity();
    for (const NetworkRenderNode& node : m_retainedScene.renderNodes) {
        if (finiteCoordinate(node.coordinate) && std::isfinite(node.elevationM))
            lowest = std::min(lowest, node.elevationM);
    }
    // Without a finite node elevation, lowest is still infinity and 0 is used. The stored value is
    // therefore finite and can stand in for unknown elevations.
    m_lowestNodeElevationM = std::isfinite(lowest) ? lowest : 0.0;
}

QList<MapGlobeNetworkScene::PreparedNode> MapGlobeNetworkScene::prepareNodes() const
{
    QList<PreparedNode> prepared;
    prepared.reserve(m_retainedScene.renderNodes.size());
    for (const NetworkRenderNode& node : m_retainedScene.renderNodes) {
        if (m_hiddenEntityUuids.contains(node.uuid) || !finiteCoordinate(node.coordinate))
            continue;
        // A node with an unknown elevation is placed at the network's lowest one, so it stays near
        // the others instead of being dropped.
        prepared.append({&node, std::isfinite(node.elevationM) ? node.elevationM
                                                               : m_lowestNodeElevationM});
    }
    return prepared;
}

void MapGlobeNetworkScene::computeDeclutterOffsets(const QList<PreparedNode>& nodes)
{
    // Cleared before the early return, so switching decluttering off removes the old offsets.
    // Fewer than two nodes can't be too close to each other.
    m_nodeDeclutterOffsets.clear();
    if (!m_nodeDeclutteringEnabled || nodes.size() < 2)
        return;
    // Nodes are compared in the tangent plane at the first node, in metres.
    const CoordinateWGS84& anchor = nodes.constFirst().node->coordinate;
    const GeoWgs84Ellipsoid::EcefPositionD anchorEcef =
        GeoWgs84Ellipsoid::geodeticToEcefD(anchor.longitude, anchor.latitude, 0.0);
    const GeoWgs84Ellipsoid::LocalFrame frame =
        GeoWgs84Ellipsoid::localFrameAtGeodetic(anchor.longitude, anchor.latitude, 0.0);
    QList<MapNodeDeclutterInput> inputs;
    inputs.reserve(nodes.size());
    for (const PreparedNode& prepared : nodes) {
        const CoordinateWGS84& c = prepared.node->coordinate;
        const GeoWgs84Ellipsoid::EcefPositionD p =
            GeoWgs84Ellipsoid::geodeticToEcefD(c.longitude, c.latitude, 0.0);
        // The difference to the anchor is projected on the east and north axes by dot products.
        // With east = (0, 1, 0) and north = (0, 0, 1), a difference of (0, 3, 4) becomes 3 m east
        // and 4 m north.
        const double dx = p.x - anchorEcef.x;
        const double dy = p.y - anchorEcef.y;
        const double dz = p.z - anchorEcef.z;
        inputs.append({quint32(prepared.node->renderIndex),
                       frame.east.x() * dx + frame.east.y() * dy + frame.east.z() * dz,
                       frame.north.x() * dx + frame.north.y() * dy + frame.north.z() * dz});
    }
    m_nodeDeclutterOffsets =
        computeNodeDeclutterOffsets(inputs, nodeDeclutterSeparation(inputs, kNodeDeclutterSeparationM));
}

QPointF MapGlobeNetworkScene::declutterOffset(int renderIndex) const
{
    // A node without an entry, such as a hidden one, gets the default offset of (0, 0).
    return m_nodeDeclutterOffsets.value(quint32(renderIndex));
}

void MapGlobeNetworkScene::appendPreparedNodes(const QList<PreparedNode>& nodes,
                                               QHash<quint32, QVector3D>* drapedPositions)
{
    // Junctions are left out of the reservation, which allows six vertices per node of another
    // kind. They are also recorded as markers below.
    const qsizetype billboards = std::count_if(nodes.begin(), nodes.end(), [](const auto& p) {
        return p.node->entityType != InfrastructureEntity::Junction;
    });
    m_nodeVertices.reserve(billboards * 6);
    for (const PreparedNode& prepared : nodes) {
        const NetworkRenderNode& node = *prepared.node;
        const quint32 index = quint32(node.renderIndex);
        const CoordinateWGS84 c =
            coordinateWithDeclutterOffset(node.coordinate, declutterOffset(node.renderIndex));
        // Draping needs a surface resolver; without one, demand points are placed by elevation
        // like other nodes.
        const bool draped =
            node.entityType == InfrastructureEntity::DemandPoint && m_surfaceHeightResolver;
        double surface = 0.0;
        // A draped demand point sits on the drawn surface, which already
        // carries the exaggeration.
        const QVector3D position = draped ? ecefPositionAtHeight(c, drapedHeightM(c, &surface))
                                          : ecefPosition(c, prepared.elevationM);
        // Registers the node for the UUID lookups used by the highlights and icon colours.
        m_entityKeyByUuid.insert(node.uuid, entityKey(node.entityType, index));
        appendNode(node.entityType, index, position);
        int iconMarkerIndex = -1;
        if (mapHasIcon(node.entityType)) {
            // Must be read before the append to be the index of the new marker. It stays valid
            // because markers are only appended until the next clear.
            iconMarkerIndex = int(m_iconMarkers.size());
            m_iconMarkers.append({node.entityType, index, position});
        }
        if (node.entityType == InfrastructureEntity::Junction)
            m_junctionMarkers.append({index, position});
        if (draped) {
            // The attachment line later starts from this very position, so it meets the draped
            // point exactly.
            drapedPositions->insert(index, position);
            // Stores the coordinate with its declutter offset, so a later height refresh keeps the
            // point spread from its neighbours.
            m_drapedDemandPoints.append({index, c, surface, iconMarkerIndex});
        }
    }
}

double MapGlobeNetworkScene::vertexElevation(const NetworkRenderLink& link,
                                             qsizetype vertex) const
{
    // The elevation list may be shorter than the vertex list, so the index is checked before the
    // value.
    if (vertex < link.vertexElevationsM.size() && std::isfinite(link.vertexElevationsM.at(vertex)))
        return link.vertexElevationsM.at(vertex);
    return m_lowestNodeElevationM;
}

void MapGlobeNetworkScene::appendLinks()
{
    // Estimates one segment per attachment and one per step between link vertices. It is just a
    // reservation: steps cut into several geodesic pieces make the list grow further.
    qsizetype segments = m_retainedScene.demandPointAttachments.size();
    for (const NetworkRenderLink& link : m_retainedScene.renderLinks) {
        if (!m_hiddenEntityUuids.contains(link.uuid))
            segments += std::max<qsizetype>(link.vertices.size() - 1, 0);
    }
    m_linkVertices.reserve(segments * 6);

    // The budget starts afresh with every rebuild and is shared by the links in order, so earlier
    // links draw on it first.
    m_chordBudget = MapGlobeChordBudget(m_extraChordPieceLimit);
    for (const NetworkRenderLink& link : m_retainedScene.renderLinks) {
        if (m_hiddenEntityUuids.contains(link.uuid) || link.vertices.size() < 2)
            continue;
        LinkPath path {link.entityType, quint32(link.renderIndex), {}, 0.0};
        forEachLinkStep(link, [&](const PlacedPoint& from, const PlacedPoint& to) {
            appendLinkPieces(link, from, to, &path);
        });
        warnOnFirstCut(m_chordBudget, link, "Globe geometry");
        // A link is registered even if broken coordinates leave it without segments; its key then
        // exists but has no path.
        m_entityKeyByUuid.insert(link.uuid, entityKey(link.entityType, path.renderIndex));
        if (path.segments.isEmpty())
            continue;
        appendLinkIconMarker(path);
        m_linkPaths.append(path);
    }
}

void MapGlobeNetworkScene::warnOnFirstCut(MapGlobeChordBudget& budget, const NetworkRenderLink& link,
                                          const char* layer) const
{
    if (budget.takeFirstCut())
        qWarning().noquote() << QStringLiteral(
            "%1: link %2 needs more geodesic pieces than a network may have (%3 beyond one per "
            "step); its long steps and those of later links are drawn straight")
                                    .arg(QLatin1String(layer), link.id)
                                    .arg(m_extraChordPieceLimit);
}

void MapGlobeNetworkScene::appendLinkPieces(const NetworkRenderLink& link, const PlacedPoint& from,
                                            const PlacedPoint& to, LinkPath* path)
{
    // A step far shorter than a chord is one piece whatever its heights, so
    // it is not measured on the ellipsoid.
    const bool shortStep = (to.position - from.position).length() < kMapGlobeMaxChordM / 4.0;
    GeodesicSpan span;
    // For a short step the span stays unfilled. That is harmless with one piece, because
    // geodesicPieceEnd returns the end point before it reads the span.
    const bool spanValid =
        !shortStep && geodesicSpanBetween(from.coordinate, to.coordinate, &span);
    // The budget decides the final number of pieces, so the loop must use the granted count and
    // not the requested one.
    const int pieces = m_chordBudget.grant(shortStep ? 1 : geodesicChordPieces(spanValid, span));
    QVector3D pieceStart = from.position;
    for (int k = 1; k <= pieces; ++k) {
        // The next piece starts at this end, so the pieces join without gaps, and the last one
        // ends exactly at to.position.
        const QVector3D pieceEnd = geodesicPieceEnd(from.coordinate, from.heightM, from.position,
                                                    to.heightM, to.position, span, k, pieces);
        appendLinkSegment(link.entityType, quint32(link.renderIndex), pieceStart, pieceEnd);
        const float length = (pieceEnd - pieceStart).length();
        // Stores the lengths of the drawn chords, not geodesic distances, so the halfway point
        // found later lies on the visible line.
        path->segments.append({pieceStart, pieceEnd, length});
        path->totalLength += length;
        pieceStart = pieceEnd;
    }
}

void MapGlobeNetworkScene::forEachLinkStep(
    const NetworkRenderLink& link,
    const std::function<void(const PlacedPoint&, const PlacedPoint&)>& step) const
{
    // An empty link gives last = -1 and the loop doesn't run.
    const qsizetype last = link.vertices.size() - 1;
    bool hasPrevious = false;
    PlacedPoint previous;
    for (qsizetype i = 0; i <= last; ++i) {
        const CoordinateWGS84& vertex = link.vertices.at(i);
        // With vertices A, B, invalid, D, E the steps are A to B and D to E; B and D are not
        // joined.
        if (!finiteCoordinate(vertex)) {
            hasPrevious = false; // the ribbon breaks here
            continue;
        }
        PlacedPoint point {vertex, vertexElevation(link, i), {}};
        // The link's ends take the offsets of their nodes so that they still meet after
        // decluttering. Inner vertices keep their own coordinates.
        if (i == 0)
            point.coordinate = coordinateWithDeclutterOffset(vertex,
                                                             declutterOffset(link.node1RenderIndex));
        else if (i == last)
            point.coordinate = coordinateWithDeclutterOffset(vertex,
                                                             declutterOffset(link.node2RenderIndex));
        // Must follow the offset above, since the position is derived from the final coordinate.
        point.position = ecefPosition(point.coordinate, point.heightM);
        if (hasPrevious)
            step(previous, point);
        hasPrevious = true;
        previous = point;
    }
}

QVector3D MapGlobeNetworkScene::geodesicPieceEnd(const CoordinateWGS84& from, double fromHeight,
                                                 const QVector3D& fromPosition, double toHeight,
                                                 const QVector3D& toPosition,
                                                 const GeodesicSpan& span, int k,
                                                 int pieces) const
{
    // Returns the given end instead of computing it again, so rounding can't open a gap to the
    // next step.
    if (k >= pieces)
        return toPosition;
    // For k = 1 of 4 pieces over 800 m, the point lies 200 m along the geodesic; with end heights
    // of 10 and 30 its height is 15.
    const double fraction = double(k) / pieces;
    CoordinateWGS84 c = from;
    // If the geodesic can't be followed, the point is taken on the straight line between the ends
    // at the same fraction.
    if (!geodesicCoordinateAtDistance(from, span.azimuthDeg, span.distanceM * fraction, &c))
        return fromPosition + (toPosition - fromPosition) * float(fraction);
    return ecefPosition(c, fromHeight + (toHeight - fromHeight) * fraction);
}

void MapGlobeNetworkScene::appendLinkIconMarker(const LinkPath& path)
{
    // Pumps and valves carry their icon at half their drawn length.
    if (!mapHasIcon(path.entityType) || path.totalLength <= 0.0)
        return;
    m_iconMarkers.append({path.entityType, path.renderIndex,
                          pointAtHalfLength(path.segments, path.totalLength)});
}

// With 4 px links the pixel adjustment is 0.75 - 2 = -1.25, and the half width of 2 is reduced to
// 0.75, which gives the 1.5 px line.
void MapGlobeNetworkScene::appendAttachmentLines(const QHash<quint32, QVector3D>& drapedPositions)
{
    // Drawn 1.5 px wide whatever the link thickness: in pixel mode the
    // adjustment is added to the link's half width, in metre mode a
    // negative value is the half width itself.
    const float adjustment =
        m_symbology.linkThicknessUnit == NetworkSymbologySizeUnit::Pixels
            ? 0.75f - 0.5f * float(m_symbology.linkThicknessPx)
            : -0.75f;
    for (const NetworkRenderDemandPointAttachment& attachment :
         m_retainedScene.demandPointAttachments) {
        // A line needs both ends, so one invalid coordinate drops it. Hiding the demand point
        // hides its line too.
        if (m_hiddenEntityUuids.contains(attachment.demandPointUuid)
            || !finiteCoordinate(attachment.demandPointCoordinate)
            || !finiteCoordinate(attachment.attachmentCoordinate))
            continue;
        const quint32 index = attachment.demandPointRenderIndex;
        const auto draped = drapedPositions.constFind(index);
        // A draped point's position is reused as it stands; otherwise the start is worked out with
        // the same declutter offset as the node.
        const QVector3D from =
            draped != drapedPositions.constEnd()
                ? *draped
                : ecefPosition(coordinateWithDeclutterOffset(attachment.demandPointCoordinate,
                                                             m_nodeDeclutterOffsets.value(index)),
                               m_lowestNodeElevationM);
        const double elevation = std::isfinite(attachment.attachmentElevationM)
            ? attachment.attachmentElevationM
            : m_lowestNodeElevationM;
        const QVector3D to = ecefPosition(attachment.attachmentCoordinate, elevation);
        // Remembers where the new vertices begin, so the loop below changes the width of this line
        // alone, however many vertices it has.
        const qsizetype first = m_linkVertices.size();
        // The line carries the demand point's kind and index, the same key with which
        // moveDemandPoint and the highlights look up its vertices.
        appendLinkSegment(InfrastructureEntity::DemandPoint, index, from, to);
        for (qsizetype i = first; i < m_linkVertices.size(); ++i)
            m_linkVertices[i].halfWidthAdjustmentPx = adjustment;
        MapRenderDiagnostics::increment(MapRenderDiagnostics::DemandAttachmentsPrepared);
    }
}
