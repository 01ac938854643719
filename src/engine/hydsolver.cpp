/*
 * Solves the heads and flows of the network for one moment by repeated linearised trials. Each
 * trial of hydsolve builds the coefficients, solves the matrix for junction heads, corrects all
 * flows through newflows and lets checktrial decide whether to go on. P and Y from the coefficient
 * step link the parts: the same values give the flow corrections and, once refreshed, the head
 * errors. Work is done in solver units between loadhydraulicsolverstate and finishsolve, so the
 * scaled model must be allocated and compiled first. Status changes made by valves, links or
 * junction controls force further trials.
 */
#include "hydsolver.h"

#include "clocktime.h"
#include "hydcoeffs.h"
#include "hydscale.h"
#include "hydstatus.h"
#include "leakage.h"
#include "lookup.h"
#include "report.h"
#include "reportformat.h"
#include "smatrix.h"

#include <algorithm>
#include <cmath>

namespace zarvo::engine {
namespace {

// Where the largest flow change and head error of the last trial occurred
// (index, or -1 when the other kind holds it), solver units.
struct Balance {
    double maxFlowChange = 0.0;
    // The default of 1 gives the report a link to name even when no flow changed at all.
    int flowChangeLink = 1;
    int flowChangeNode = -1;
    double maxHeadError = 0.0;
    int headErrorLink = 1;
};

// Running totals of absolute flow and absolute correction over links, emitters, demands and
// leakage. Their quotient is the relative error of the trial.
struct FlowSums {
    double flow = 0.0;
    double change = 0.0;
};

bool fullstatus(const EngineProject* project)
{
    return project->report.statusLevel == 2;
}

void recordlinkchange(Balance& balance, double dq, int link)
{
    // Equal changes keep the earlier holder, and the link and node indexes are always set as a
    // pair so that exactly one of them is positive.
    if (std::fabs(dq) <= balance.maxFlowChange) return;
    balance.maxFlowChange = std::fabs(dq);
    balance.flowChangeLink = link;
    balance.flowChangeNode = -1;
}

void recordnodechange(Balance& balance, double dq, int node)
{
    if (std::fabs(dq) <= balance.maxFlowChange) return;
    balance.maxFlowChange = std::fabs(dq);
    balance.flowChangeLink = -1;
    balance.flowChangeNode = node;
}

void updatelinkflows(EngineProject* project, FlowSums& sums, Balance& balance)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    const NetworkData& network = project->network;
    const int n = network.junctionCount;
    // Only nodes after the junctions are cleared and summed here, as net flow into tanks and
    // reservoirs. Junction outflows are filled in by finishsolve.
    for (int i = n + 1; i <= network.nodeCount; ++i)
        model.solverNodeOutflow[i] = 0.0;
    for (int k = 1; k <= network.linkCount; ++k) {
        const int a = network.links[k].startNode;
        const int b = network.links[k].endNode;
        double& flow = model.solverLinkFlow[k];
        const double dh = model.solverHead[a] - model.solverHead[b];
        // The correction vanishes when dh equals Y / P. With P = 2, Y = 6 and dh = 4 it is 6 - 8 =
        // -2, so a flow of 10 becomes 12; with a relaxation factor of 0.6 it becomes 11.2.
        double dq = (hyd.Y[k] - hyd.P[k] * dh) * hyd.relaxationFactor;
        // A constant-power pump must not be driven through zero flow.
        if (dq > flow && isconstantpowerpump(project, k)) dq = flow / 2.0;
        // The halving above means that a constant-power pump at flow 3 with a correction of 5
        // loses 1.5 and keeps 1.5.
        flow -= dq;
        sums.flow += std::fabs(flow);
        sums.change += std::fabs(dq);
        recordlinkchange(balance, dq, k);
        // A closed link still counts in the sums, but its residual flow must not reach the balance
        // of a tank.
        if (hyd.linkStatus[k] <= LinkStatus::Closed) continue;
        if (a > n) model.solverNodeOutflow[a] -= flow;
        if (b > n) model.solverNodeOutflow[b] += flow;
    }
}

void updateemitterflows(EngineProject* project, FlowSums& sums, Balance& balance)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        // The record is tested because the compiled coefficient is never zero.
        if (project->network.nodes[i].emitterCoeff == 0.0) continue;
        double h = 0.0;
        double g = 0.0;
        emitterheadloss(project, i, &h, &g);
        // A Newton step: the mismatch between the emitter's head loss and the available pressure,
        // divided by the gradient. A loss of 6 against a pressure of 4 with g = 0.5 lowers the
        // flow by 4.
        const double dq = (h - (model.solverHead[i] - model.solverElevation[i])) / g * hyd.relaxationFactor;
        model.solverEmitterFlow[i] -= dq;
        sums.flow += std::fabs(model.solverEmitterFlow[i]);
        sums.change += std::fabs(dq);
        recordnodechange(balance, dq, i);
    }
}

