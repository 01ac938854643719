#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>
#include <QString>

#include <functional>

#include <optional>

namespace EpanetNetworkValidatorParts {

// Every value of the network options, report limits, patterns, curves, map
// records, enabled nodes and links, simple controls and rules that is not a
// finite number or breaks a sign, range or engine restriction. A stop
// request is polled between nodes, links, controls and rules.
QList<HydraulicSimulationStatus> validateNumerics(const NetworkHydraulic& network,
                                                  const std::function<bool()>& stopRequest = {});

// A configured report limit must be finite; an unset one is not looked at.
void collectReportThresholdFailures(QList<HydraulicSimulationStatus>& failures,
                                    const std::optional<double>& threshold,
                                    const QString& fieldPath,
                                    const NetworkHydraulic& network);

} // namespace EpanetNetworkValidatorParts
