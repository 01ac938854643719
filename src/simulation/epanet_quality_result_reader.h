#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_simulation_result.h"
#include "model/water_quality_solver_options.h"
#include "simulation/epanet_network_builder.h"

class EpanetProject;

// Reads the engine's water-quality state at the current time into one result:
// the quality of every node and link in the member the analysis type selects,
// the source mass inflow of nodes with a source, and the mass balance ratio.
// Holds references only; the project, network and registry must outlive it.
class EpanetQualityResultReader {
public:
    EpanetQualityResultReader(const EpanetProject& project, const NetworkHydraulic& network,
                              const EpanetIndexRegistry& indices,
                              WaterQualityAnalysisType analysis);

    // Stops at the first failure; what was read before it stays in the
    // result. The outcome is also the result's status.
    HydraulicSimulationStatus read(WaterQualitySimulationResult& result) const;

    HydraulicSimulationStatus readNodesJunctions(WaterQualitySimulationResult& result) const;
    HydraulicSimulationStatus readNodesReservoirs(WaterQualitySimulationResult& result) const;
    HydraulicSimulationStatus readNodesTanks(WaterQualitySimulationResult& result) const;
    HydraulicSimulationStatus readLinksPipes(WaterQualitySimulationResult& result) const;
    HydraulicSimulationStatus readLinksPumps(WaterQualitySimulationResult& result) const;
    HydraulicSimulationStatus readLinksValves(WaterQualitySimulationResult& result) const;
    HydraulicSimulationStatus readStatistics(WaterQualitySimulationResult& result) const;

private:
    const EpanetProject& project_;
    const NetworkHydraulic& network_;
    const EpanetIndexRegistry& indices_;
    WaterQualityAnalysisType analysis_;
};
