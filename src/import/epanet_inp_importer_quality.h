#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/throwing_hash.h"

#include <QList>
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

// The pipes and tanks that [REACTIONS] BULK, WALL and TANK lines name, for
// the lines of one file: a line that names one entity costs one look-up.
class ReactionOverrideTargets {
public:
    explicit ReactionOverrideTargets(const NetworkHydraulic& network);
    // Adds the IDs of the pipes that one BULK or WALL line names.
    void collectPipes(const QList<QString>& tokens, ThrowingSet<QString>& ids);
    // Adds the IDs of the tanks that one TANK line names.
    void collectTanks(const QList<QString>& tokens, ThrowingSet<QString>& ids);

private:
    const NetworkHydraulic& network_;
    // Built at the first line that names one entity.
    std::optional<ThrowingSet<QString>> pipeIds_;
    std::optional<ThrowingSet<QString>> tankIds_;
};

} // namespace epanet_inp_import
