#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>

#include <span>

class EpanetProject;
class EpanetReportCollector;

// Makes a freshly created engine project ready for building by calls: report
// lines go to the collector, flows are m3/h and heads metres, and the title,
// times, statistic, demand model and hydraulic and energy options come from
// the network. Stops at the first failure.
HydraulicSimulationStatus initializeEpanetProject(const EpanetProject& project,
                                                  const NetworkHydraulic& network,
                                                  EpanetReportCollector& collector);

struct EpanetOptionSetting {
    int code;
    const char* name;
    double value;
};

// The hydraulic and energy options the engine receives from the network, in
// the order it receives them.
QList<EpanetOptionSetting> epanetOptionSettings(const NetworkHydraulic& network);

struct EpanetTimeParameter {
    int code;
    const char* name;
    quint64 NetworkHydraulic::*field;
};

// The time parameters the engine receives from the network, in the order it
// receives them.
std::span<const EpanetTimeParameter> epanetTimeParameters();
