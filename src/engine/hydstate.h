#pragma once

// The hydraulic half of an engine project: work arrays, options, statistics
// and the solver's structures. Node arrays have node count + 1 entries,
// link arrays link count + 1 (index 0 unused). Internal units.

#include "constants.h"
#include "solvermodel.h"
#include "sparsematrix.h"

#include <vector>

namespace zarvo::engine {

// Leakage of one junction as two equivalent emitters, solver units.
struct NodeLeakage {
    double fixedAreaFlow = 0;
    double variableAreaFlow = 0;
    double fixedAreaCoeff = 0;
    double variableAreaCoeff = 0;
};

// Time integrals during a run, averages at its end.
struct FlowBalance {
    double totalInflow = 0;
    double totalOutflow = 0;
    double consumerDemand = 0;
    double emitterFlow = 0;
    double leakageFlow = 0;
    double demandDeficit = 0;
    double storageFlow = 0;
    double ratio = 0;
};

struct HydraulicState {
    // Nodes
    std::vector<double> nodeHead;
    std::vector<double> nodeDemand; // net outflow; for tanks the net inflow
    std::vector<double> fullDemand;
    std::vector<double> demandFlow;
    std::vector<double> emitterFlow;
    std::vector<double> leakageFlow;

    // Links
    std::vector<double> linkFlow;
    std::vector<double> linkSetting;

    // Options
    double headTolerance = 0;
    double flowTolerance = 0;
    double resistanceTolerance = 0;
    double headLossExponent = 0;
    double emitterHeadExponent = 0; // 1 / emitter exponent
    double pressureExponent = 0;
    double minimumPressure = 0;
    double requiredPressure = 0;
    double demandMultiplier = 0;
    double accuracy = 0;
    double flowChangeLimit = 0;
    double headErrorLimit = 0;
    double dampLimit = 0;
    double viscosity = 0;
    double specificGravity = 0;
    double globalEfficiency = 0; // percent
    double systemDemand = 0;
    double globalPrice = 0;
    double demandCharge = 0;
    double peakPower = 0; // kW

    // Statistics
    double relativeError = 0;
    double maxHeadError = 0;
    double maxFlowChange = 0;
    double demandReduction = 0; // percent
    double leakageLoss = 0;     // percent
    double relaxationFactor = 0;

    // Gradient solver terms: P (inverse head-loss gradient) and Y (flow
    // correction) per link, X (flow excess) per node, max(nodes, links) + 1.
    std::vector<double> P;
    std::vector<double> Y;
    std::vector<double> X;

    int defaultPattern = 0;
    int globalPricePattern = 0;
    int demandModel = DemandModel::DemandDriven;
    int headLossFormula = HeadLossFormula::HazenWilliams;
    int emitterBackflow = 0;
    int iterations = 0;
    int maxTrials = 0;
    int extraTrials = 0; // -1 halts the run when a step does not converge
    int checkFrequency = 0;
    int maxChecks = 0;
    int openHydraulics = 0;
    int haltFlag = 0;
    int deficientNodes = 0;
    int hasLeakage = 0;
    int leakageChanged = 0;

    std::vector<NodeLeakage> leakage; // junction count + 1; empty without leakage

    std::vector<int> linkStatus;
    std::vector<int> previousStatus; // links, then one per tank record

    FlowBalance flowBalance;
    HydraulicSolverModel solverModel;
    SparseMatrix matrix;
};

} // namespace zarvo::engine
