#include "network_render_snapshot.h"

#include "model/hydraulic_node_height.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lookups by UUID keep the first entity in list order, as every lookup does.
template <typename Value>
void insertFirst(QHash<QUuid, Value>& hash, const QUuid& key, const Value& value)
{
    if (!hash.contains(key))
        hash.insert(key, value);
}

// Planar length in degrees, with longitude shrunk by the mean latitude. Only
// fractions along a polyline are taken from it.
double planarDegreeLength(const CoordinateWGS84& a, const CoordinateWGS84& b)
{
    const double meanLatitudeRadians = (a.latitude + b.latitude) * std::numbers::pi / 360.0;
    return std::hypot((b.longitude - a.longitude) * std::cos(meanLatitudeRadians),
                      b.latitude - a.latitude);
}

double intoLongitudeRange(double degrees)
{
    if (degrees > 180.0)
        return degrees - 360.0;
    if (degrees < -180.0)
        return degrees + 360.0;
    return degrees;
}

template <typename Link>
QList<CoordinateWGS84> polyline(const CoordinateWGS84& start, const Link& link,
                                const CoordinateWGS84& end)
{
    QList<CoordinateWGS84> points;
    points.reserve(link.vertices.size() + 2);
    points.append(start);
    for (const HydraulicLinkVertex& vertex : link.vertices)
        points.append(vertex.coordinate);
    points.append(end);
    return points;
}

// Cumulative planar length at every point; the first entry is 0.
QList<double> cumulativeLengths(const QList<CoordinateWGS84>& points)
{
    QList<double> lengths;
    lengths.reserve(points.size());
    double sum = 0.0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0)
            sum += planarDegreeLength(points.at(i - 1), points.at(i));
        lengths.append(sum);
    }
    return lengths;
}

QList<double> interpolatedHeights(const QList<CoordinateWGS84>& points, double startHeight,
                                  double endHeight)
{
    const QList<double> lengths = cumulativeLengths(points);
    const double total = lengths.constLast();
    const qsizetype count = points.size();
    QList<double> heights;
    heights.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double fraction = total > 0.0 ? lengths.at(i) / total
                                            : static_cast<double>(i) / static_cast<double>(count - 1);
        heights.append(startHeight + fraction * (endHeight - startHeight));
    }
    return heights;
}

CoordinateWGS84 interpolate(const CoordinateWGS84& a, const CoordinateWGS84& b, double t)
{
    CoordinateWGS84 result;
    result.latitude = a.latitude + t * (b.latitude - a.latitude);
    const double longitudeDifference = intoLongitudeRange(b.longitude - a.longitude);
    result.longitude = intoLongitudeRange(a.longitude + t * longitudeDifference);
    return result;
}

std::optional<CoordinateWGS84> coordinateAtPipePosition(
    const HydraulicLinkPipe& pipe, double position,
    const QHash<QUuid, CoordinateWGS84>& nodeCoordinates)
{
    if (!std::isfinite(position) || position < 0.0 || position > 1.0 || nodeCoordinates.isEmpty())
        return std::nullopt;
    const auto start = nodeCoordinates.constFind(pipe.node1Uuid);
    const auto end = nodeCoordinates.constFind(pipe.node2Uuid);
    if (start == nodeCoordinates.cend() || end == nodeCoordinates.cend())
        return std::nullopt;

    const QList<CoordinateWGS84> points = polyline(*start, pipe, *end);
    const QList<double> lengths = cumulativeLengths(points);
    const double total = lengths.constLast();
    if (!std::isfinite(total) || total <= 0.0)
        return std::nullopt;

    const double target = position * total;
    qsizetype segment = points.size() - 1;
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (target <= lengths.at(i)) {
            segment = i;
            break;
        }
    }
    const double segmentLength = lengths.at(segment) - lengths.at(segment - 1);
    const double t = segmentLength > 0.0
        ? std::clamp((target - lengths.at(segment - 1)) / segmentLength, 0.0, 1.0)
        : 0.0;
    return interpolate(points.at(segment - 1), points.at(segment), t);
}

class SnapshotBuilder {
public:
    explicit SnapshotBuilder(const NetworkHydraulic& network) : network_(network) {}

    NetworkRenderSnapshot build(quint64 geometryRevision, quint64 visualRevision)
    {
        snapshot_.geometryRevision = geometryRevision;
        snapshot_.visualRevision = visualRevision;
        reserve();
        for (const HydraulicNodeJunction& junction : network_.junctions)
            addNode(junction, InfrastructureEntity::Junction);
        for (const HydraulicNodeReservoir& reservoir : network_.reservoirs)
            addNode(reservoir, InfrastructureEntity::Reservoir);
        for (const HydraulicNodeTank& tank : network_.tanks)
            addNode(tank, InfrastructureEntity::Tank);
        for (const HydraulicDemandPoint& point : network_.demandPoints)
            addDemandPointNode(point);
        for (const HydraulicLinkPipe& pipe : network_.pipes)
            addLink(pipe, InfrastructureEntity::Pipe);
        for (const HydraulicLinkPump& pump : network_.pumps)
            addLink(pump, InfrastructureEntity::Pump);
        for (const HydraulicLinkValve& valve : network_.valves)
            addLink(valve, InfrastructureEntity::Valve);
        indexPipes();
        for (const HydraulicDemandPoint& point : network_.demandPoints)
            addAttachment(point);
        return std::move(snapshot_);
    }

private:
    void reserve()
    {
        const qsizetype nodeCount = network_.junctions.size() + network_.reservoirs.size()
            + network_.tanks.size();
        snapshot_.nodes.reserve(nodeCount + network_.demandPoints.size());
        snapshot_.links.reserve(network_.pipes.size() + network_.pumps.size()
                                + network_.valves.size());
        snapshot_.demandPointAttachments.reserve(network_.demandPoints.size());
        nodePositions_.reserve(nodeCount);
        nodeCoordinates_.reserve(nodeCount);
        demandPointRenderIndices_.reserve(network_.demandPoints.size());
    }

