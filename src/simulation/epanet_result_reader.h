#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/epanet_network_builder.h"
#include "simulation/adapter/epanet_project.h"

// Reads the engine's hydraulic state at the current time into one result:
// every junction, reservoir, tank, pipe, pump and valve of the prepared
// network in list order, the convergence statistics and the forecast of the
// event that ends the step. Only reads; appends no diagnostic of its own.
class EpanetResultReader {
public:
    EpanetResultReader(const EpanetProject& project, const NetworkHydraulic& network,
                       const EpanetIndexRegistry& indices);

    // Stops at the first failing part; what was read before stays. The
    // outcome is also the result's status. The caller sets the time.
    HydraulicSimulationStatus read(HydraulicSimulationResult& result) const;

    HydraulicSimulationStatus readNodesJunctions(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readNodesReservoirs(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readNodesTanks(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readLinksPipes(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readLinksPumps(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readLinksValves(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readStatistics(HydraulicSimulationResult& result) const;
    HydraulicSimulationStatus readNextEvent(HydraulicSimulationResult& result) const;

private:
    // Per entity kind, in list order: the engine index of each entity (0 for
    // one the engine lacks) and a record holding only its id and UUID. Both
    // are made once; every time read copies the records and fills them in.
    template <typename Record>
    struct Layout {
        QList<int> indices;
        QList<Record> records;
    };

    const EpanetProject& project_;
    const NetworkHydraulic& network_;
    const EpanetIndexRegistry& indices_;
    Layout<HydraulicSimulationResultNodeJunction> junctions_;
    Layout<HydraulicSimulationResultNodeReservoir> reservoirs_;
    Layout<HydraulicSimulationResultNodeTank> tanks_;
    Layout<HydraulicSimulationResultLinkPipe> pipes_;
    Layout<HydraulicSimulationResultLinkPump> pumps_;
    Layout<HydraulicSimulationResultLinkValve> valves_;
};
