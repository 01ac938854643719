/*
 * Turns the entity results of one time step into values for the map, either as a hash from UUID to
 * value for one quantity or as a range for each result quantity. Both ways ask the same
 * shownResultValue overloads, picked by record type, so they agree on which entity has which
 * value. An empty optional means that the entity is left out, not that its value is 0. The ranges
 * sit in arrays indexed by the distance of a quantity from the first result quantity, and the
 * constructor and the accessors must count from the same one.
 */
#include "hydraulic_symbology_values.h"

#include <optional>
#include <utility>

namespace {

// What each kind of entity result shows for a quantity; none when it has no
// such value (a reservoir has no demand deficit, a pump no head loss).
std::optional<double> shownResultValue(const HydraulicSimulationResultNodeJunction& r, VisualNode quantity)
{
    // A quantity without a case ends in the default and gives no value, so a new result quantity
    // stays out of both the hashes and the ranges until it gets a case here.
    switch (quantity) {
    case VisualNode::TotalDemand: return r.totalDemandM3PerH;
    case VisualNode::DemandDeficit: return r.demandDeficitM3PerH;
    case VisualNode::EmitterFlow: return r.emitterFlowM3PerH;
    case VisualNode::Leakage: return r.leakageFlowM3PerH;
    case VisualNode::Head: return r.headM;
    case VisualNode::Pressure: return r.pressureM;
    default: return std::nullopt;
    }
}

// Reservoirs and tanks.
template <typename Storage>
std::optional<double> shownResultValue(const Storage& r, VisualNode quantity)
{
    // The net demand stands in for the total demand, so storage nodes share one quantity, and one
    // range, with the junctions. Junction results do not come here, because overload resolution
    // prefers the non-template function.
    switch (quantity) {
    case VisualNode::TotalDemand: return r.netDemandM3PerH;
    case VisualNode::Head: return r.headM;
    case VisualNode::Pressure: return r.pressureM;
    default: return std::nullopt;
    }
}

std::optional<double> shownResultValue(const HydraulicSimulationResultLinkPipe& r, VisualLink quantity)
{
    switch (quantity) {
    case VisualLink::FlowRate: return r.flowM3PerH;
    case VisualLink::Velocity: return r.velocityMPerS;
    case VisualLink::HeadLoss: return r.headLossM;
    case VisualLink::Leakage: return r.leakageFlowM3PerH;
    default: return std::nullopt;
    }
}

// Pumps gain head; they have no head loss.
std::optional<double> shownResultValue(const HydraulicSimulationResultLinkPump& r, VisualLink quantity)
{
    switch (quantity) {
    case VisualLink::FlowRate: return r.flowM3PerH;
    case VisualLink::Velocity: return r.velocityMPerS;
    default: return std::nullopt;
    }
}

std::optional<double> shownResultValue(const HydraulicSimulationResultLinkValve& r, VisualLink quantity)
{
    switch (quantity) {
    case VisualLink::FlowRate: return r.flowM3PerH;
    case VisualLink::Velocity: return r.velocityMPerS;
    case VisualLink::HeadLoss: return r.headLossM;
    default: return std::nullopt;
    }
}

// Inserting replaces an existing entry, so when two records share a UUID the later one wins, also
// across lists when the caller passes the same hash on.
template <typename Record, typename Quantity>
void insertValues(const QList<Record>& records, Quantity quantity, QHash<QUuid, double>& values)
{
    for (const Record& record : records) {
        // The condition tests whether there is a value, not what it is: a flow of 0.0 is inserted
        // like any other.
        if (const std::optional<double> value = shownResultValue(record, quantity))
            values.insert(record.uuid, *value);
    }
}

// Quantities first, first + 1, ... go to ranges 0, 1, ...; each quantity is
// a constant here, so the switch of shownResultValue folds away.
template <typename Quantity, Quantity first, typename Record, std::size_t count, std::size_t... i>
void foldRecord(const Record& record, std::array<SymbologyValueRange, count>& ranges,
                std::index_sequence<i...>)
{
    // Skips entities without the quantity, so that a missing value does not pull the range towards
    // 0.
    const auto include = [](SymbologyValueRange& range, std::optional<double> value) {
        if (value)
            range.include(*value);
    };
    (include(ranges[i], shownResultValue(record, static_cast<Quantity>(static_cast<int>(first) + int(i)))),
     ...);
}

// The array's size, deduced as count, decides how many quantities are asked for: with first
// numbered 5 and three slots, 5, 6 and 7 go to slots 0, 1 and 2.
template <typename Quantity, Quantity first, std::size_t count, typename Record>
void foldValues(const QList<Record>& records, std::array<SymbologyValueRange, count>& ranges)
{
    for (const Record& record : records)
        foldRecord<Quantity, first>(record, ranges, std::make_index_sequence<count>());
}

} // namespace

QHash<QUuid, double> hydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualNode quantity)
{
    QHash<QUuid, double> values;
    // An upper limit that avoids rehashing while filling; records without the quantity leave some
    // of it unused.
    values.reserve(result.junctions.size() + result.reservoirs.size() + result.tanks.size());
    insertValues(result.junctions, quantity, values);
    insertValues(result.reservoirs, quantity, values);
    insertValues(result.tanks, quantity, values);
    return values;
}

QHash<QUuid, double> hydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualLink quantity)
{
    QHash<QUuid, double> values;
    values.reserve(result.pipes.size() + result.pumps.size() + result.valves.size());
    insertValues(result.pipes, quantity, values);
    insertValues(result.pumps, quantity, values);
    insertValues(result.valves, quantity, values);
    return values;
}

HydraulicResultRanges::HydraulicResultRanges(const HydraulicSimulationResult& result)
{
    // The three node lists fold into the same array, so each range spans all node kinds that have
    // the value. The starting quantity must equal firstNode, which node() subtracts, or ranges
    // would be read from shifted slots.
    foldValues<VisualNode, VisualNode::TotalDemand>(result.junctions, nodes_);
    foldValues<VisualNode, VisualNode::TotalDemand>(result.reservoirs, nodes_);
    foldValues<VisualNode, VisualNode::TotalDemand>(result.tanks, nodes_);
    // Links count from their own first quantity, which has to match firstLink in the same way.
    foldValues<VisualLink, VisualLink::FlowRate>(result.pipes, links_);
    foldValues<VisualLink, VisualLink::FlowRate>(result.pumps, links_);
    foldValues<VisualLink, VisualLink::FlowRate>(result.valves, links_);
}

SymbologyValueRange HydraulicResultRanges::node(VisualNode quantity) const
{
    // A quantity numbered before the first result quantity gives a negative index and one after
    // the last gives at least the array size; both get a default range instead of a read outside
    // the array.
    const int i = static_cast<int>(quantity) - firstNode;
    return i >= 0 && i < static_cast<int>(nodes_.size()) ? nodes_[i] : SymbologyValueRange();
}

SymbologyValueRange HydraulicResultRanges::link(VisualLink quantity) const
{
    const int i = static_cast<int>(quantity) - firstLink;
    return i >= 0 && i < static_cast<int>(links_.size()) ? links_[i] : SymbologyValueRange();
}
