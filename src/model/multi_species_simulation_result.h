#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// What a multi-species run is asked for: the species whose results are read
// back; an empty list selects every species.
struct MultiSpeciesRunOptions {
    QList<QUuid> outputSpeciesUuids;
};

struct MultiSpeciesResultValue {
    QUuid speciesUuid;
    // In the model's canonical concentration units.
    double value = 0.0;
};

struct MultiSpeciesSimulationResultEntity {
    QString id;
    QUuid uuid;
    QList<MultiSpeciesResultValue> values;
};

using MultiSpeciesSimulationResultNodeJunction = MultiSpeciesSimulationResultEntity;
using MultiSpeciesSimulationResultNodeReservoir = MultiSpeciesSimulationResultEntity;
using MultiSpeciesSimulationResultNodeTank = MultiSpeciesSimulationResultEntity;
using MultiSpeciesSimulationResultLinkPipe = MultiSpeciesSimulationResultEntity;
using MultiSpeciesSimulationResultLinkPump = MultiSpeciesSimulationResultEntity;
using MultiSpeciesSimulationResultLinkValve = MultiSpeciesSimulationResultEntity;

// Mass-balance ratio of one species over the whole run.
struct MultiSpeciesMassBalanceRatio {
    QUuid speciesUuid;
    double ratio = 0.0;
};

// One reporting time of a multi-species run.
struct MultiSpeciesSimulationResult {
    double timeSeconds = 0.0;
    HydraulicSimulationStatus status;
    QList<MultiSpeciesSimulationResultNodeJunction> nodesJunctions;
    QList<MultiSpeciesSimulationResultNodeReservoir> nodesReservoirs;
    QList<MultiSpeciesSimulationResultNodeTank> nodesTanks;
    QList<MultiSpeciesSimulationResultLinkPipe> linksPipes;
    QList<MultiSpeciesSimulationResultLinkPump> linksPumps;
    QList<MultiSpeciesSimulationResultLinkValve> linksValves;
    QList<MultiSpeciesMassBalanceRatio> massBalanceRatios;
};

enum class MultiSpeciesSimulationResultValidity : int {
    None = 0,
    Complete = 1,
    Partial = 2,
    NoResults = 3,
};

struct MultiSpeciesSimulationResultTimeline {
    HydraulicSimulationStatus status;
    MultiSpeciesSimulationResultValidity validity = MultiSpeciesSimulationResultValidity::None;
    QList<HydraulicSimulationDiagnostic> diagnostics;
    QDateTime timestamp;
    QList<MultiSpeciesSimulationResult> results;
};
