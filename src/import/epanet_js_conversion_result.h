#pragma once

#include "import/epanet_js_project_id_map.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

enum class EpanetJsConversionDiagnosticSeverity : qint32 {
    Warning = 0,   // handled; the import can still succeed
    Error = 1,     // the project cannot be converted faithfully
};

struct EpanetJsConversionDiagnostic {
    EpanetJsConversionDiagnosticSeverity severity = EpanetJsConversionDiagnosticSeverity::Warning;
    QString code;      // lower-case kebab form
    QString message;   // English, placeholders filled in
    QString table;     // empty for problems of the whole project
    std::optional<qint64> sourceId;
};

// The outcome of one conversion, passed by reference through every converter.
// Diagnostics are only appended, never merged or reordered.
struct EpanetJsProjectConversionResult {
    // Set once by the driver at the end: no diagnostic is an error.
    bool success = false;
    NetworkHydraulic network;
    QList<WaterQualitySolverOptions> qualityAnalyses;
    QJsonObject units;
    EpanetJsProjectIdMap idMap;
    QList<EpanetJsConversionDiagnostic> diagnostics;

    bool hasErrors() const;
    // The error messages in order, one per line; warnings never appear.
    QString errorSummary() const;
};
