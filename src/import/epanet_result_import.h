#pragma once

#include "import/epanet_inp_source_units.h"
#include "model/hydraulic_simulation_status.h"
#include "model/multi_species_simulation_result.h"
#include "model/network_hydraulic.h"
#include "model/throwing_hash.h"
#include "model/water_quality_solver_options.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// A point in the source file's own map units, untransformed (x east, y north).
struct EpanetImportSourcePoint {
    double x = 0.0;
    double y = 0.0;
};

struct EpanetImportSourceMapLabel {
    double x = 0.0;
    double y = 0.0;
    QString text;
    // As written in the file; empty when the label has no anchor.
    QString anchorNodeId;
};

// Map units declared by the UNITS line of [BACKDROP].
enum class EpanetImportMapUnits : qint32 {
    None = 0,
    Meters = 1,
    Feet = 2,
    Degrees = 3,
    Arbitrary = 4,
};

// What one input-file import produces. Moved to its caller, never copied.
// Consumers ignore network when status is not ok.
struct EpanetResultImport {
    EpanetResultImport() = default;
    EpanetResultImport(EpanetResultImport&&) = default;
    EpanetResultImport& operator=(EpanetResultImport&&) = default;
    EpanetResultImport(const EpanetResultImport&) = delete;
    EpanetResultImport& operator=(const EpanetResultImport&) = delete;

    NetworkHydraulic network;
    // Empty, or the one analysis the file configures.
    QList<WaterQualitySolverOptions> qualityAnalyses;
    // Never engaged by an input-file import.
    std::optional<MultiSpeciesRunOptions> multiSpeciesRun;
    HydraulicSimulationStatus status;
    // Never two equivalent entries.
    QList<HydraulicSimulationDiagnostic> diagnostics;
    // Finds equivalents in diagnostics for appendEpanetImportDiagnostic.
    EpanetDiagnosticIndex diagnosticIndex;

    // The units the file writes its values in, which messages about them use.
    EpanetInpSourceUnits sourceUnits;
    EpanetImportMapUnits sourceMapUnits = EpanetImportMapUnits::None;
    QString sourceMapUnitsText;
    bool sourceMapUnitsDeclared = false;
    bool sourceEpsgDeclared = false;
    qint32 sourceEpsgCode = 0;
    QString sourceCrsName;
    bool sourceGeoreferenced = false;
    bool sourceEpsgApplied = false;
    ThrowingHash<QString, EpanetImportSourcePoint> sourceNodePoints;
    ThrowingHash<QString, QList<EpanetImportSourcePoint>> sourceLinkVertices;
    QList<EpanetImportSourceMapLabel> sourceMapLabels;
    bool sourceBackdropDeclared = false;
    bool sourceBackdropHasLowerLeft = false;
    EpanetImportSourcePoint sourceBackdropLowerLeft;
    bool sourceBackdropHasUpperRight = false;
    EpanetImportSourcePoint sourceBackdropUpperRight;
    QString sourceBackdropFile;
    EpanetImportSourcePoint sourceBackdropOffset;

    // True while nothing was lost; only ever goes from true to false.
    bool clean = true;
};

// Adds a diagnostic of the import (backend "EPANET", stage ReadInput) unless
// an equivalent one is listed; a lossy one clears clean even then.
void appendEpanetImportDiagnostic(EpanetResultImport& result,
                                  HydraulicSimulationDiagnosticSeverity severity,
                                  HydraulicSimulationStatusEnums::Operation operation,
                                  HydraulicSimulationStatusEnums::EntityType entityType,
                                  const QString& backendFunction, const QString& message,
                                  const QStringList& details, bool lossy);