    NetworkRenderNode& appendNode(const QString& id, const QUuid& uuid, InfrastructureEntity kind,
                                  const CoordinateWGS84& coordinate, double elevationM)
    {
        snapshot_.nodes.append(NetworkRenderNode {static_cast<int>(snapshot_.nodes.size()) + 1, id,
                                                  uuid, kind, coordinate, elevationM});
        return snapshot_.nodes.last();
    }

    template <typename Node>
    void addNode(const Node& node, InfrastructureEntity kind)
    {
        insertFirst(nodePositions_, node.uuid, snapshot_.nodes.size());
        insertFirst(nodeCoordinates_, node.uuid, node.coordinate);
        appendNode(node.id, node.uuid, kind, node.coordinate, resolvedNodeHeightM(node));
    }

    void addDemandPointNode(const HydraulicDemandPoint& point)
    {
        const NetworkRenderNode& node = appendNode(point.id, point.uuid,
                                                   InfrastructureEntity::DemandPoint,
                                                   point.coordinate, kNaN);
        insertFirst(demandPointRenderIndices_, point.uuid, node.renderIndex);
    }

    template <typename Link>
    void addLink(const Link& link, InfrastructureEntity kind)
    {
        const auto start = nodePositions_.constFind(link.node1Uuid);
        const auto end = nodePositions_.constFind(link.node2Uuid);
        if (start == nodePositions_.cend() || end == nodePositions_.cend())
            return;
        const NetworkRenderNode& startNode = snapshot_.nodes.at(*start);
        const NetworkRenderNode& endNode = snapshot_.nodes.at(*end);

        NetworkRenderLink renderLink;
        renderLink.renderIndex = static_cast<int>(snapshot_.links.size()) + 1;
        renderLink.id = link.id;
        renderLink.uuid = link.uuid;
        renderLink.entityType = kind;
        renderLink.node1RenderIndex = startNode.renderIndex;
        renderLink.node2RenderIndex = endNode.renderIndex;
        renderLink.vertices = polyline(startNode.coordinate, link, endNode.coordinate);
        renderLink.vertexElevationsM = interpolatedHeights(renderLink.vertices,
                                                           startNode.elevationM,
                                                           endNode.elevationM);
        snapshot_.links.append(std::move(renderLink));
    }

    void indexPipes()
    {
        pipeIndices_.reserve(network_.pipes.size());
        for (qsizetype i = 0; i < network_.pipes.size(); ++i)
            insertFirst(pipeIndices_, network_.pipes.at(i).uuid, i);
    }

    double nodeHeight(const QUuid& node) const
    {
        const auto position = nodePositions_.constFind(node);
        return position == nodePositions_.cend() ? kNaN
                                                 : snapshot_.nodes.at(*position).elevationM;
    }

    std::optional<std::pair<CoordinateWGS84, double>> pipeAttachment(
        const HydraulicDemandPoint& point) const
    {
        const auto found = pipeIndices_.constFind(point.attachedPipeUuid);
        if (found == pipeIndices_.cend())
            return std::nullopt;
        const HydraulicLinkPipe& pipe = network_.pipes.at(*found);
        const std::optional<CoordinateWGS84> coordinate =
            coordinateAtPipePosition(pipe, point.pipePosition, nodeCoordinates_);
        if (!coordinate)
            return std::nullopt;
        const double h1 = nodeHeight(pipe.node1Uuid);
        const double h2 = nodeHeight(pipe.node2Uuid);
        return std::pair {*coordinate, h1 + (h2 - h1) * point.pipePosition};
    }

    std::optional<std::pair<CoordinateWGS84, double>> junctionAttachment(
        const HydraulicDemandPoint& point) const
    {
        const auto coordinate = nodeCoordinates_.constFind(point.attachedJunctionUuid);
        if (coordinate == nodeCoordinates_.cend())
            return std::nullopt;
        return std::pair {*coordinate, nodeHeight(point.attachedJunctionUuid)};
    }

    void addAttachment(const HydraulicDemandPoint& point)
    {
        std::optional<std::pair<CoordinateWGS84, double>> attachment;
        if (point.attachmentType == HydraulicDemandPointAttachmentType::Pipe)
            attachment = pipeAttachment(point);
        else if (point.attachmentType == HydraulicDemandPointAttachmentType::Junction)
            attachment = junctionAttachment(point);
        if (!attachment)
            return;
        snapshot_.demandPointAttachments.append(NetworkRenderDemandPointAttachment {
            static_cast<quint32>(demandPointRenderIndices_.value(point.uuid)), point.uuid,
            point.coordinate, attachment->first, attachment->second});
    }

    const NetworkHydraulic& network_;
    NetworkRenderSnapshot snapshot_;
    QHash<QUuid, qsizetype> nodePositions_;
    QHash<QUuid, CoordinateWGS84> nodeCoordinates_;
    QHash<QUuid, int> demandPointRenderIndices_;
    QHash<QUuid, qsizetype> pipeIndices_;
};

} // namespace

NetworkRenderSnapshot buildNetworkRenderSnapshot(const NetworkHydraulic& network,
                                                 quint64 geometryRevision, quint64 visualRevision)
{
    return SnapshotBuilder(network).build(geometryRevision, visualRevision);
}
