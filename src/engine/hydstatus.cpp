/*
 * Decides from the latest solver heads and flows whether links open, close, regulate or fall short
 * of what they are set to do. Two passes share the work: valvestatus handles PRVs and PSVs, while
 * linkstatus visits all links for check valves, pumps, FCVs and tanks at their volume limits. Both
 * let a rule function pick a status without storing it, then write hyd.linkStatus, report the
 * change and return 1. Heads and flows must be solved before either pass, because the rules read
 * them and do not update them.
 */
#include "hydstatus.h"

#include "lookup.h"
#include "report.h"

#include <cmath>

namespace zarvo::engine {
namespace {

// Heads, flow and tolerances that a status rule looks at, solver units.
struct LinkView {
    double h1;   // head at the start node
    double h2;   // head at the end node
    double q;    // flow
    double hset; // compiled setting
    double hml;  // minor loss at the current flow
    double tol;  // head tolerance
    double qtol; // flow tolerance
};

LinkView viewof(const EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const LinkRecord& link = project->network.links[k];
    const double q = model.solverLinkFlow[k];
    return {model.solverHead[link.startNode], model.solverHead[link.endNode], q, model.solverSetting[k],
        model.solverMinorLoss[k] * q * q, model.constants.headTolerance, model.constants.flowTolerance};
}

// The tolerances form a dead band around the setting, so small head errors do not flip the valve.
// With hset 100, tol 0.5 and hml 2, an Active valve opens once h1 drops below 101.5, as the head
// left after the minor loss no longer reaches the setting.
int prvstatus(int s, const LinkView& v)
{
    switch (s) {
    case LinkStatus::Active:
        if (v.q < -v.qtol) return LinkStatus::Closed;
        return v.h1 - v.hml < v.hset - v.tol ? LinkStatus::Open : LinkStatus::Active;
    case LinkStatus::Open:
        if (v.q < -v.qtol) return LinkStatus::Closed;
        return v.h2 >= v.hset + v.tol ? LinkStatus::Active : LinkStatus::Open;
    case LinkStatus::Closed:
        if (v.h1 >= v.hset + v.tol && v.h2 < v.hset - v.tol) return LinkStatus::Active;
        if (v.h1 < v.hset - v.tol && v.h1 > v.h2 + v.tol) return LinkStatus::Open;
        return LinkStatus::Closed;
    case LinkStatus::CannotDeliverPressure:
        return v.q < -v.qtol ? LinkStatus::Closed : s;
    default:
        return s;
    }
}

int psvstatus(int s, const LinkView& v)
{
    switch (s) {
    case LinkStatus::Active:
        if (v.q < -v.qtol) return LinkStatus::Closed;
        // A PSV holds the head at its start node, so the test adds the loss to the end head: hset
        // 100, tol 0.5, h2 99 and hml 2 give 101 > 100.5, hence Open.
        return v.h2 + v.hml > v.hset + v.tol ? LinkStatus::Open : LinkStatus::Active;
    case LinkStatus::Open:
        if (v.q < -v.qtol) return LinkStatus::Closed;
        return v.h1 < v.hset - v.tol ? LinkStatus::Active : LinkStatus::Open;
    case LinkStatus::Closed:
        // Open must be tested before Active, because whenever this condition holds the next one
        // holds too.
        if (v.h2 > v.hset + v.tol && v.h1 > v.h2 + v.tol) return LinkStatus::Open;
        if (v.h1 >= v.hset + v.tol && v.h1 > v.h2 + v.tol) return LinkStatus::Active;
        return LinkStatus::Closed;
    case LinkStatus::CannotDeliverPressure:
        return v.q < -v.qtol ? LinkStatus::Closed : s;
    default:
        return s;
    }
}

int cvstatus(int s, double dh, const LinkView& v)
{
    if (std::fabs(dh) > v.tol) return dh < -v.tol || v.q < -v.qtol ? LinkStatus::Closed : LinkStatus::Open;
    // Within the head tolerance the sign of dh tells little, so a clear backflow closes the link
    // and otherwise the status stays.
    return v.q < -v.qtol ? LinkStatus::Closed : s;
}

int pumpstatus(const EngineProject* project, int k, double dh, const LinkView& v)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const PumpRecord& pump = project->network.pumps[findpump(project, k)];
    if (pump.pumpType == PumpType::ConstantPower) {
        if (v.q < model.constants.tinyFlow) return LinkStatus::TempClosed;
        return -dh > model.constants.bigHead + v.tol ? LinkStatus::CannotDeliverHead : LinkStatus::Open;
    }
    // dh is start head minus end head, so -dh is the lift asked of the pump.
    return -dh > model.solverPumpMaxHead[k] + v.tol ? LinkStatus::CannotDeliverHead : LinkStatus::Open;
}

int fcvstatus(int s, double dh, const LinkView& v, double minorLoss)
{
    if (dh < -v.tol || v.q < -v.qtol) return LinkStatus::CannotDeliverFlow;
    if (s == LinkStatus::CannotDeliverFlow) return v.q >= v.hset ? LinkStatus::Active : s;
    // Compares the loss of the fully open valve with the head available: minorLoss 0.5, q 4 and dh
    // 6 give 0.5 > 0.375, so the valve cannot hold its flow.
    if (s == LinkStatus::Active) return minorLoss > dh / (v.q * v.q) ? LinkStatus::CannotDeliverFlow : s;
    return s;
}

// A tank that is full (and cannot overflow) takes no more inflow, an empty
// one gives no more outflow; reservoirs never close links.
bool tankblocks(const EngineProject* project, int node, double inflow)
{
    const NetworkData& network = project->network;
    if (node <= network.junctionCount) return false;
    const TankRecord& tank = network.tanks[node - network.junctionCount];
    if (tank.area == 0.0) return false;
    return (tank.volume >= tank.maxVolume && !tank.canOverflow && inflow > 0.0)
        || (tank.volume <= tank.minVolume && inflow < 0.0);
}

int tankstatus(const EngineProject* project, int k, int status)
{
    const LinkRecord& link = project->network.links[k];
    const double q = project->hydraulics.solverModel.solverLinkFlow[k]
        * project->hydraulics.solverModel.scales.flowScale;
    // Positive flow leaves the start node, so its inflow is -q, and the end node's is q.
    if (status > LinkStatus::Closed && tankblocks(project, link.startNode, -q)) status = LinkStatus::TempClosed;
    if (status > LinkStatus::Closed && tankblocks(project, link.endNode, q)) status = LinkStatus::TempClosed;
    return status;
}

int newlinkstatus(const EngineProject* project, int k, int s)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const LinkRecord& link = project->network.links[k];
    const LinkView v = viewof(project, k);
    const double dh = v.h1 - v.h2;
    // A status up to TempClosed is judged afresh from Open; otherwise a link shut at a full tank
    // would stay shut after the level falls.
    int status = s <= LinkStatus::TempClosed ? LinkStatus::Open : s;
    if (link.type == LinkType::CvPipe) {
        status = cvstatus(status, dh, v);
    } else if (link.type == LinkType::Pump) {
        if (status != LinkStatus::Closed && v.hset > 0.0) status = pumpstatus(project, k, dh, v);
    } else if (link.type == LinkType::Fcv && v.hset != missingValue) {
        status = fcvstatus(s, dh, v, model.solverMinorLoss[k]);
    }
    return tankstatus(project, k, status);
}

