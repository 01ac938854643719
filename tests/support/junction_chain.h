#pragma once

#include "equator_coordinates.h"
#include "model/network_hydraulic.h"

#include <QString>
#include <QUuid>

// A network named "Chain": a reservoir R feeding junctions J1 to Jn
// 0.0001 degrees apart eastward along the equator, each joined to the one
// before by a pipe of its number.
inline NetworkHydraulic junctionChain(int junctions)
{
    NetworkHydraulic network;
    network.name = QStringLiteral("Chain");
    HydraulicNodeReservoir reservoir;
    reservoir.id = QStringLiteral("R");
    reservoir.uuid = QUuid::createUuid();
    reservoir.coordinate = equator_test::at(0.0);
    network.reservoirs.append(reservoir);
    QUuid previous = reservoir.uuid;
    for (int i = 1; i <= junctions; ++i) {
        HydraulicNodeJunction junction;
        junction.id = QStringLiteral("J%1").arg(i);
        junction.uuid = QUuid::createUuid();
        junction.coordinate = equator_test::at(i * 1e-4);
        network.junctions.append(junction);
        HydraulicLinkPipe pipe;
        pipe.id = QStringLiteral("P%1").arg(i);
        pipe.uuid = QUuid::createUuid();
        pipe.node1Uuid = previous;
        pipe.node2Uuid = junction.uuid;
        network.pipes.append(pipe);
        previous = junction.uuid;
    }
    return network;
}