void updatedemandflows(EngineProject* project, FlowSums& sums, Balance& balance)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    const SolverConstants& c = model.constants;
    const double n = 1.0 / hyd.pressureExponent;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        const double full = model.solverFullDemand[i];
        // Zero and negative demands do not depend on pressure and are left as loaded.
        if (!(full > 0.0)) continue;
        double h = 0.0;
        double g = 0.0;
        demandheadloss(project, i, c.pressureRange, n, &h, &g);
        const double pressure = model.solverHead[i] - model.solverElevation[i] - c.minimumPressure;
        double dq = (h - pressure) / g * hyd.relaxationFactor;
        // One trial may move a demand by at most 40 percent of its full value: with full = 10 a
        // step of -7 becomes -4. copysign keeps the direction.
        if (std::fabs(dq) > 0.4 * full) dq = std::copysign(0.4 * full, dq);
        model.solverDemandFlow[i] -= dq;
        sums.flow += std::fabs(model.solverDemandFlow[i]);
        sums.change += std::fabs(dq);
        recordnodechange(balance, dq, i);
    }
}

void updateleakageflows(EngineProject* project, FlowSums& sums, Balance& balance)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        // The change is taken from leakageflowchange, and no correction is applied here. The flow
        // is read after that call.
        const double dq = leakageflowchange(project, i);
        if (dq == 0.0) continue;
        sums.change += std::fabs(dq);
        sums.flow += std::fabs(model.solverLeakageFlow[i]);
        recordnodechange(balance, dq, i);
    }
}

// Corrects every flow from the new heads; returns the relative flow change.
double newflows(EngineProject* project, Balance& balance)
{
    const HydraulicState& hyd = project->hydraulics;
    FlowSums sums;
    balance.maxFlowChange = 0.0;
    balance.flowChangeLink = 1;
    balance.flowChangeNode = -1;
    updatelinkflows(project, sums, balance);
    updateemitterflows(project, sums, balance);
    if (hyd.demandModel == DemandModel::PressureDriven) updatedemandflows(project, sums, balance);
    if (hyd.hasLeakage) updateleakageflows(project, sums, balance);
    // The quotient means little when hardly anything flows, so the absolute change in internal
    // units is returned instead. With accuracy 0.001 and flowScale 10 the threshold is 0.0001; a
    // flow sum of 0.00005 with a change of 0.00002 then returns 0.0002.
    if (sums.flow > hyd.solverModel.constants.accuracyFlow) return sums.change / sums.flow;
    return sums.change * hyd.solverModel.scales.flowScale;
}

void maxheaderror(EngineProject* project, Balance& balance)
{
    const HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    const NetworkData& network = project->network;
    balance.maxHeadError = 0.0;
    balance.headErrorLink = 1;
    for (int k = 1; k <= network.linkCount; ++k) {
        // Closed links have no head loss law to satisfy, and a zero P cannot be a divisor.
        if (hyd.linkStatus[k] <= LinkStatus::Closed || hyd.P[k] == 0.0) continue;
        const LinkRecord& link = network.links[k];
        // Y / P is the head loss the link's law gives at the flow for which the coefficients were
        // made, so they must be fresh when this runs.
        const double error =
            std::fabs(model.solverHead[link.startNode] - model.solverHead[link.endNode] - hyd.Y[k] / hyd.P[k]);
        if (error > balance.maxHeadError) {
            balance.maxHeadError = error;
            balance.headErrorLink = k;
        }
    }
}

