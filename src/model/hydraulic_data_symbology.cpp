/*
 * Supplies the smallest and largest value for the node, link and heatmap quantities chosen for
 * display. symbologyRanges gathers the sources once, then nodeRange, linkRange and heatmapRange
 * each pick from them. Network properties and some quality values come from stored minima and
 * maxima, which are computed on demand; hydraulic quantities come from the ranges of the current
 * result, and water age is scanned from its own result. A quantity without a source gives 0 to 0.
 */
#include "hydraulic_data.h"

#include "model/hydraulic_symbology_values.h"
#include "model/symbology_value_range.h"

#include <optional>
#include <utility>

namespace {

using Quantity = SymbologyQuantity;

struct LayerRange {
    double minimum = 0.0;
    double maximum = 0.0;
};

LayerRange toLayerRange(const SymbologyValueRange& range)
{
    return LayerRange {range.minimum, range.maximum};
}

// Widens the range it is given instead of starting a new one, so several record lists can feed the
// same range.
template <typename Record>
void includeWaterAges(const QList<Record>& records, SymbologyValueRange& range)
{
    for (const Record& record : records)
        range.include(record.waterAgeH);
}

struct WaterAgeRanges {
    SymbologyValueRange nodes;
    SymbologyValueRange links;
};

// Scans only the sides asked for, since this walks every record of the result on each request. A
// side that was not asked for, or a null result, keeps its default range.
WaterAgeRanges waterAgeRanges(const WaterQualitySimulationResult* result, bool nodes, bool links)
{
    WaterAgeRanges ranges;
    if (result == nullptr)
        return ranges;
    if (nodes) {
        includeWaterAges(result->junctions, ranges.nodes);
        includeWaterAges(result->reservoirs, ranges.nodes);
        includeWaterAges(result->tanks, ranges.nodes);
    }
    if (links) {
        includeWaterAges(result->pipes, ranges.links);
        includeWaterAges(result->pumps, ranges.links);
        includeWaterAges(result->valves, ranges.links);
    }
    return ranges;
}

// What the ranges of one request are taken from.
struct RangeSources {
    // A reference, not a copy, so a RangeSources must not outlive the call that builds it.
    const HydraulicSymbologyMinMaxValues& stored;
    // Those of the current result, if any.
    const HydraulicResultRanges* result;
    WaterAgeRanges waterAge;
    HydraulicHeadlossFormula headlossFormula;

    LayerRange storedRange(Quantity quantity) const
    {
        return LayerRange {stored[quantity].minimum, stored[quantity].maximum};
    }
};

// Each headloss formula has its own roughness quantity, so the stored ranges are never mixed. With
// DarcyWeisbach, for example, linkRange reads LinkRoughnessDwMm.
std::optional<Quantity> roughnessQuantity(HydraulicHeadlossFormula formula)
{
    switch (formula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        return Quantity::LinkRoughnessHw;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return Quantity::LinkRoughnessDwMm;
    case HydraulicHeadlossFormula::ChezyManning:
        return Quantity::LinkRoughnessCm;
    }
    return std::nullopt;
}

LayerRange nodeRange(const RangeSources& sources, VisualNode quantity)
{
    switch (quantity) {
    case VisualNode::Elevation:
        return sources.storedRange(Quantity::NodeElevationM);
    case VisualNode::BaseDemand:
        return sources.storedRange(Quantity::NodeBaseDemandM3PerH);
    case VisualNode::TotalDemand:
    case VisualNode::DemandDeficit:
    case VisualNode::EmitterFlow:
    case VisualNode::Leakage:
    case VisualNode::Head:
    case VisualNode::Pressure:
        // These quantities exist only in a simulation result; while none is shown the range is 0
        // to 0.
        return sources.result ? toLayerRange(sources.result->node(quantity)) : LayerRange();
    case VisualNode::Chlorine:
        return sources.storedRange(Quantity::NodeChlorineMgPerL);
    case VisualNode::RiverWater:
        return sources.storedRange(Quantity::NodeRiverWaterPercent);
    case VisualNode::LakeWater:
        return sources.storedRange(Quantity::NodeLakeWaterPercent);
    case VisualNode::WaterAge:
        return toLayerRange(sources.waterAge.nodes);
    default:
        return LayerRange();
    }
}

// Elevation and the quality shares have stored ranges of their own for the heatmap, separate from
// those of the nodes.
LayerRange heatmapRange(const RangeSources& sources, VisualHeatmap quantity)
{
    switch (quantity) {
    case VisualHeatmap::Elevation:
        return sources.storedRange(Quantity::HeatmapElevationM);
    case VisualHeatmap::Chlorine:
        return sources.storedRange(Quantity::HeatmapChlorineMgPerL);
    case VisualHeatmap::RiverWater:
        return sources.storedRange(Quantity::HeatmapRiverWaterPercent);
    case VisualHeatmap::LakeWater:
        return sources.storedRange(Quantity::HeatmapLakeWaterPercent);
    // The cast needs VisualHeatmap and VisualNode to give these quantities equal numeric values.
    // An enumerator inserted in only one of them would select a wrong range without any error.
    default:
        // Base demand, the result quantities and water age come as on nodes.
        return nodeRange(sources, static_cast<VisualNode>(quantity));
    }
}

LayerRange linkRange(const RangeSources& sources, VisualLink quantity)
{
    switch (quantity) {
    case VisualLink::Diameter:
        return sources.storedRange(Quantity::LinkDiameterMm);
    case VisualLink::Length:
        return sources.storedRange(Quantity::LinkLengthM);
    case VisualLink::Roughness: {
        const std::optional<Quantity> roughness = roughnessQuantity(sources.headlossFormula);
        return roughness ? sources.storedRange(*roughness) : LayerRange();
    }
    case VisualLink::FlowRate:
    case VisualLink::Velocity:
    case VisualLink::HeadLoss:
    case VisualLink::Leakage:
        return sources.result ? toLayerRange(sources.result->link(quantity)) : LayerRange();
    case VisualLink::Chlorine:
        return sources.storedRange(Quantity::LinkChlorineMgPerL);
    case VisualLink::RiverWater:
        return sources.storedRange(Quantity::LinkRiverWaterPercent);
    case VisualLink::LakeWater:
        return sources.storedRange(Quantity::LinkLakeWaterPercent);
    case VisualLink::WaterAge:
        return toLayerRange(sources.waterAge.links);
    default:
        return LayerRange();
    }
}

} // namespace

