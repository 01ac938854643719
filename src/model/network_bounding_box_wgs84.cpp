/*
 * Maintains the box around a network's points and tells when an edit calls for a full rebuild.
 * Growing is cheap, as extend compares one point with the corners, but shrinking cannot be done
 * from the corners alone, because they do not say which point comes next. The two predicates
 * therefore answer cautiously: true means that the box may differ, not that it does. Altitude
 * takes no part in the comparisons that grow the box, yet the corners carry that of the first
 * accepted point, which makes the order in which points are visited matter.
 */
#include "network_bounding_box_wgs84.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

template <typename Entity>
void extendByCoordinates(NetworkBoundingBoxWgs84& box, const RecordList<Entity>& entities)
{
    for (const Entity& entity : entities)
        box.extend(entity.coordinate);
}

template <typename Link>
void extendByVertices(NetworkBoundingBoxWgs84& box, const RecordList<Link>& links)
{
    for (const Link& link : links) {
        for (const HydraulicLinkVertex& vertex : link.vertices)
            box.extend(vertex.coordinate);
    }
}

// The first point a rebuild takes.
std::optional<CoordinateWGS84> firstAccepted(const NetworkHydraulic& network)
{
    // Once a point is held, take returns true and any_of stops, as does the chain of || below, so
    // later points are not visited.
    std::optional<CoordinateWGS84> first;
    const auto take = [&first](const CoordinateWGS84& coordinate) {
        if (!first && NetworkBoundingBoxWgs84::acceptsCoordinate(coordinate))
            first = coordinate;
        return first.has_value();
    };
    const auto inPoints = [&take](const auto& entities) {
        return std::any_of(entities.cbegin(), entities.cend(),
                           [&take](const auto& entity) { return take(entity.coordinate); });
    };
    const auto inVertices = [&take](const auto& links) {
        return std::any_of(links.cbegin(), links.cend(), [&take](const auto& link) {
            return std::any_of(link.vertices.cbegin(), link.vertices.cend(),
                               [&take](const auto& vertex) { return take(vertex.coordinate); });
        });
    };
    // The lists must be searched in the order in which rebuild visits them, or the altitude
    // compared in removalMayChange would come from another point.
    const bool found = inPoints(network.junctions) || inPoints(network.reservoirs)
        || inPoints(network.tanks) || inPoints(network.demandPoints) || inVertices(network.pipes)
        || inVertices(network.pumps) || inVertices(network.valves);
    return found ? first : std::nullopt;
}

} // namespace

bool NetworkBoundingBoxWgs84::acceptsCoordinate(const CoordinateWGS84& coordinate)
{
    // The limits themselves are accepted, so latitude 90 and longitude -180 count.
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude)
        && coordinate.latitude >= -90.0 && coordinate.latitude <= 90.0
        && coordinate.longitude >= -180.0 && coordinate.longitude <= 180.0;
}

bool NetworkBoundingBoxWgs84::extend(const CoordinateWGS84& coordinate)
{
    if (!acceptsCoordinate(coordinate))
        return false;
    // Both corners start as this point, so a box of one point has no extent and is still valid.
    if (!valid_) {
        minimum_ = coordinate;
        maximum_ = coordinate;
        valid_ = true;
        return true;
    }
    bool changed = false;
    // The comparison is strict, so a point exactly on an edge does not count as a change.
    const auto lower = [&changed](double& corner, double value) {
        if (value < corner) {
            corner = value;
            changed = true;
        }
    };
    const auto raise = [&changed](double& corner, double value) {
        if (value > corner) {
            corner = value;
            changed = true;
        }
    };
    lower(minimum_.latitude, coordinate.latitude);
    lower(minimum_.longitude, coordinate.longitude);
    raise(maximum_.latitude, coordinate.latitude);
    raise(maximum_.longitude, coordinate.longitude);
    return changed;
}

// Starting from an empty box lets it shrink. The first accepted point also sets the altitude of
// both corners, so a change of order here has to be made in firstAccepted too.
void NetworkBoundingBoxWgs84::rebuild(const NetworkHydraulic& network)
{
    *this = NetworkBoundingBoxWgs84();
    extendByCoordinates(*this, network.junctions);
    extendByCoordinates(*this, network.reservoirs);
    extendByCoordinates(*this, network.tanks);
    extendByCoordinates(*this, network.demandPoints);
    extendByVertices(*this, network.pipes);
    extendByVertices(*this, network.pumps);
    extendByVertices(*this, network.valves);
}

bool NetworkBoundingBoxWgs84::moveMayShrink(const CoordinateWGS84& previous,
                                            const CoordinateWGS84& current) const
{
    // A previous point that was not accepted never shaped the box, so moving it cannot pull an
    // edge inward.
    if (!valid_ || !acceptsCoordinate(previous))
        return false;
    // Exact comparison works because the corners are copied from points and not calculated.
    const bool onSouth = previous.latitude == minimum_.latitude;
    const bool onWest = previous.longitude == minimum_.longitude;
    const bool onNorth = previous.latitude == maximum_.latitude;
    const bool onEast = previous.longitude == maximum_.longitude;
    // Moving to a coordinate that is not accepted takes the point out of the box, so any edge it
    // lay on may move.
    if (!acceptsCoordinate(current))
        return onSouth || onWest || onNorth || onEast;
    // Only a move inward from an edge counts. With the southern edge at 50, a point going from 50
    // to 50.2 gives true, even if another point still lies at 50; going to 49.9 gives false on
    // that edge, since extend can follow it.
    return (onSouth && current.latitude > previous.latitude)
        || (onWest && current.longitude > previous.longitude)
        || (onNorth && current.latitude < previous.latitude)
        || (onEast && current.longitude < previous.longitude);
}

bool NetworkBoundingBoxWgs84::removalMayChange(const NetworkBoundingBoxWgs84& removed,
                                               const NetworkHydraulic& network) const
{
    if (!removed.valid_)
        return false;
    if (!valid_)
        return true;
    // One shared edge is enough, although a remaining point may hold that edge as well.
    const bool onEdge = removed.minimum_.latitude == minimum_.latitude
        || removed.minimum_.longitude == minimum_.longitude
        || removed.maximum_.latitude == maximum_.latitude
        || removed.maximum_.longitude == maximum_.longitude;
    if (onEdge)
        return true;
    // The network passed in must already be without the removed points, or the first point found
    // could be one that is gone. If no accepted point is left, a rebuild would empty the box, so
    // the answer is true.
    const std::optional<CoordinateWGS84> first = firstAccepted(network);
    return !first || first->altitude != minimum_.altitude || first->altitude != maximum_.altitude;
}