void writebalancelines(EngineProject* project, const Balance& balance)
{
    const NetworkData& network = project->network;
    // Two conversions are needed: from solver to internal units, then to the units of the report.
    const double flowChange =
        hydflowfromsolver(project, balance.maxFlowChange) * project->unitFactors[Quantity::Flow];
    const char* kind = balance.flowChangeLink > 0 ? "Link" : "Node";
    const char* id = balance.flowChangeLink > 0 ? network.links[balance.flowChangeLink].id
                                                : network.nodes[balance.flowChangeNode].id;
    writelinef(project, "                      maximum  flow change = %.4f for %s %s", flowChange, kind, id);
    const double headError =
        hydheadfromsolver(project, balance.maxHeadError) * project->unitFactors[Quantity::Head];
    writelinef(project, "                      maximum  head error  = %.4f for Link %s\n", headError,
        network.links[balance.headErrorLink].id);
}

// Delivered demands against the pressure-driven law; updates the deficient
// node count and the demand reduction. True when every node has converged.
bool pdaconverged(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    const SolverConstants& c = model.constants;
    hyd.deficientNodes = 0;
    hyd.demandReduction = 0.0;
    double requiredTotal = 0.0;
    double shortfall = 0.0;
    bool converged = true;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        const double full = model.solverFullDemand[i];
        if (!(full > 0.0)) continue;
        const double p = model.solverHead[i] - model.solverElevation[i];
        double expected = full;
        if (p <= c.minimumPressure) {
            expected = 0.0;
        } else if (p < c.requiredPressure) {
            // Reaching this branch means the required pressure lies above the minimum, so the
            // divisor is positive. With limits 0 and 20, p = 5 and exponent 0.5 the fraction is
            // 0.25 and half the full demand is expected.
            const double fraction = (p - c.minimumPressure) / (c.requiredPressure - c.minimumPressure);
            expected = full * std::pow(fraction, hyd.pressureExponent);
        }
        const double delivered = model.solverDemandFlow[i];
        // The loop goes on after a miss, since the count and the shortfall must cover all
        // junctions.
        if (std::fabs(expected - delivered) > c.convergenceFlow) converged = false;
        if (full > delivered + c.convergenceFlow) {
            ++hyd.deficientNodes;
            requiredTotal += full;
            shortfall += full - delivered;
        }
    }
    // The percentage refers to the deficient nodes alone: one node receiving 5 of 10 gives 50,
    // however much the others receive in full.
    if (requiredTotal > 0.0) hyd.demandReduction = shortfall / requiredTotal * 100.0;
    return converged;
}

// 1 when converged, 0 when not, or an error code above 100.
int hasconverged(EngineProject* project, double relativeError, Balance& balance)
{
    HydraulicState& hyd = project->hydraulics;
    const SolverConstants& c = hyd.solverModel.constants;
    if (relativeError > hyd.accuracy) return 0;
    // newflows has just moved the flows, so P and Y are rebuilt before the head errors are
    // measured. The cheap accuracy test comes first to spare this work in most early trials.
    if (const int error = headlosscoeffs(project)) return error;
    maxheaderror(project, balance);
    if (fullstatus(project)) writebalancelines(project, balance);
    // A limit of zero switches its test off. The switch is read from the unscaled value, the
    // comparison uses the scaled one.
    if (hyd.headErrorLimit > 0.0 && balance.maxHeadError > c.headErrorLimit) return 0;
    if (hyd.flowChangeLimit > 0.0 && balance.maxFlowChange > c.flowChangeLimit) return 0;
    if (hyd.hasLeakage && !leakagehasconverged(project)) return 0;
    if (hyd.demandModel == DemandModel::PressureDriven && !pdaconverged(project)) return 0;
    return 1;
}