// Recomputes at once, even if the stored values are not marked as outdated.
void HydraulicData::rebuildSymbologyMinMaxValues()
{
    symbologyValues_ = computeSymbologyMinMaxValues(network_);
    symbologyValuesOutdated_ = false;
}

// Recomputes only after the values were marked outdated, so repeated requests between edits cost
// nothing more.
const HydraulicSymbologyMinMaxValues& HydraulicData::storedSymbologyValues() const
{
    if (symbologyValuesOutdated_) {
        symbologyValues_ = computeSymbologyMinMaxValues(network_);
        symbologyValuesOutdated_ = false;
    }
    return symbologyValues_;
}

HydraulicSymbologyMinMaxValues& HydraulicData::storedSymbologyValues()
{
    // as_const selects the const overload, which does the refresh. Without it this function would
    // call itself without end.
    std::as_const(*this).storedSymbologyValues();
    return symbologyValues_;
}

NetworkSymbologyRanges HydraulicData::symbologyRanges(
    const NetworkSymbologySettings& settings) const
{
    // The heatmap takes its water age from the node range, so either setting must trigger the node
    // scan. With Pressure on nodes and WaterAge on the heatmap, testing nodeVisual alone would
    // leave the heatmap range unfilled.
    const bool nodeWaterAge = settings.nodeVisual == VisualNode::WaterAge
                           || settings.heatmapVisual == VisualHeatmap::WaterAge;
    const bool linkWaterAge = settings.linkVisual == VisualLink::WaterAge;
    // A current result proves that the index is in range, and resultRanges_ holds one entry per
    // result, so at() finds its element.
    const HydraulicResultRanges* resultRanges =
        currentSimulationResult() ? &resultRanges_.at(currentResultIndex_) : nullptr;
    const RangeSources sources {
        storedSymbologyValues(), resultRanges,
        waterAgeRanges(currentWaterQualitySimulationResult(WaterQualityAnalysisType::WaterAge),
                       nodeWaterAge, linkWaterAge),
        network_.headlossFormula};

    const LayerRange node = nodeRange(sources, settings.nodeVisual);
    const LayerRange link = linkRange(sources, settings.linkVisual);
    const LayerRange heatmap = heatmapRange(sources, settings.heatmapVisual);
    // The order is minimum then maximum for node, link and heatmap. All six are positional, so a
    // swap would go unnoticed by the compiler.
    return NetworkSymbologyRanges {node.minimum, node.maximum, link.minimum,
                                   link.maximum, heatmap.minimum, heatmap.maximum};
}
