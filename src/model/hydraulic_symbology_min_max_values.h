#pragma once

#include "model/network_hydraulic.h"

#include <array>
#include <cstddef>

// The quantities whose value ranges the model keeps for map symbology.
enum class SymbologyQuantity : int {
    NodeElevationM,
    NodeBaseDemandM3PerH,
    NodeTotalDemandM3PerH,
    NodeDemandDeficitM3PerH,
    NodeEmitterFlowM3PerH,
    NodeLeakageM3PerH,
    NodeHeadM,
    NodePressureM,
    NodeChlorineMgPerL,
    NodeRiverWaterPercent,
    NodeLakeWaterPercent,
    LinkDiameterMm,
    LinkLengthM,
    LinkRoughnessHw,
    LinkRoughnessDwMm,
    LinkRoughnessCm,
    LinkFlowRateM3PerH,
    LinkVelocityMPerS,
    LinkHeadLossM,
    LinkLeakageM3PerH,
    LinkChlorineMgPerL,
    LinkRiverWaterPercent,
    LinkLakeWaterPercent,
    HeatmapElevationM,
    HeatmapTotalDemandM3PerH,
    HeatmapDemandDeficitM3PerH,
    HeatmapLeakageM3PerH,
    HeatmapHeadM,
    HeatmapPressureM,
    HeatmapChlorineMgPerL,
    HeatmapRiverWaterPercent,
    HeatmapLakeWaterPercent,
};

inline constexpr std::size_t symbologyQuantityCount = 32;
static_assert(static_cast<std::size_t>(SymbologyQuantity::HeatmapLakeWaterPercent) + 1
              == symbologyQuantityCount);

struct SymbologyMinMax {
    double minimum = 0.0;
    double maximum = 0.0;
};

// One stored minimum and maximum per quantity, all 0 when constructed.
class HydraulicSymbologyMinMaxValues {
public:
    SymbologyMinMax& operator[](SymbologyQuantity quantity)
    {
        return values_[static_cast<std::size_t>(quantity)];
    }
    const SymbologyMinMax& operator[](SymbologyQuantity quantity) const
    {
        return values_[static_cast<std::size_t>(quantity)];
    }

private:
    std::array<SymbologyMinMax, symbologyQuantityCount> values_ {};
};

// The ranges that follow from the network itself: node heights, base demand
// totals, pipe and valve diameters, pipe lengths and roughness values, with
// the node ranges copied to the heat map. Every other quantity is 0: result
// quantities are ranged from the current result, multi-species ones only
// through their setters.
HydraulicSymbologyMinMaxValues computeSymbologyMinMaxValues(const NetworkHydraulic& network);
