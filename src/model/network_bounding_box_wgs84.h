#pragma once

#include "config/coordinate_wgs84.h"
#include "model/network_hydraulic.h"

// South-west and north-east corners of the network. Only longitude and
// latitude of the corners are maintained; the first point taken is copied
// whole into both.
class NetworkBoundingBoxWgs84 {
public:
    // Finite, latitude within -90..90 and longitude within -180..180.
    static bool acceptsCoordinate(const CoordinateWGS84& coordinate);

    bool valid() const { return valid_; }
    const CoordinateWGS84& minimum() const { return minimum_; }
    const CoordinateWGS84& maximum() const { return maximum_; }

    // Grows the box by one point; true when a corner changed. Coordinates
    // that are not accepted leave the box as it is.
    bool extend(const CoordinateWGS84& coordinate);
    // Every node, demand point and link vertex of the network.
    void rebuild(const NetworkHydraulic& network);
    // Whether a point that moved from previous to current may have pulled
    // the box inward, so that only a rebuild gives the true box.
    bool moveMayShrink(const CoordinateWGS84& previous, const CoordinateWGS84& current) const;
    // Whether a rebuild after the points within `removed` (the box of what
    // left the network) went could give another box: a removed point lay on
    // an edge, or the network no longer starts with a point of the altitude
    // the corners carry.
    bool removalMayChange(const NetworkBoundingBoxWgs84& removed,
                          const NetworkHydraulic& network) const;

private:
    CoordinateWGS84 minimum_;
    CoordinateWGS84 maximum_;
    bool valid_ = false;
};
