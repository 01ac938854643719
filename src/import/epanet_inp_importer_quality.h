#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class EpanetProject;

// Helpers of the water-quality step.
namespace epanet_inp_import {

class InpSourceText;

// Factor from a chemical's concentration units to mg/L: 1 for mg/L, 0.001 for
// ug/L (ignoring case); nothing for other units.
std::optional<double> concentrationScaleOfUnits(const QString& units);

// The engine index of a node by its ID.
HydraulicSimulationStatus resolveNodeIndex(const EpanetProject& project, const QString& id,
                                           HydraulicSimulationStatusEnums::EntityType entityType,
                                           const QString& message, int& index);

// Reaction orders, coefficients and overrides of a chemical analysis, with
// the global values taken from the file's [REACTIONS] lines.
HydraulicSimulationStatus importQualityReactions(EpanetProject& project, const InpSourceText& text,
                                                 NetworkHydraulic& network,
                                                 double concentrationScale, int sourceFlowUnits);

// Adds the IDs of the pipes that one BULK or WALL line names.
void collectPipeReactionOverrideIds(const NetworkHydraulic& network, const QList<QString>& tokens,
                                    QSet<QString>& ids);

} // namespace epanet_inp_import
