#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/epanet_network_builder.h"
#include "simulation/epanet_network_preparer.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_report_collector.h"

#include <functional>

// What one run or one input-file export works on: the prepared copy of the
// network, the report collector, the engine project and the registry between
// UUIDs and engine indices. The engine keeps the collector's address, so the
// bundle is neither copied nor moved.
class EpanetPreparedProject {
public:
    explicit EpanetPreparedProject(EpanetReferenceDateClock clock = {});
    EpanetPreparedProject(const EpanetPreparedProject&) = delete;
    EpanetPreparedProject& operator=(const EpanetPreparedProject&) = delete;

    // Prepares the network, records preparation failures and advisories as
    // diagnostics, then creates, initialises and builds the engine project.
    // Returns the first failure. Called once. A stop request, polled between
    // the steps and between the entities of the build, ends it early; the
    // caller that asked to stop must not use the project then.
    HydraulicSimulationStatus prepare(const NetworkHydraulic& source,
                                      const std::function<bool()>& stopRequest = {});

    EpanetProject& project() { return project_; }
    const EpanetProject& project() const { return project_; }
    NetworkHydraulic& network() { return network_; }
    const NetworkHydraulic& network() const { return network_; }
    EpanetIndexRegistry& indices() { return indices_; }
    const EpanetIndexRegistry& indices() const { return indices_; }
    EpanetReportCollector& reportCollector() { return reportCollector_; }
    const EpanetReportCollector& reportCollector() const { return reportCollector_; }

private:
    NetworkHydraulic network_;
    // Declared before the project so that it outlives the engine project
    // that holds its address.
    EpanetReportCollector reportCollector_;
    EpanetProject project_;
    EpanetIndexRegistry indices_;
    EpanetReferenceDateClock clock_;
};
