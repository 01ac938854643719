#pragma once

#include "model/hydraulic_data.h"
#include "model/network_hydraulic.h"

#include <QUuid>

// A chain of junctions joined by pipes, built directly so that setting it up
// costs nothing worth measuring.
inline NetworkHydraulic chainNetwork(int pipeCount)
{
    NetworkHydraulic network;
    network.junctions.reserve(pipeCount + 1);
    for (int i = 0; i <= pipeCount; ++i) {
        HydraulicNodeJunction junction;
        junction.id = QStringLiteral("J%1").arg(i + 1);
        junction.uuid = QUuid::createUuid();
        junction.coordinate = CoordinateWGS84 {8.0 + i * 1e-4, 47.0, std::nullopt};
        network.junctions.append(junction);
    }
    network.pipes.reserve(pipeCount);
    for (int i = 0; i < pipeCount; ++i) {
        HydraulicLinkPipe pipe;
        pipe.id = QStringLiteral("P%1").arg(i + 1);
        pipe.uuid = QUuid::createUuid();
        pipe.node1Uuid = network.junctions.at(i).uuid;
        pipe.node2Uuid = network.junctions.at(i + 1).uuid;
        network.pipes.append(pipe);
    }
    return network;
}

// Half junctions on a chain, half the pipes joining them, with one result
// that gives every junction a pressure and every pipe a flow.
inline void loadChainWithResult(HydraulicData& data, int entities)
{
    const int pipeCount = entities / 2;
    const NetworkHydraulic network = chainNetwork(pipeCount);
    HydraulicSimulationResult result;
    result.junctions.reserve(pipeCount + 1);
    for (int i = 0; i <= pipeCount; ++i) {
        HydraulicSimulationResultNodeJunction value;
        value.uuid = network.junctions.at(i).uuid;
        value.pressureM = 20.0 + i % 40;
        result.junctions.append(value);
    }
    result.pipes.reserve(pipeCount);
    for (int i = 0; i < pipeCount; ++i) {
        HydraulicSimulationResultLinkPipe value;
        value.uuid = network.pipes.at(i).uuid;
        value.flowM3PerH = (i % 2 ? 1.0 : -1.0) * (i % 50);
        result.pipes.append(value);
    }
    data.replaceNetworkHydraulic(network, {});
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    timeline.results = {result};
    data.setSimulationResultTimeline(timeline);
}
