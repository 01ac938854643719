#pragma once

// The hydraulic model compiled into solver units: heads divided by
// headScale, flows by flowScale. Arrays are 1-based and exist only while
// the hydraulic solver is open.

#include <array>
#include <vector>

namespace zarvo::engine {

// One data curve in solver units, compiled on demand.
struct CompiledCurve {
    int compiledPoints = 0; // 0 = not compiled
    int capacity = 0;
    std::vector<double> x;
    std::vector<double> segmentIntercept;
    std::vector<double> segmentSlope;
};

// Solver constants derived from the options and the scales.
struct SolverConstants {
    double headTolerance = 0;
    double flowTolerance = 0;
    double resistanceTolerance = 0;
    double minimumPressure = 0;
    double requiredPressure = 0;
    double pressureRange = 0;
    double flowChangeLimit = 0;
    double headErrorLimit = 0;
    double accuracyFlow = 0;
    double tinyFlow = 0;
    double convergenceFlow = 0;
    double bigHead = 0;
    double tinySlope = 0;
    double smallResistance = 0;
    double bigResistance = 0;
    double bigConductance = 0;
    double smallConductance = 0;
    double barrierSlope = 0;
    double barrierWidth = 0;
};

// Powers of ten: internal units per solver unit. They outlive the arrays of
// the model, which exist only while the solver is open.
struct HydraulicScales {
    double headScale = 1;
    double flowScale = 1;
    double flowScalePow1 = 1;
    double flowScaleSquared = 1;
    double flowScalePowHeadloss = 1;
};

struct HydraulicSolverModel {
    HydraulicScales scales;

    // Nodes
    std::vector<double> solverElevation;
    std::vector<double> solverEmitterCoeff;
    std::vector<double> solverPressureDatum;

    // Links
    std::vector<double> solverResistance;
    std::vector<double> solverMinorLoss;
    std::vector<double> solverViscosityFactor;
    std::vector<double> solverSetting;
    std::vector<double> solverValveLoss;
    std::vector<double> solverPumpShutoffHead;
    std::vector<double> solverPumpCoeff;
    std::vector<double> solverPumpMaxHead;

    // Simple controls and curves carry their own sizes: they may be added
    // while the solver is open.
    std::vector<double> solverControlLevel;
    int controlLevelSize = 0;
    std::vector<CompiledCurve> curveCache;
    int curveCacheSize = 0;
    // head scale, flow scale, head unit factor, flow unit factor
    std::array<double, 4> curveStamp = {};

    SolverConstants constants;

    // Working state mirroring the hydraulic arrays in solver units.
    std::vector<double> solverHead;
    std::vector<double> solverNodeOutflow;
    std::vector<double> solverFullDemand;
    std::vector<double> solverDemandFlow;
    std::vector<double> solverEmitterFlow;
    std::vector<double> solverLeakageFlow;
    std::vector<double> solverLinkFlow;
};

} // namespace zarvo::engine
