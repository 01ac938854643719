/*
 * Splits a pipe at one of its vertices into two pipes that meet at an existing node, and joins two
 * such pipes back into one. Both methods run all their checks before the first write, so a refused
 * call returns a null UUID or false with the pipes and demand points as they were. The pipe list
 * changes first, then the UUID index is invalidated, and last the demand points are moved to
 * positions on the new geometry. The first half keeps the UUID of the whole pipe in both
 * directions, so only points on the second half change their pipe reference.
 */
#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"
#include "model/uuid_v7.h"

#include <cmath>

using namespace network_entity_access;

namespace {

// Two positions along a pipe within this distance are the same position.
constexpr double kPositionTolerance = 1e-12;

// Index of the last pipe with the first UUID and of the last pipe with the
// second UUID that does not also match the first, found in one pass.
std::pair<qsizetype, qsizetype> lastIndicesOf(const RecordList<HydraulicLinkPipe>& pipes,
                                              const QUuid& first, const QUuid& second)
{
    qsizetype firstIndex = -1;
    qsizetype secondIndex = -1;
    for (qsizetype i = 0; i < pipes.size(); ++i) {
        // With equal UUIDs the second index stays -1, which makes undoPipeSplit refuse to join a
        // pipe with itself.
        if (pipes.at(i).uuid == first)
            firstIndex = i;
        else if (pipes.at(i).uuid == second)
            secondIndex = i;
    }
    return {firstIndex, secondIndex};
}

} // namespace

QUuid HydraulicNetworkEditor::splitPipeAtVertex(const QUuid& pipe, int vertexIndex,
                                                const QUuid& node)
{
    if (!hasNode(node))
        return {};
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).pipes, pipe);
    if (index < 0)
        return {};
    const HydraulicLinkPipe original = network_.pipes.at(index);
    if (vertexIndex < 0 || vertexIndex >= original.vertices.size())
        return {};
    const std::optional<double> cut = pipeVertexPosition(original, vertexIndex);
    if (!cut)
        return {};
    // The cut is on the same 0..1 scale as pipePosition, so the two are compared directly below.
    const double s = *cut;

    HydraulicLinkPipe first = original;
    first.node2Uuid = node;
    // The cut vertex goes into neither half because the node takes its place: of five vertices cut
    // at index 2, the first half keeps 0 and 1 and the second 3 and 4. Cutting at the last vertex
    // leaves the second list empty.
    first.vertices = original.vertices.first(vertexIndex);
    first.lengthM = pipeLengthMeters(first.node1Uuid, first.node2Uuid, first.vertices);

    HydraulicLinkPipe second = original;
    second.uuid = createUuidV7();
    second.id = nextLinkId(QStringLiteral("P"));
    second.node1Uuid = node;
    second.vertices = original.vertices.sliced(vertexIndex + 1);
    second.lengthM = pipeLengthMeters(second.node1Uuid, second.node2Uuid, second.vertices);

    first.measuredLengthM.reset();
    second.measuredLengthM.reset();
    const double computedTotal = first.lengthM + second.lengthM;
    if (original.measuredLengthM && computedTotal > 0.0) {
        // A measured length is shared in proportion to the computed lengths: 120 m over computed
        // halves of 30 m and 70 m gives 36 m and 84 m. The second half takes the remainder, so
        // that the two add up to the measured total.
        first.measuredLengthM = *original.measuredLengthM * first.lengthM / computedTotal;
        second.measuredLengthM = *original.measuredLengthM - *first.measuredLengthM;
    }

    network_.pipes[index] = first;
    network_.pipes.insert(index + 1, second);
    // The insertion shifts every pipe behind it, so positions looked up earlier no longer hold.
    index_.of(network_.pipes).invalidate();

    const bool cutAtJunction = nodeIsJunction(node);
    RecordList<HydraulicDemandPoint>& points = network_.demandPoints;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!isAttachedToPipe(std::as_const(points).at(i), pipe))
            continue;
        HydraulicDemandPoint& point = points[i];
        const double p = point.pipePosition;
        // Points at the cut are handled first, so that rounding cannot push them onto one half or
        // the other.
        if (std::abs(p - s) <= kPositionTolerance) {
            // Only a junction can take a demand point; at a reservoir or tank
            // the point stays at the end of the first half.
            if (usesAssignedJunction(point) || !cutAtJunction) {
                // The node is the end of the first half, hence position 1. A point with an
                // assigned junction stays on the pipe even when the node is a junction.
                point.pipePosition = 1.0;
                assignDemandPointToNearestPipeJunction(point, first);
            } else {
                resetAttachment(point);
                point.attachmentType = HydraulicDemandPointAttachmentType::Junction;
                point.attachedJunctionUuid = node;
            }
        } else if (p < s && s > 0.0) {
            // With the cut at 0.4, a point at 0.1 lands at 0.25 of the first half. The test on s
            // keeps the division from a zero denominator.
            point.pipePosition = p / s;
            assignDemandPointToNearestPipeJunction(point, first);
        } else if (p > s && s < 1.0) {
            point.attachedPipeUuid = second.uuid;
            // With the cut at 0.4, a point at 0.7 lands at 0.3 / 0.6 = 0.5 of the second half.
            point.pipePosition = (p - s) / (1.0 - s);
            assignDemandPointToNearestPipeJunction(point, second);
        }
    }
    return second.uuid;
}

