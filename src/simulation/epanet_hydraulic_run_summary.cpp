/*
 * Sums pump energy and network flows over the steps of a run and turns the sums into the figures
 * stored on its last result. The two accumulate functions are called for a step once its length is
 * known, and the two write functions once after the last step. Pumps are matched by position
 * across the network, the result and the accumulators, so the three lists must keep the same
 * order. Energy sums are weighted in hours, while the flow balance takes any weight, as it is
 * divided out again.
 */
#include "epanet_hydraulic_run_summary.h"

#include <algorithm>
#include <cmath>

namespace {

// One millionth of a cubic foot per second, in m³/h: keeps the energy
// intensity of a pump running without flow finite.
constexpr double kMinimumIntensityFlowM3PerH = 0.0001019406477312;

// The pattern's factor at a time, or 1 when there is no usable pattern: a null or unknown UUID, no
// multipliers, or a zero timestep, which would otherwise be a divisor. timeS must not be negative,
// as the unsigned cast would wrap it.
double priceMultiplier(const NetworkHydraulic& network, const QUuid& patternUuid, qint64 timeS)
{
    if (patternUuid.isNull() || network.patternTimestepS == 0)
        return 1.0;
    for (const HydraulicPatternTime& pattern : network.timePatterns) {
        if (pattern.uuid != patternUuid)
            continue;
        if (pattern.multipliers.isEmpty())
            return 1.0;
        // The pattern repeats after its last multiplier: with a start of 0, a timestep of 3600 s
        // and 24 multipliers, 90000 s is period 25 and takes the multiplier at position 1.
        const quint64 period = (static_cast<quint64>(timeS) + network.patternStartS) / network.patternTimestepS;
        return pattern.multipliers.at(static_cast<qsizetype>(period % static_cast<quint64>(pattern.multipliers.size())));
    }
    return 1.0;
}

double pumpPrice(const NetworkHydraulic& network, const HydraulicLinkPump& pump, qint64 timeS)
{
    using Input = HydraulicLinkPumpEnergyPriceInputType;
    if (pump.energyPriceInputType == Input::Global)
        return network.energyGlobalPricePerKwh
               * priceMultiplier(network, network.energyGlobalPricePatternUuid, timeS);
    // A pump with its own price still follows the global price pattern unless its input type is
    // Pattern. At 0.20 per kWh and a multiplier of 1.5, the price is 0.30.
    const QUuid& pattern =
        pump.energyPriceInputType == Input::Pattern ? pump.energyPricePatternUuid : network.energyGlobalPricePatternUuid;
    return pump.energyPricePerKwh * priceMultiplier(network, pattern, timeS);
}

} // namespace

void accumulatePumpEnergy(const NetworkHydraulic& network, const HydraulicSimulationResult& result, double hours,
                          QList<PumpEnergyAccumulator>& pumps, SystemEnergyAccumulator& system)
{
    double totalPowerKw = 0.0;
    // The shortest list sets the bound, so a result with fewer pumps than the network cannot be
    // read past its end.
    const qsizetype count = std::min({result.pumps.size(), pumps.size(), network.pumps.size()});
    for (qsizetype i = 0; i < count; ++i) {
        const HydraulicSimulationResultLinkPump& pump = result.pumps.at(i);
        // A pump without efficiency counts as not running: the step adds nothing to its hours, so
        // its averages cover running time alone.
        if (pump.efficiencyPercent <= 0.0)
            continue;
        PumpEnergyAccumulator& accumulator = pumps[i];
        accumulator.hoursOnline += hours;
        accumulator.efficiencyHours += pump.efficiencyPercent * hours;
        accumulator.energyKwh += pump.powerKw * hours;
        // Intensity is averaged over time, not over volume. A pump at 10 kW and 50 m³/h for half
        // an hour adds 0.2 kWh/m³ × 0.5 h = 0.1 here and 5 kWh to the energy.
        accumulator.energyIntensityHours +=
            pump.powerKw / std::max(std::abs(pump.flowM3PerH), kMinimumIntensityFlowM3PerH) * hours;
        accumulator.peakPowerKw = std::max(accumulator.peakPowerKw, pump.powerKw);
        accumulator.cost += pumpPrice(network, network.pumps.at(i), result.timeS) * pump.powerKw * hours;
        totalPowerKw += pump.powerKw;
    }
    // The system's peak is the highest simultaneous total, not the sum of the pumps' own peaks:
    // pumps of 10 kW and 8 kW that run at different times give 10, not 18.
    system.peakPowerKw = std::max(system.peakPowerKw, totalPowerKw);
}

