/*
 * Drives the hydraulic solution through time. openhyd builds the matrix and the compiled solver
 * model, inithyd puts tanks, nodes, links and the clock in their starting state, and runhyd solves
 * the current time; closehyd takes the model down through the same freeall that a failed opening
 * uses. Within runhyd, demands and controls leave heads, statuses and settings in
 * project->hydraulics before hydsolve is called. openhyd has to succeed first, and inithyd has to
 * come before the first runhyd of a run.
 */
#include "hydraul.h"

#include "elements.h"
#include "errors.h"
#include "flowbalance.h"
#include "hydcoeffs.h"
#include "hydscale.h"
#include "hydsolver.h"
#include "leakage.h"
#include "linkstate.h"
#include "lookup.h"
#include "report.h"
#include "reportformat.h"
#include "smatrix.h"
#include "tankvolume.h"
#include "validate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numbers>

namespace zarvo::engine {
namespace {

// Relies on the order of the link types: every valve type must be numbered above Pump, and nothing
// else may be.
bool isvalve(int type)
{
    return type > LinkType::Pump;
}

bool regulates(int type)
{
    return type == LinkType::Prv || type == LinkType::Psv || type == LinkType::Fcv;
}

// openhyd also calls this after a step has failed halfway, so each of these calls must cope with
// parts that were not built yet.
void freeall(EngineProject* project)
{
    freesparse(project);
    freematrix(project);
    freehydraulicsolvermodel(project);
    freeadjlists(project);
}

void resettanks(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    NetworkData& network = project->network;
    for (int i = 1; i <= network.tankCount; ++i) {
        TankRecord& tank = network.tanks[i];
        tank.volume = tank.initialVolume;
        hyd.nodeHead[tank.node] = tank.initialHead;
        hyd.nodeDemand[tank.node] = 0.0;
        // Tank statuses sit behind those of the links, which is why allocmatrix makes
        // previousStatus longer by tankCount. With 20 links, tank 1 uses slot 21.
        hyd.previousStatus[network.linkCount + i] = LinkStatus::TempClosed;
    }
}

void initnodes(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    NetworkData& network = project->network;
    for (int i = 1; i <= network.nodeCount; ++i) {
        hyd.demandFlow[i] = 0.0;
        hyd.emitterFlow[i] = network.nodes[i].emitterCoeff > 0.0 ? 1.0 : 0.0;
        hyd.leakageFlow[i] = 0.0;
        network.nodes[i].outputIndex = i;
    }
}

void initlink(EngineProject* project, int k, int initFlag)
{
    HydraulicState& hyd = project->hydraulics;
    LinkRecord& link = project->network.links[k];
    link.outputIndex = k;
    hyd.linkStatus[k] = link.initialStatus;
    hyd.linkSetting[k] = link.initialSetting;
    // A valve given a fixed status has no setting.
    if (isvalve(link.type) && link.type != LinkType::Gpv && link.initialStatus != LinkStatus::Active)
        hyd.linkSetting[k] = missingValue;
    resistcoeff(project, k);
    if (regulates(link.type) && hyd.linkSetting[k] != missingValue) hyd.linkStatus[k] = LinkStatus::Active;
    // Every status code up to Closed counts as shut, not just Closed itself.
    if (hyd.linkStatus[k] <= LinkStatus::Closed) {
        hyd.linkFlow[k] = QZERO;
    } else if (initFlag > 0 || std::fabs(hyd.linkFlow[k]) <= 1e-6) {
        // With initFlag 0 a flow larger than 1e-6 is kept, so a run can start from the flows of
        // the last one; a smaller flow is no useful start and is replaced.
        initlinkflow(project, k, hyd.linkStatus[k], hyd.linkSetting[k]);
    }
    // Taken only after the status is settled, so the starting state does not look like a change.
    hyd.previousStatus[k] = hyd.linkStatus[k];
}

void clearpumpenergy(EngineProject* project)
{
    NetworkData& network = project->network;
    for (int i = 1; i <= network.pumpCount; ++i)
        network.pumps[i].energy = PumpEnergy{};
}

// Negative demands, which are inflows, lower the junction's sum but stay out of systemDemand.
// Categories of 5 and -2 give the junction 3 and the system total 5.
void junctiondemands(EngineProject* project, std::int64_t period)
{
    HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    for (int i = 1; i <= network.junctionCount; ++i) {
        double sum = 0.0;
        for (const DemandCategory& demand : network.nodes[i].demands) {
            // Pattern 0 means that the category names none of its own, and the project's default
            // takes over.
            const int pattern = demand.pattern != 0 ? demand.pattern : hyd.defaultPattern;
            const double d = patternfactor(project, pattern, period) * demand.base * hyd.demandMultiplier;
            if (d > 0.0) hyd.systemDemand += d;
            sum += d;
        }
        hyd.fullDemand[i] = sum;
        hyd.demandFlow[i] = sum;
    }
}

// Volume at the tank's level against the control level, within the volume
// the tank gains or loses in one second.
bool tankcontrolfires(const EngineProject* project, const SimpleControl& control)
{
    const NetworkData& network = project->network;
    // Tanks are numbered after the junctions: with 10 junctions, node 12 is tank 2.
    const int tank = control.node - network.junctionCount;
    const double current = tankvolume(project, tank, project->hydraulics.nodeHead[control.node]);
    const double atLevel = tankvolume(project, tank, control.grade);
    const double dv = std::fabs(project->hydraulics.nodeDemand[control.node]);
    // With a volume of 100 at the control level and a flow of 3, a low-level control fires at 103
    // or less and a high-level one at 97 or more. The margin keeps a step that ends just short of
    // the level from missing it.
    if (control.controlType == ControlType::LowLevel) return current <= atLevel + dv;
    if (control.controlType == ControlType::HighLevel) return current >= atLevel - dv;
    return false;
}

bool controlfires(const EngineProject* project, const SimpleControl& control)
{
    const TimeSettings& times = project->times;
    if (control.node > project->network.junctionCount) return tankcontrolfires(project, control);
    // The times must be equal, so a timer fires only if a hydraulic step lands exactly on it. A
    // level control on a junction fails every test here and does not fire.
    if (control.controlType == ControlType::Timer) return control.time == times.hydraulicTime;
    if (control.controlType == ControlType::TimeOfDay)
        return timeofday(times) == control.time;
    return false;
}

// Applies a firing control to its link; true when the link changed.
bool applycontrol(EngineProject* project, const SimpleControl& control)
{
    HydraulicState& hyd = project->hydraulics;
    const int k = control.link;
    LinkRecord& link = project->network.links[k];
    // The current status is reduced to open or closed so that it can be compared with the
    // control's; anything above Closed counts as open.
    const int s1 = hyd.linkStatus[k] <= LinkStatus::Closed ? LinkStatus::Closed : LinkStatus::Open;
    const int s2 = control.status;
    const double k1 = hyd.linkSetting[k];
    // A pipe has no setting to change, so its present value is kept and the status alone decides
    // whether the control does anything.
    const double k2 = link.type <= LinkType::Pipe ? k1 : control.setting;
    // At constant power the head varies inversely with the flow, so a pump reopening with the tiny
    // flow of its closed state would start from an extreme head.
    if (s1 == LinkStatus::Closed && s2 == LinkStatus::Open && isconstantpowerpump(project, k))
        resetpumpflow(project, k);
    // A control that repeats the present state is not an action: controls neither reports nor
    // counts it.
    if (s1 == s2 && k1 == k2) return false;
    hyd.linkStatus[k] = s2;
    hyd.linkSetting[k] = k2;
    // A PCV's loss depends on its opening, so the resistance is renewed before the solver's values
    // are compiled.
    if (link.type == LinkType::Pcv) link.resistance = pcvlosscoeff(project, k, k2);
    compilehydraulicsolversetting(project, k);
    return true;
}

} // namespace

double patternfactor(const EngineProject* project, int pattern, std::int64_t period)
{
    const std::vector<double>& factors = project->network.patterns[pattern].factors;
    // Four factors and period 6 give index 2. The pattern needs at least one factor, since the
    // remainder by zero is undefined, and the period must not be negative.
    return factors[period % static_cast<std::int64_t>(factors.size())];
}

int openhyd(EngineProject* project)
{
    // Nothing is allocated yet, so a failure here returns without freeall.
    if (const int error = validateproject(project); error > 0) return error;
    inithydraulicscaling(project);
    // Each step runs only if those before it succeeded, so the first error is the one returned.
    int error = createsparse(project);
    if (error == 0) error = allocmatrix(project);
    if (error == 0) error = allochydraulicsolvermodel(project);
    if (error == 0) error = compilehydraulicsolvermodel(project);
    if (error == 0) error = unlinked(project);
    if (error != 0) {
        freeall(project);
        return error;
    }
    // Gives every link a flow at once, so that an inithyd with initFlag 0 already finds values to
    // keep.
    for (int k = 1; k <= project->network.linkCount; ++k) {
        const LinkRecord& link = project->network.links[k];
        initlinkflow(project, k, link.initialStatus, link.roughnessOrSetting);
    }
    return 0;
}

void inithyd(EngineProject* project, int initFlag)
{
    HydraulicState& hyd = project->hydraulics;
    resettanks(project);
    initnodes(project);
    for (int k = 1; k <= project->network.linkCount; ++k)
        initlink(project, k, initFlag);
    clearpumpenergy(project);
    startflowbalance(project);
    OutputFileState& files = project->outputFiles;
    // A repeated run writes over the earlier results from just behind the header, at the position
    // openhydfile recorded.
    if (files.savingHydraulics && files.hydFile) std::fseek(files.hydFile, files.hydFileHeaderEnd, SEEK_SET);
    hyd.haltFlag = 0;
    TimeSettings& times = project->times;
    times.hydraulicTime = 0;
    times.nextReportTime = times.reportStep;
}

int runhyd(EngineProject* project, long* time)
{
    HydraulicState& hyd = project->hydraulics;
    if (hyd.leakageChanged) {
        if (const int error = openleakage(project)) return error;
    }
    *time = project->times.hydraulicTime;
    // demands must come before controls: it sets pump speeds from their patterns, and a control
    // firing on the same pump then has the last word.
    demands(project);
    controls(project);
    int trials = 0;
    double relativeError = 0.0;
    if (const int error = hydsolve(project, &trials, &relativeError)) return error;
    if (project->report.statusLevel != 0) writehydstat(project, trials, relativeError);
    // An extraTrials of -1 asks for a halt when the solution does not converge. This only raises
    // the flag; the call still goes on to report the period through writehydwarn.
    if (relativeError > hyd.accuracy && hyd.extraTrials == -1) hyd.haltFlag = 1;
    return writehydwarn(project, trials, relativeError);
}

void closehyd(EngineProject* project)
{
    freeall(project);
}

int allocmatrix(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    const NetworkData& network = project->network;
    // Nodes and links are numbered from 1, so each array has an unused slot 0.
    const std::size_t nodes = network.nodeCount + 1;
    const std::size_t links = network.linkCount + 1;
    try {
        for (auto* array : {&hyd.P, &hyd.Y, &model.solverLinkFlow})
            array->assign(links, 0.0);
        hyd.X.assign(std::max(nodes, links), 0.0);
        for (auto* array : {&model.solverHead, &model.solverNodeOutflow, &model.solverFullDemand,
                 &model.solverDemandFlow, &model.solverEmitterFlow, &model.solverLeakageFlow})
            array->assign(nodes, 0.0);
        hyd.previousStatus.assign(links + network.tankCount, 0);
    } catch (const std::bad_alloc&) {
        // Arrays already assigned are left as they are; openhyd cleans up through freeall.
        return 101;
    }
    return 0;
}

void freematrix(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    for (auto* array : {&hyd.P, &hyd.Y, &hyd.X, &model.solverLinkFlow, &model.solverHead,
             &model.solverNodeOutflow, &model.solverFullDemand, &model.solverDemandFlow,
             &model.solverEmitterFlow, &model.solverLeakageFlow})
        *array = {};
    hyd.previousStatus = {};
}

void initlinkflow(EngineProject* project, int k, int status, double setting)
{
    const LinkRecord& link = project->network.links[k];
    double& flow = project->hydraulics.linkFlow[k];
    if (status == LinkStatus::Closed) {
        flow = QZERO;
    } else if (link.type == LinkType::Pump) {
        // For a pump the setting is its relative speed, so a speed of 0.5 with a q0 of 4 starts at
        // 2.
        flow = setting * project->network.pumps[findpump(project, k)].q0;
    } else {
        // The pipe's area times 1 ft/s: a diameter of 2 ft starts at about 3.14 cubic feet per
        // second.
        flow = std::numbers::pi / 4.0 * link.diameter * link.diameter;
    }
}

void demands(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    NetworkData& network = project->network;
    const TimeSettings& times = project->times;
    // Without a pattern step the time never leaves period 0, and each pattern stays at its first
    // factor.
    const std::int64_t period = times.patternStep > 0 ? patternperiod(times, times.hydraulicTime) : 0;
    // junctiondemands only adds to the total, so it has to be cleared for every new time.
    hyd.systemDemand = 0.0;
    junctiondemands(project, period);
    for (int i = 1; i <= network.tankCount; ++i) {
        const TankRecord& tank = network.tanks[i];
        // A zero area marks a reservoir. The head of a real tank follows from its filling and must
        // not be overwritten by a pattern.
        if (tank.area != 0.0 || tank.pattern <= 0) continue;
        // An elevation of 100 with a factor of 1.05 gives a head of 105. The elevation itself is
        // unchanged, so factors do not build up over time.
        hyd.nodeHead[tank.node] = network.nodes[tank.node].elevation * patternfactor(project, tank.pattern, period);
    }
    for (int i = 1; i <= network.pumpCount; ++i) {
        const PumpRecord& pump = network.pumps[i];
        if (pump.speedPattern <= 0) continue;
        const int k = pump.link;
        setlinksetting(project, k, patternfactor(project, pump.speedPattern, period), &hyd.linkStatus[k],
            &hyd.linkSetting[k]);
    }
}

int controls(EngineProject* project)
{
    const NetworkData& network = project->network;
    int actions = 0;
    // Controls act in index order and each sees what earlier ones did. If one closes an open pipe
    // and a later one opens it again, the later one decides and both are counted.
    for (int i = 1; i <= network.controlCount; ++i) {
        const SimpleControl& control = network.controls[i];
        if (!control.enabled || control.link <= 0) continue;
        if (!controlfires(project, control) || !applycontrol(project, control)) continue;
        if (project->report.statusLevel != 0) writecontrolaction(project, control.link, i);
        ++actions;
    }
    return actions;
}

int unlinked(EngineProject* project)
{
    const NetworkData& network = project->network;
    int count = 0;
    // The count only limits the lines written; one isolated junction gives the same 233 as ten.
    // Tanks and reservoirs are not checked.
    for (int i = 1; i <= network.junctionCount && count < 10; ++i) {
        if (!network.adjacencyLists[i].empty()) continue;
        char text[maxMessageLength + 1];
        writelinef(project, "Error 234: %s %s", geterrmsg(234, text), network.nodes[i].id);
        ++count;
    }
    return count > 0 ? 233 : 0;
}

} // namespace zarvo::engine
