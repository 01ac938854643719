#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/multi_species_simulation_result.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_simulation_result.h"
#include "model/water_quality_solver_options.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The state of a whole run, of one of its water-quality analyses or of its
// multi-species part.
enum class EpanetRunState : int {
    NotRun = 0,
    Running = 1,
    Completed = 2,
    CompletedWithWarnings = 3,
    Failed = 4,
    Cancelled = 5,
    Skipped = 6,
};

// What a run is given; copied whole into the worker thread.
struct EpanetRunRequest {
    NetworkHydraulic network;
    // Run in this order.
    QList<WaterQualitySolverOptions> qualityRuns;
    std::optional<MultiSpeciesRunOptions> multiSpeciesRun;
};

struct EpanetQualityResult {
    WaterQualitySolverOptions options;
    WaterQualitySimulationResultTimeline timeline;
    QStringList reportLines;
    QString reportText;
    EpanetRunState state = EpanetRunState::NotRun;
};

struct EpanetMultiSpeciesResult {
    MultiSpeciesRunOptions options;
    MultiSpeciesSimulationResultTimeline timeline;
    QStringList reportLines;
    QString reportText;
    EpanetRunState state = EpanetRunState::NotRun;
};

// What a run returns. Written by the worker only; read by the GUI thread
// once the worker has finished.
struct EpanetResultRun {
    HydraulicSimulationResultTimeline hydraulic;
    // One per requested analysis, in request order.
    QList<EpanetQualityResult> qualityResults;
    std::optional<EpanetMultiSpeciesResult> multiSpecies;
    // The first failure of the run, else success.
    HydraulicSimulationStatus status = makeEpanetSuccess();
    // Run-wide, without equivalent duplicates.
    QList<HydraulicSimulationDiagnostic> diagnostics;
    QStringList reportLines;
    QString reportText;
    EpanetRunState state = EpanetRunState::NotRun;
    bool cancelled = false;
};

// What the configured input-text export returns.
struct EpanetResultInp {
    QString inpText;
    HydraulicSimulationStatus status;
    QStringList reportLines;
    // The engine project's, such as a model text shortened to fit its line.
    QList<HydraulicSimulationDiagnostic> diagnostics;
};