bool controlfires(const EngineProject* project, int i)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const SimpleControl& control = project->network.controls[i];
    const double head = model.solverHead[control.node];
    const double level = model.solverControlLevel[i];
    const double tolerance = model.constants.headTolerance;
    // The tolerance makes both kinds fire slightly early: at level 10 with tolerance 0.5 a
    // low-level control acts at 10.4 and a high-level one at 9.6. Other control types never act
    // here.
    return (control.controlType == ControlType::LowLevel && head <= level + tolerance)
        || (control.controlType == ControlType::HighLevel && head >= level - tolerance);
}

// A control whose condition stays true would otherwise report a change at every converged trial
// and keep the solve from ending.
bool controlchangeslink(const EngineProject* project, const SimpleControl& control)
{
    const HydraulicState& hyd = project->hydraulics;
    const int k = control.link;
    const int type = project->network.links[k].type;
    if (type == LinkType::CvPipe) return false;
    if (type == LinkType::Pipe) return hyd.linkStatus[k] != control.status;
    if (type == LinkType::Pump) return hyd.linkSetting[k] != control.setting;
    // For a valve without a setting the settings can be equal while the status still differs, so
    // the status decides then.
    return hyd.linkSetting[k] != control.setting
        || (hyd.linkSetting[k] == missingValue && hyd.linkStatus[k] != control.status);
}

// Level controls on junctions act inside the solve, where the heads
// change. A disabled control never acts.
int junctioncontrols(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    NetworkData& network = project->network;
    // Levels are compiled only up to controlLevelSize, so later controls would read beyond the
    // array.
    const int controls = std::min(network.controlCount, hyd.solverModel.controlLevelSize);
    int changed = 0;
    for (int i = 1; i <= controls; ++i) {
        const SimpleControl& control = network.controls[i];
        if (!control.enabled || control.link <= 0) continue;
        if (control.node < 1 || control.node > network.junctionCount) continue;
        if (!controlfires(project, i) || !controlchangeslink(project, control)) continue;
        const int k = control.link;
        LinkRecord& link = network.links[k];
        const int oldStatus = hyd.linkStatus[k];
        hyd.linkStatus[k] = control.status;
        if (link.type >= LinkType::Pump) hyd.linkSetting[k] = control.setting;
        // The resistance is renewed first because compiling the setting of a PCV reads it.
        if (link.type == LinkType::Pcv) link.resistance = pcvlosscoeff(project, k, control.setting);
        compilehydraulicsolversetting(project, k);
        if (fullstatus(project)) writestatchange(project, k, oldStatus, control.status);
        changed = 1;
    }
    return changed;
}

// An active pressure or flow control valve at the node where the
// factorisation failed is taken out of regulation; false when there is none.
bool releasevalveat(EngineProject* project, int node)
{
    HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    for (int i = 1; i <= network.valveCount; ++i) {
        const int k = network.valves[i].link;
        const LinkRecord& link = network.links[k];
        if (link.startNode != node && link.endNode != node) continue;
        const bool regulating = link.type == LinkType::Prv || link.type == LinkType::Psv || link.type == LinkType::Fcv;
        if (!regulating || hyd.linkStatus[k] != LinkStatus::Active) return false;
        if (fullstatus(project)) {
            writelinef(project, "%10s: Valve %s caused ill-conditioning",
                clocktime(project->times.hydraulicTime).c_str(), link.id);
        }
        // Leaving Active matters for the retry in hydsolve too: the test above no longer accepts
        // this valve, so the same failure cannot release it twice in a row.
        hyd.linkStatus[k] =
            link.type == LinkType::Fcv ? LinkStatus::CannotDeliverFlow : LinkStatus::CannotDeliverPressure;
        return true;
    }
    return false;
}

// Whether the trial loop ends, and with which code.
struct TrialOutcome {
    bool stop = false;
    int error = 0;
};

