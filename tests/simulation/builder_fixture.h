#pragma once

#include "model/network_hydraulic.h"
#include "simulation/epanet_network_builder.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_report_collector.h"

#include <QString>

// A created and initialised engine project with a builder over it, for tests
// that build networks without the preparation in front.
struct BuilderFixture {
    BuilderFixture();

    HydraulicSimulationStatus build(const NetworkHydraulic& network);
    QStringList diagnosticMessages() const;

    EpanetReportCollector collector;
    EpanetProject project;
    EpanetIndexRegistry registry;
    EpanetNetworkBuilder builder{project, registry};
};

// The validator fixture's network, adjusted to what the builder accepts.
NetworkHydraulic buildableNetwork();

QString engineNodeId(const EpanetProject& project, int index);
QString engineLinkId(const EpanetProject& project, int index);