void reportchange(EngineProject* project, int k, int oldStatus, int newStatus)
{
    if (project->report.statusLevel == 2) writestatchange(project, k, oldStatus, newStatus);
}

} // namespace

int valvestatus(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    int changed = 0;
    for (int i = 1; i <= network.valveCount; ++i) {
        const int k = network.valves[i].link;
        const int type = network.links[k].type;
        // missingValue marks a valve that follows no setting, so its status is left as it is.
        if (hyd.solverModel.solverSetting[k] == missingValue) continue;
        if (type != LinkType::Prv && type != LinkType::Psv) continue;
        const int s = hyd.linkStatus[k];
        const LinkView v = viewof(project, k);
        const int status = type == LinkType::Prv ? prvstatus(s, v) : psvstatus(s, v);
        if (status == s) continue;
        hyd.linkStatus[k] = status;
        reportchange(project, k, s, status);
        changed = 1;
    }
    return changed;
}

int linkstatus(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    int changed = 0;
    for (int k = 1; k <= project->network.linkCount; ++k) {
        const int s = hyd.linkStatus[k];
        // The decision reads link k's own status and solver values, so storing it does not affect
        // later links in this pass.
        const int status = newlinkstatus(project, k, s);
        if (status == s) continue;
        hyd.linkStatus[k] = status;
        reportchange(project, k, s, status);
        changed = 1;
    }
    return changed;
}

} // namespace zarvo::engine
