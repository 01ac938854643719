#pragma once

#include "equator_coordinates.h"
#include "model/hydraulic_network_editor.h"

#include <numbers>
#include <stdexcept>

// Helpers for editor tests. Geometry lies on the equator, where a geodesic
// of dlon degrees is exactly a * dlon * pi / 180 metres long.
namespace editor_test {

using equator_test::at;
using equator_test::kMetresPerDegreeOnEquator;

inline QList<CoordinateWGS84> along(std::initializer_list<double> longitudes)
{
    QList<CoordinateWGS84> points;
    for (double longitude : longitudes)
        points.append(at(longitude));
    return points;
}

// A network with an editor bound to it.
struct EditedNetwork {
    NetworkHydraulic network;
    HydraulicNetworkEditor editor {network};

    EditedNetwork() = default;
    EditedNetwork(const EditedNetwork&) = delete;
    EditedNetwork& operator=(const EditedNetwork&) = delete;

    const HydraulicDemandPoint& point(const QUuid& uuid) const
    {
        for (const HydraulicDemandPoint& candidate : network.demandPoints) {
            if (candidate.uuid == uuid)
                return candidate;
        }
        throw std::logic_error("no such demand point");
    }

    const HydraulicLinkPipe& pipeAt(qsizetype index) const { return network.pipes.at(index); }

    QUuid pointOnPipe(const QUuid& pipe, double position,
                      HydraulicDemandPointPipeAllocationMode mode =
                          HydraulicDemandPointPipeAllocationMode::SplitByPipePosition)
    {
        const QUuid uuid = editor.addDemandPoint(at(0.0, 0.001));
        editor.attachDemandPointToPipe(uuid, pipe, position);
        editor.setDemandPointPipeAllocationMode(uuid, mode);
        return uuid;
    }
};

} // namespace editor_test
