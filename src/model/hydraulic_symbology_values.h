#pragma once

#include "config/network_symbology_settings.h"
#include "model/hydraulic_simulation_result.h"
#include "model/symbology_value_range.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <array>

// One value of the quantity per entity result of one time step, keyed by
// UUID, taken as it is (NaN included). Quantities that are not result
// values give an empty hash.
QHash<QUuid, double> hydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualNode quantity);
QHash<QUuid, double> hydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualLink quantity);

// The finite values of every result quantity of one time step folded into a
// range each, in one pass over the entity results: a run's ranges are folded
// once, and showing a time step again reads them without touching its
// records.
class HydraulicResultRanges {
public:
    explicit HydraulicResultRanges(const HydraulicSimulationResult& result);

    // Not found for a quantity that is not a result value.
    SymbologyValueRange node(VisualNode quantity) const;
    SymbologyValueRange link(VisualLink quantity) const;

private:
    // The result quantities are numbered without gaps.
    static constexpr int firstNode = static_cast<int>(VisualNode::TotalDemand);
    static constexpr int firstLink = static_cast<int>(VisualLink::FlowRate);
    std::array<SymbologyValueRange, static_cast<int>(VisualNode::Pressure) - firstNode + 1> nodes_;
    std::array<SymbologyValueRange, static_cast<int>(VisualLink::Leakage) - firstLink + 1> links_;
};
