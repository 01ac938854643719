#pragma once

// The water-quality half of an engine project.

#include "constants.h"
#include "mempool.h"

#include <vector>

namespace zarvo::engine {

// A parcel of water in a pipe or tank; taken from the segment pool.
struct QualitySegment {
    double volume;        // cubic feet
    double concentration; // internal units
    QualitySegment* behind; // next segment upstream
};

struct MassBalance {
    double initial = 0;
    double inflow = 0;
    double outflow = 0;
    double reacted = 0;
    double final = 0;
    double ratio = 0;
    int segmentCount = 0;
};

struct QualityState {
    int qualityType = QualityType::None;
    int openQuality = 0;
    int reactive = 0;
    int outOfMemory = 0;
    int traceNode = 0;
    char chemName[idFieldSize] = {};
    char chemUnits[idFieldSize] = {};

    double qualityTolerance = 0;
    double diffusivity = 0; // square feet per second
    double schmidtNumber = 0;
    double bulkUnitFactor = 0;
    double tankUnitFactor = 0;

    // Reaction orders and global coefficients
    double bulkOrder = 0;
    double wallOrder = 0;
    double tankOrder = 0;
    double globalBulkCoeff = 0;
    double globalWallCoeff = 0;
    double limitingConcentration = 0;
    double roughnessCorrelation = 0;

    // Mass accumulators from the report start on
    double bulkReactedMass = 0;
    double wallReactedMass = 0;
    double tankReactedMass = 0;
    double sourceAddedMass = 0;
    double sourceQuality = 0;

    std::vector<int> sortedNodes;
    // Work arrays of the node sort, sized once when the solver opens.
    std::vector<int> sortInDegree;
    std::vector<int> sortStack;
    std::vector<double> nodeQuality;
    std::vector<double> pipeRateCoeff;
    std::vector<int> flowDirection;

    MemoryPoolPtr segmentPool;
    QualitySegment* freeSegments = nullptr;
    // Chains: slot k for link k, slot linkCount + i for tank i.
    std::vector<QualitySegment*> firstSegment;
    std::vector<QualitySegment*> lastSegment;

    MassBalance massBalance;
};

} // namespace zarvo::engine
