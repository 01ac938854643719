#pragma once

#include <QString>
#include <QUuid>

enum class WaterQualityAnalysisType : int {
    None = 0,
    Chemical = 1,
    WaterAge = 2,
    SourceTrace = 3,
};

// One water-quality analysis a run is asked for. The engine's quality
// tolerance is the one of the analysis type.
struct WaterQualitySolverOptions {
    WaterQualityAnalysisType analysisType = WaterQualityAnalysisType::None;
    // Empty hands the engine "Chemical".
    QString chemicalName;
    QUuid sourceTraceNodeUuid;
    double chemicalToleranceMgPerL = 0.01;
    double waterAgeToleranceH = 0.01;
    double sourceTraceTolerancePercent = 0.01;
    // Molecular diffusivity relative to chlorine.
    double relativeDiffusivity = 1.0;
};
