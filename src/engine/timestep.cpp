/*
 * Picks the next hydraulic step as the smallest of several candidate times and moves the tanks
 * over it. timestep starts from the configured step and hands it by pointer to one limiter after
 * another, each of which can only shorten it. Last, either ruletimestep or a single tanklevels
 * call updates tank volumes and heads, so timestep changes state and should run once for each step
 * taken. The limiters read the current flows and heads, which must already be solved for the
 * present time.
 */
#include "timestep.h"

#include "rules.h"
#include "tankvolume.h"

#include <algorithm>
#include <cmath>

namespace zarvo::engine {
namespace {

// Net tank flows this small neither move a level nor limit a step.
constexpr double tinyTankFlow = 1e-6;

// Candidates stay 64-bit until they are known to be below the current step, so the narrowing
// cannot overflow. Zero or negative ones, such as a time already reached, are ignored.
void lowerstep(std::int64_t candidate, EngineTime* step)
{
    if (candidate > 0 && candidate < *step) *step = static_cast<EngineTime>(candidate);
}

// Period 2 of a 3600 s pattern at time 9000 gives 3600 * 3 - 9000 = 1800 s. The 64-bit period
// keeps the product from overflowing an int.
std::int64_t timetonextpattern(const TimeSettings& times)
{
    const std::int64_t period = patternperiod(times, times.hydraulicTime);
    return times.patternStep * (period + 1) - times.hydraulicTime;
}

// Seconds until volume v is reached at net inflow q, rounded half away
// from zero; nothing when it lies beyond the step (or beyond an int).
bool timetovolume(double v, double q, EngineTime step, EngineTime* seconds)
{
    // Callers must rule out a zero q first; tanklevelevent does so with tinyTankFlow.
    const double t = v / q;
    if (std::fabs(t) > step + 1.0) return false;
    *seconds = static_cast<EngineTime>(std::lround(t));
    return true;
}

bool tanklevelevent(const EngineProject* project, const SimpleControl& control, EngineTime step,
    EngineTime* seconds)
{
    // Tank records are numbered in node order after the junctions, so subtracting the junction
    // count gives the record index.
    const int tank = control.node - project->network.junctionCount;
    const double q = project->hydraulics.nodeDemand[control.node];
    if (std::fabs(q) <= tinyTankFlow) return false;
    const double head = project->hydraulics.nodeHead[control.node];
    // A level counts only when the tank is moving towards it: an upper level while filling, a
    // lower level while draining.
    const bool rising = control.controlType == ControlType::HighLevel && control.grade > head && q > 0;
    const bool falling = control.controlType == ControlType::LowLevel && control.grade < head && q < 0;
    if (!rising && !falling) return false;
    const double v = tankvolume(project, tank, control.grade) - project->network.tanks[tank].volume;
    return timetovolume(v, q, step, seconds);
}

bool clockevent(const EngineProject* project, const SimpleControl& control, EngineTime* seconds)
{
    const TimeSettings& times = project->times;
    if (control.controlType == ControlType::Timer) {
        // A timer set for the present moment or earlier yields no event.
        if (control.time <= times.hydraulicTime) return false;
        *seconds = control.time - times.hydraulicTime;
        return true;
    }
    // A clock time already past today falls tomorrow: at 82800 s a control for 3600 gives 86400 -
    // 82800 + 3600 = 7200 s. One due right now gives 0, which controltimestep discards.
    const EngineTime now = timeofday(times);
    *seconds = control.time >= now ? control.time - now : secondsPerDay - now + control.time;
    return true;
}

bool controlevent(const EngineProject* project, const SimpleControl& control, EngineTime step,
    EngineTime* seconds)
{
    if (control.controlType == ControlType::Timer || control.controlType == ControlType::TimeOfDay)
        return clockevent(project, control, seconds);
    // Level controls on junctions get no predicted time, because a junction stores no volume from
    // which to compute one.
    if (control.node <= project->network.junctionCount) return false;
    return tanklevelevent(project, control, step, seconds);
}

// Keeps a control that would leave its link as it is from shortening the step. Settings are
// compared only for link types above Pipe.
bool changeslink(const EngineProject* project, const SimpleControl& control)
{
    const HydraulicState& hydraulics = project->hydraulics;
    const int link = control.link;
    if (hydraulics.linkStatus[link] != control.status) return true;
    return project->network.links[link].type > LinkType::Pipe
        && hydraulics.linkSetting[link] != control.setting;
}

} // namespace

EngineTime timestep(EngineProject* project)
{
    const TimeSettings& times = project->times;
    EngineTime step = times.hydraulicStep;
    lowerstep(timetonextpattern(times), &step);
    lowerstep(times.nextReportTime - times.hydraulicTime, &step);
    tanktimestep(project, &step);
    controltimestep(project, &step);
    // Exactly one branch advances the tanks; calling tanklevels after ruletimestep would add the
    // inflow twice.
    if (project->network.ruleCount > 0) {
        ruletimestep(project, &step);
    } else {
        tanklevels(project, step);
    }
    return step;
}

int controltimestep(const EngineProject* project, EngineTime* step)
{
    const NetworkData& network = project->network;
    int limitingControl = 0;
    for (int i = 1; i <= network.controlCount; ++i) {
        const SimpleControl& control = network.controls[i];
        if (!control.enabled) continue;
        EngineTime t = 0;
        // Each event is tested against the step as already shortened, and must be strictly
        // earlier, so among controls due at the same time the first keeps the returned index.
        if (!controlevent(project, control, *step, &t) || t <= 0 || t >= *step) continue;
        if (!changeslink(project, control)) continue;
        *step = t;
        limitingControl = i;
    }
    return limitingControl;
}

void ruletimestep(EngineProject* project, EngineTime* step)
{
    TimeSettings& times = project->times;
    const EngineTime t0 = times.hydraulicTime;
    // A hydraulic step under 10 s leaves a rule step of 0; rules then run
    // every second rather than dividing by zero.
    const EngineTime ruleStep = std::max(times.ruleStep, 1);
    // With a step of 3600, a rule step of 360 and a start at 500, the first sub-step is 360 - 140
    // = 220 and ends at 720. Later ones are 360 long, and the last is cut to what remains.
    const EngineTime dt = std::min(*step, ruleStep);
    // The first sub-step ends on the rule-step grid.
    EngineTime subStep = std::min(*step, ruleStep - t0 % ruleStep);
    if (subStep == 0) subStep = dt;
    EngineTime elapsed = 0;
    do {
        elapsed += subStep;
        // The clock is moved for the duration of the walk so that the rules see the time of the
        // sub-step; it is put back to t0 below, and the time covered is reported through step
        // alone.
        times.hydraulicTime = latertime(t0, elapsed);
        tanklevels(project, subStep);
        // Tanks already stand at the end of this sub-step, so stopping here keeps their levels
        // consistent with the shortened step.
        if (checkrules(project, subStep) > 0) break;
        subStep = std::min(*step - elapsed, dt);
    } while (subStep > 0);
    times.hydraulicTime = t0;
    *step = elapsed;
}

void tanklevels(EngineProject* project, EngineTime step)
{
    NetworkData& network = project->network;
    HydraulicState& hydraulics = project->hydraulics;
    for (int i = 1; i <= network.tankCount; ++i) {
        TankRecord& tank = network.tanks[i];
        if (tank.area == 0) continue;
        const double q = hydraulics.nodeDemand[tank.node];
        if (std::fabs(q) <= tinyTankFlow) continue;
        // Positive q is inflow, and the stored volume is the running total from which the head is
        // derived.
        tank.volume += q * step;
        // Within one second of full or empty counts as full or empty.
        if (tank.volume + q >= tank.maxVolume) {
            // With a maximum of 1000, a volume of 998.5 and q of 2, one more second would reach
            // 1000.5, so the tank is set to exactly 1000. Steps are whole seconds and would
            // otherwise stop just short of the limit.
            tank.volume = tank.maxVolume;
        } else if (tank.volume + q <= tank.minVolume) {
            tank.volume = tank.minVolume;
        }
        // Taken after the clamping, so that head and volume describe the same state.
        hydraulics.nodeHead[tank.node] = tankgrade(project, i, tank.volume);
    }
}

} // namespace zarvo::engine
