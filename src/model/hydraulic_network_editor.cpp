/*
 * Answers look-ups and measures pipes for the bound network. Entity look-ups go through the UUID
 * index and hand back copies. Node coordinates found the same way feed the geodesic segment
 * lengths, and from these come a pipe's total length, the fraction at which a vertex lies and the
 * stored lengths of the pipes at a node. Only that last step writes to the network.
 */
#include "hydraulic_network_editor.h"

#include "config/geo_geodesic_distance.h"
#include "model/network_entity_access.h"

#include <cmath>

using namespace network_entity_access;

namespace {

// Geodesic length of every segment of node 1, the vertices, node 2; each
// point is prepared once.
QList<double> segmentLengths(const CoordinateWGS84& start,
                             const QList<HydraulicLinkVertex>& vertices,
                             const CoordinateWGS84& end)
{
    // One segment more than there are vertices: a pipe without bends still gives one length, from
    // end node to end node.
    QList<double> lengths;
    lengths.reserve(vertices.size() + 1);
    GeoGeodesicDistance::Point previous = GeoGeodesicDistance::point(start);
    // Each call measures from the point of the call before, so the calls must follow the pipe's
    // order. Start A, vertex B and end C give the lengths AB, BC.
    const auto append = [&](const CoordinateWGS84& coordinate) {
        const GeoGeodesicDistance::Point next = GeoGeodesicDistance::point(coordinate);
        lengths.append(GeoGeodesicDistance::meters(previous, next));
        previous = next;
    };
    for (const HydraulicLinkVertex& vertex : vertices)
        append(vertex.coordinate);
    append(end);
    return lengths;
}

} // namespace

// Keeps a reference, not a copy, so the network must outlive the editor.
HydraulicNetworkEditor::HydraulicNetworkEditor(NetworkHydraulic& network) : network_(network) {}

std::optional<HydraulicNodeJunction> HydraulicNetworkEditor::junction(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).junctions, uuid);
}

std::optional<HydraulicNodeReservoir> HydraulicNetworkEditor::reservoir(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).reservoirs, uuid);
}

std::optional<HydraulicNodeTank> HydraulicNetworkEditor::tank(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).tanks, uuid);
}

std::optional<HydraulicLinkPipe> HydraulicNetworkEditor::pipe(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).pipes, uuid);
}

std::optional<HydraulicLinkPump> HydraulicNetworkEditor::pump(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).pumps, uuid);
}

std::optional<HydraulicLinkValve> HydraulicNetworkEditor::valve(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).valves, uuid);
}

std::optional<HydraulicDemandPoint> HydraulicNetworkEditor::demandPoint(const QUuid& uuid) const
{
    return copyByUuid(index_, std::as_const(network_).demandPoints, uuid);
}

std::optional<CoordinateWGS84> HydraulicNetworkEditor::nodeCoordinate(const QUuid& uuid) const
{
    // Answered before any search, so a record whose own UUID is null is never matched.
    if (uuid.isNull())
        return std::nullopt;
    const NetworkHydraulic& network = network_;
    // A negative position means not found and passes the search on to the next kind.
    if (const qsizetype i = indexOfUuid(index_, network.junctions, uuid); i >= 0)
        return network.junctions.at(i).coordinate;
    if (const qsizetype i = indexOfUuid(index_, network.reservoirs, uuid); i >= 0)
        return network.reservoirs.at(i).coordinate;
    if (const qsizetype i = indexOfUuid(index_, network.tanks, uuid); i >= 0)
        return network.tanks.at(i).coordinate;
    return std::nullopt;
}

bool HydraulicNetworkEditor::hasNode(const QUuid& uuid) const
{
    return nodeCoordinate(uuid).has_value();
}

bool HydraulicNetworkEditor::nodeIsJunction(const QUuid& uuid) const
{
    return containsUuid(index_, std::as_const(network_).junctions, uuid);
}

double HydraulicNetworkEditor::pipeLengthMeters(const QUuid& node1, const QUuid& node2,
                                                const QList<HydraulicLinkVertex>& vertices) const
{
    const std::optional<CoordinateWGS84> start = nodeCoordinate(node1);
    const std::optional<CoordinateWGS84> end = nodeCoordinate(node2);
    // Zero is also the length of a pipe whose points all coincide, so the result alone does not
    // tell that an end is missing.
    if (!start || !end)
        return 0.0;
    return lengthAlong(*start, vertices, *end);
}

// Works on coordinates alone, without a look-up, so it can also measure positions that are not
// stored in the network.
double HydraulicNetworkEditor::lengthAlong(const CoordinateWGS84& start,
                                           const QList<HydraulicLinkVertex>& vertices,
                                           const CoordinateWGS84& end)
{
    double total = 0.0;
    for (double length : segmentLengths(start, vertices, end))
        total += length;
    return total;
}

std::optional<double> HydraulicNetworkEditor::pipeVertexPosition(const HydraulicLinkPipe& pipe,
                                                                 int vertexIndex) const
{
    if (vertexIndex < 0 || vertexIndex >= pipe.vertices.size())
        return std::nullopt;
    const std::optional<CoordinateWGS84> start = nodeCoordinate(pipe.node1Uuid);
    const std::optional<CoordinateWGS84> end = nodeCoordinate(pipe.node2Uuid);
    if (!start || !end)
        return std::nullopt;

    // Segment i ends at vertex i; the last one ends at node 2.
    const QList<double> lengths = segmentLengths(*start, pipe.vertices, *end);
    // With segments of 30, 50 and 20 m, vertex 1 has 80 m before it out of 100 m and lies at 0.8.
    double partial = 0.0;
    double total = 0.0;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        if (i <= vertexIndex)
            partial += lengths.at(i);
        total += lengths.at(i);
    }
    // Coinciding points give a total of zero, which has no fraction. NaN would pass the comparison
    // with zero, hence the separate finite test.
    if (!std::isfinite(total) || total <= 0.0)
        return std::nullopt;
    const double fraction = partial / total;
    if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0)
        return std::nullopt;
    return fraction;
}

// Reads the coordinates stored in the network, so a moved node must have its new coordinate before
// this is called. Pipes are matched by end node, which takes a pass over the whole list. A
// measured length stays as it is.
void HydraulicNetworkEditor::recalculateConnectedPipeLengths(const QUuid& node)
{
    const RecordList<HydraulicLinkPipe>& pipes = std::as_const(network_).pipes;
    for (qsizetype i = 0; i < pipes.size(); ++i) {
        const HydraulicLinkPipe& pipe = pipes.at(i);
        if (pipe.node1Uuid != node && pipe.node2Uuid != node)
            continue;
        // Worked out before the write: the non-const access below may detach a shared list, after
        // which the reference to the pipe may no longer show the stored record. Pipes that do not
        // match cause no detaching.
        const double length = pipeLengthMeters(pipe.node1Uuid, pipe.node2Uuid, pipe.vertices);
        network_.pipes[i].lengthM = length;
    }
}
