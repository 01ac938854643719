/*
 * Turns the present power draw of the pumps into running totals of energy, efficiency and cost.
 * getallpumpsenergy stores power and efficiency in the pump records; addenergy reads these stored
 * values without recomputing them, so they must be current when it is called. Prices come from the
 * pump's own data or from the global settings.
 */
#include "pumpenergy.h"

#include "hydraul.h"
#include "linkresults.h"

#include <algorithm>
#include <cmath>

namespace zarvo::engine {
namespace {

double globalpricefactor(const EngineProject* project, std::int64_t period)
{
    const int pattern = project->hydraulics.globalPricePattern;
    return pattern > 0 ? patternfactor(project, pattern, period) : 1.0;
}

double pumpprice(const EngineProject* project, const PumpRecord& pump, std::int64_t period,
    double globalFactor)
{
    // Cost and pattern fall back separately: a pump with its own cost but no pattern is still
    // scaled by the global pattern.
    const double price = pump.energyCost > 0 ? pump.energyCost : project->hydraulics.globalPrice;
    const double factor = pump.energyPattern > 0 ? patternfactor(project, pump.energyPattern, period) : globalFactor;
    return price * factor;
}

} // namespace

void getallpumpsenergy(EngineProject* project)
{
    NetworkData& network = project->network;
    for (int i = 1; i <= network.pumpCount; ++i) {
        PumpEnergy& energy = network.pumps[i].energy;
        getenergy(project, network.pumps[i].link, &energy.currentPower, &energy.currentEfficiency);
    }
}

void addenergy(EngineProject* project, EngineTime step)
{
    const TimeSettings& times = project->times;
    HydraulicState& hydraulics = project->hydraulics;
    double dt = 1.0; // hours; a single-period run counts as one hour
    if (times.duration > 0) {
        // At the end of a timed run no further interval begins, so nothing is added.
        if (times.hydraulicTime >= times.duration) return;
        dt = step / 3600.0;
        if (dt == 0) return;
    }
    const std::int64_t period = patternperiod(times, times.hydraulicTime);
    const double globalFactor = globalpricefactor(project, period);
    double totalPower = 0;
    for (int i = 1; i <= project->network.pumpCount; ++i) {
        PumpRecord& pump = project->network.pumps[i];
        PumpEnergy& energy = pump.energy;
        if (energy.currentEfficiency == 0) continue;
        // The floor keeps power / q finite when a pump draws power at almost no flow.
        const double q = std::max(std::fabs(hydraulics.linkFlow[pump.link]), 1e-6);
        const double price = pumpprice(project, pump, period, globalFactor);
        const double power = energy.currentPower;
        energy.hoursOnline += dt;
        energy.efficiencyHours += energy.currentEfficiency * dt;
        energy.kwPerFlowHours += power / q * dt;
        // With 60 kW over a step of 1800 seconds, dt is 0.5 and 30 kWh are added.
        energy.kwh += power * dt;
        energy.peakKw = std::max(energy.peakKw, power);
        energy.cost += price * power * dt;
        totalPower += power;
    }
    // This is the peak of the pumps' combined power, not the sum of their separate peaks.
    hydraulics.peakPower = std::max(hydraulics.peakPower, totalPower);
}

} // namespace zarvo::engine
