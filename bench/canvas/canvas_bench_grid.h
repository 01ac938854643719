#pragma once

#include "model/network_hydraulic.h"

#include <QSize>
#include <QUuid>

#include <algorithm>
#include <cmath>

// The canvas benchmarks' grids: junctions about 50 m apart, seen in a
// desktop-sized view.
inline constexpr double kStepDegrees = 50.0 / 111320.0;
inline const QSize kViewport(1280, 800);

// About `entities` entities around (8°, 47°): a square grid of junctions
// 50 m apart, each joined to its right neighbour by a pipe with one bend,
// and one demand point per pipe attached half way along it.
inline NetworkHydraulic gridNetwork(int entities)
{
    const int side = std::max(2, int(std::ceil(std::sqrt(entities / 3.0))));
    NetworkHydraulic network;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            HydraulicNodeJunction junction;
            junction.id = QStringLiteral("J%1").arg(network.junctions.size() + 1);
            junction.uuid = QUuid::createUuid();
            junction.coordinate = {8.0 + c * kStepDegrees, 47.0 + r * kStepDegrees, {}};
            if (c > 0) {
                HydraulicLinkPipe pipe;
                pipe.id = QStringLiteral("P%1").arg(network.pipes.size() + 1);
                pipe.uuid = QUuid::createUuid();
                pipe.node1Uuid = network.junctions.last().uuid;
                pipe.node2Uuid = junction.uuid;
                pipe.vertices = {HydraulicLinkVertex{
                    {8.0 + (c - 0.5) * kStepDegrees, 47.0 + (r + 0.1) * kStepDegrees, {}}}};
                network.pipes.append(pipe);
                HydraulicDemandPoint point;
                point.id = QStringLiteral("D%1").arg(network.demandPoints.size() + 1);
                point.uuid = QUuid::createUuid();
                point.coordinate = {8.0 + (c - 0.5) * kStepDegrees,
                                    47.0 + (r + 0.3) * kStepDegrees, {}};
                point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
                point.attachedPipeUuid = pipe.uuid;
                point.pipePosition = 0.5;
                network.demandPoints.append(point);
            }
            network.junctions.append(junction);
        }
    }
    return network;
}

inline int entityCount(const NetworkHydraulic& network)
{
    return int(network.junctions.size() + network.pipes.size() + network.demandPoints.size());
}