bool HydraulicNetworkEditor::undoPipeSplit(const QUuid& firstPipe, const QUuid& secondPipe,
                                           const QUuid& node)
{
    const auto [firstIndex, secondIndex] =
        lastIndicesOf(std::as_const(network_).pipes, firstPipe, secondPipe);
    if (firstIndex < 0 || secondIndex < 0)
        return false;
    // The node must still be in the network when this is called, since its coordinate becomes the
    // vertex between the two vertex lists.
    const std::optional<CoordinateWGS84> nodeAt = nodeCoordinate(node);
    if (!nodeAt)
        return false;
    const HydraulicLinkPipe first = network_.pipes.at(firstIndex);
    const HydraulicLinkPipe second = network_.pipes.at(secondIndex);
    // Direction matters: the first pipe must end at the node and the second must start there.
    if (first.node2Uuid != node || second.node1Uuid != node)
        return false;
    const double total = first.lengthM + second.lengthM;
    // The total is the divisor of the fraction below, so a zero, infinite or NaN length is refused
    // before anything changes.
    if (!std::isfinite(total) || total <= 0.0)
        return false;

    HydraulicLinkPipe joined = first;
    joined.node2Uuid = second.node2Uuid;
    joined.vertices = first.vertices;
    joined.vertices.append(HydraulicLinkVertex {*nodeAt});
    joined.vertices.append(second.vertices);
    joined.measuredLengthM.reset();
    // A sum is kept only when both halves were measured; one half alone would understate the
    // joined pipe.
    if (first.measuredLengthM && second.measuredLengthM)
        joined.measuredLengthM = *first.measuredLengthM + *second.measuredLengthM;
    joined.lengthM = pipeLengthMeters(joined.node1Uuid, joined.node2Uuid, joined.vertices);

    network_.pipes.removeAt(secondIndex);
    index_.of(network_.pipes).invalidate();
    // The first pipe is looked up again because removing the second shifts it when the second
    // stood earlier in the list.
    network_.pipes[indexOfUuid(index_, std::as_const(network_).pipes, firstPipe)] = joined;

    // The fraction uses the old half lengths, not the recomputed joined length. Halves of 30 m and
    // 70 m give 0.3; the middle of the first half then becomes 0.15 and the middle of the second
    // 0.3 + 0.7 * 0.5 = 0.65.
    const double f = first.lengthM / total;
    RecordList<HydraulicDemandPoint>& points = network_.demandPoints;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const HydraulicDemandPoint& current = std::as_const(points).at(i);
        const bool onNode = current.attachmentType == HydraulicDemandPointAttachmentType::Junction
            && current.attachedJunctionUuid == node;
        // Every point attached to the node moves onto the joined pipe, whether or not a split had
        // put it there.
        if (onNode) {
            HydraulicDemandPoint& point = points[i];
            resetAttachment(point);
            attachToPipe(point, joined.uuid, f);
        } else if (isAttachedToPipe(current, firstPipe)) {
            HydraulicDemandPoint& point = points[i];
            point.pipePosition *= f;
            assignDemandPointToNearestPipeJunction(point, joined);
        } else if (isAttachedToPipe(current, secondPipe)) {
            HydraulicDemandPoint& point = points[i];
            point.attachedPipeUuid = joined.uuid;
            point.pipePosition = f + (1.0 - f) * point.pipePosition;
            assignDemandPointToNearestPipeJunction(point, joined);
        }
    }
    return true;
}