void accumulateFlowBalance(const HydraulicSimulationResult& result, double weight,
                           FlowBalanceAccumulator& accumulator)
{
    // Flows are summed for this step first and weighted together at the end.
    FlowBalanceAccumulator step;
    for (const HydraulicSimulationResultNodeJunction& junction : result.junctions) {
        // A negative demand feeds the network, so it counts as inflow and stays out of the
        // consumer demand.
        if (junction.deliveredDemandM3PerH < 0.0) {
            step.inflow += -junction.deliveredDemandM3PerH;
        } else {
            step.consumerDemand += junction.deliveredDemandM3PerH;
            step.outflow += junction.deliveredDemandM3PerH;
        }
        step.emitterFlow += junction.emitterFlowM3PerH;
        step.leakageFlow += junction.leakageFlowM3PerH;
        // Emitter flow and leakage leave the network besides the delivered demand, so they join
        // the outflow as well as their own sums.
        step.outflow += junction.emitterFlowM3PerH + junction.leakageFlowM3PerH;
        step.demandDeficit += junction.demandDeficitM3PerH;
    }
    for (const HydraulicSimulationResultNodeReservoir& reservoir : result.reservoirs) {
        // A positive net demand is water entering the reservoir, which is outflow from the
        // network's side.
        if (reservoir.netDemandM3PerH >= 0.0)
            step.outflow += reservoir.netDemandM3PerH;
        else
            step.inflow += -reservoir.netDemandM3PerH;
    }
    // Tanks keep their sign, positive while filling, and stay out of inflow and outflow until
    // writeFlowBalanceSummary picks the side.
    for (const HydraulicSimulationResultNodeTank& tank : result.tanks)
        step.storageFlow += tank.netDemandM3PerH;

    accumulator.totalWeight += weight;
    accumulator.inflow += step.inflow * weight;
    accumulator.outflow += step.outflow * weight;
    accumulator.consumerDemand += step.consumerDemand * weight;
    accumulator.demandDeficit += step.demandDeficit * weight;
    accumulator.emitterFlow += step.emitterFlow * weight;
    accumulator.leakageFlow += step.leakageFlow * weight;
    accumulator.storageFlow += step.storageFlow * weight;
}

// Appends to the usage list and adds to the daily cost of the result, so a second call on the same
// result would count the pumps twice.
void writeEnergySummary(const NetworkHydraulic& network, const QList<PumpEnergyAccumulator>& pumps,
                        const SystemEnergyAccumulator& system, HydraulicSimulationResult& last)
{
    const double durationH = static_cast<double>(network.durationS) / 3600.0;
    for (qsizetype i = 0; i < network.pumps.size() && i < pumps.size(); ++i) {
        const PumpEnergyAccumulator& accumulator = pumps.at(i);
        HydraulicSimulationResultLinkPumpEnergyUsage usage;
        usage.id = network.pumps.at(i).id;
        usage.uuid = network.pumps.at(i).uuid;
        usage.priceUnit = network.energyPriceUnit;
        // Without a duration there is no share of time to take, so a pump is either fully used or
        // unused.
        if (durationH > 0.0)
            usage.utilizationPercent = accumulator.hoursOnline / durationH * 100.0;
        else
            usage.utilizationPercent = accumulator.hoursOnline > 0.0 ? 100.0 : 0.0;
        // A pump that did not run keeps the default averages, and nothing is divided by zero.
        if (accumulator.hoursOnline > 0.0) {
            usage.averageEfficiencyPercent = accumulator.efficiencyHours / accumulator.hoursOnline;
            usage.averageKwhPerM3 = accumulator.energyIntensityHours / accumulator.hoursOnline;
            usage.averagePowerKw = accumulator.energyKwh / accumulator.hoursOnline;
        }
        usage.peakPowerKw = accumulator.peakPowerKw;
        // Scales the run's cost to one day: 6.0 over 48 h gives 3.0. A run without duration is
        // charged as one hour, hence the plain factor 24.
        usage.costPerDay = durationH > 0.0 ? accumulator.cost * 24.0 / durationH : accumulator.cost * 24.0;
        last.pumpEnergyUsage.append(usage);
        last.energyCostPerDay += usage.costPerDay;
    }
    last.energyCurrency = network.energyPriceUnit;
    last.energyPeakPowerKw = system.peakPowerKw;
    // The demand charge is applied once, to the system's peak power, and is not scaled by the
    // duration.
    last.energyDemandCharge = network.energyDemandCharge * system.peakPowerKw;
    last.energyTotalCostPerDay = last.energyCostPerDay + last.energyDemandCharge;
}

void writeFlowBalanceSummary(const FlowBalanceAccumulator& accumulator, HydraulicSimulationResult& last)
{
    const double w = accumulator.totalWeight;
    if (w <= 0.0)
        return;
    last.flowBalanceInflowM3PerH = accumulator.inflow / w;
    last.flowBalanceOutflowM3PerH = accumulator.outflow / w;
    last.flowBalanceConsumerDemandM3PerH = accumulator.consumerDemand / w;
    last.flowBalanceDemandDeficitM3PerH = accumulator.demandDeficit / w;
    last.flowBalanceEmitterFlowM3PerH = accumulator.emitterFlow / w;
    last.flowBalanceLeakageFlowM3PerH = accumulator.leakageFlow / w;
    last.flowBalanceStorageFlowM3PerH = accumulator.storageFlow / w;

    double inflow = last.flowBalanceInflowM3PerH;
    double outflow = last.flowBalanceOutflowM3PerH;
    const double storage = last.flowBalanceStorageFlowM3PerH;
    // Filling tanks take water like a consumer, draining ones supply it. Inflow 100, outflow 80
    // and storage 20 give 100 against 100, a ratio of 1.
    if (storage > 0.0)
        outflow += storage;
    else
        inflow += -storage;
    // Tested before the division so that a network without any flow gives 1 rather than 0/0.
    // Outflow without inflow leaves the ratio as it was.
    if (inflow == outflow)
        last.flowBalanceRatio = 1.0;
    else if (inflow > 0.0)
        last.flowBalanceRatio = outflow / inflow;
}
