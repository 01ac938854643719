#include "network_bounding_box_wgs84.h"

#include <cmath>

namespace {

template <typename Entity>
void extendByCoordinates(NetworkBoundingBoxWgs84& box, const QList<Entity>& entities)
{
    for (const Entity& entity : entities)
        box.extend(entity.coordinate);
}

template <typename Link>
void extendByVertices(NetworkBoundingBoxWgs84& box, const QList<Link>& links)
{
    for (const Link& link : links) {
        for (const HydraulicLinkVertex& vertex : link.vertices)
            box.extend(vertex.coordinate);
    }
}

} // namespace

bool NetworkBoundingBoxWgs84::acceptsCoordinate(const CoordinateWGS84& coordinate)
{
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude)
        && coordinate.latitude >= -90.0 && coordinate.latitude <= 90.0
        && coordinate.longitude >= -180.0 && coordinate.longitude <= 180.0;
}

bool NetworkBoundingBoxWgs84::extend(const CoordinateWGS84& coordinate)
{
    if (!acceptsCoordinate(coordinate))
        return false;
    if (!valid_) {
        minimum_ = coordinate;
        maximum_ = coordinate;
        valid_ = true;
        return true;
    }
    bool changed = false;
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
    if (!valid_ || !acceptsCoordinate(previous))
        return false;
    const bool onSouth = previous.latitude == minimum_.latitude;
    const bool onWest = previous.longitude == minimum_.longitude;
    const bool onNorth = previous.latitude == maximum_.latitude;
    const bool onEast = previous.longitude == maximum_.longitude;
    if (!acceptsCoordinate(current))
        return onSouth || onWest || onNorth || onEast;
    return (onSouth && current.latitude > previous.latitude)
        || (onWest && current.longitude > previous.longitude)
        || (onNorth && current.latitude < previous.latitude)
        || (onEast && current.longitude < previous.longitude);
}