// Damping, valve and link status checks and the convergence test after a
// trial's flow update.
TrialOutcome checktrial(EngineProject* project, int trials, double relativeError, Balance& balance,
    int& nextCheck)
{
    HydraulicState& hyd = project->hydraulics;
    hyd.relaxationFactor = 1.0;
    int valveChange = 0;
    // With a damping limit, valves are checked only once the error has come down to it, and the
    // next trial then uses 60 percent steps. Without one, valves are checked after every trial.
    if (hyd.dampLimit > 0.0) {
        if (relativeError <= hyd.dampLimit) {
            hyd.relaxationFactor = 0.6;
            valveChange = valvestatus(project);
        }
    } else {
        valveChange = valvestatus(project);
    }
    const int converged = hasconverged(project, relativeError, balance);
    if (converged > 1) return {true, converged};
    if (converged == 1) {
        // Beyond maxTrials convergence alone is enough: with maxTrials 40, convergence in trial 41
        // ends the solve without another look at link status or controls.
        if (trials > hyd.maxTrials) return {true, 0};
        // Both calls are made before the test, so one change does not keep the other kind from
        // being applied. Any change makes the flows just found outdated and calls for another
        // trial.
        const int linkChange = linkstatus(project);
        const int controlChange = junctioncontrols(project);
        if (!valveChange && !linkChange && !controlChange) return {true, 0};
        nextCheck = trials + hyd.checkFrequency;
    } else if (trials <= hyd.maxChecks && trials == nextCheck) {
        linkstatus(project);
        nextCheck += hyd.checkFrequency;
    }
    return {};
}

void finishsolve(EngineProject* project, int trials, double relativeError, const Balance& balance)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    // Has to come before the save below, which copies these sums into nodeDemand.
    for (int i = 1; i <= project->network.junctionCount; ++i)
        model.solverNodeOutflow[i] = model.solverEmitterFlow[i] + model.solverDemandFlow[i] + model.solverLeakageFlow[i];
    hyd.relativeError = relativeError;
    hyd.maxHeadError = hydheadfromsolver(project, balance.maxHeadError);
    hyd.maxFlowChange = hydflowfromsolver(project, balance.maxFlowChange);
    hyd.iterations = trials;
    savehydraulicsolverstate(project);
}

} // namespace

int hydsolve(EngineProject* project, int* trialsOut, double* relativeErrorOut)
{
    HydraulicState& hyd = project->hydraulics;
    SparseMatrix& matrix = hyd.matrix;
    const int n = project->network.junctionCount;
    loadhydraulicsolverstate(project);
    int nextCheck = hyd.checkFrequency;
    hyd.deficientNodes = 0;
    hyd.demandReduction = 0.0;
    hyd.relaxationFactor = 1.0;
    if (fullstatus(project)) writerelerr(project, 0, 0.0);

    // A negative extraTrials counts as none. A solve that uses up all trials leaves with trials
    // one above this limit and result 0, so callers must look at the trial count and the error as
    // well as the code.
    const int limit = hyd.maxTrials + std::max(hyd.extraTrials, 0);
    int trials = 1;
    double relativeError = 0.0;
    Balance balance;
    int result = 0;
    while (trials <= limit) {
        if ((result = headlosscoeffs(project)) != 0) break;
        matrixcoeffs(project);
        const int failedRow = linsolve(matrix, n);
        if (failedRow > 0) {
            const int node = matrix.order[failedRow];
            // The retry does not count as a trial; coefficients and matrix are rebuilt with the
            // valve's new status.
            if (releasevalveat(project, node)) continue;
            savehydraulicsolverstate(project);
            writehyderr(project, node);
            result = 110;
            break;
        }
        // row leads from a junction to its place in the reordered matrix, and order leads back, as
        // used for the failed row. Tank and reservoir heads are not unknowns and keep their loaded
        // values.
        for (int j = 1; j <= n; ++j)
            hyd.solverModel.solverHead[j] = matrix.rhs[matrix.row[j]];
        relativeError = newflows(project, balance);
        if (fullstatus(project)) writerelerr(project, trials, relativeError);
        const TrialOutcome outcome = checktrial(project, trials, relativeError, balance, nextCheck);
        result = outcome.error;
        if (outcome.stop) break;
        ++trials;
    }
    // Runs after errors as well, so the project receives the last state reached in internal units.
    finishsolve(project, trials, relativeError, balance);
    *trialsOut = trials;
    *relativeErrorOut = relativeError;
    return result;
}

} // namespace zarvo::engine
