/*
 * Turns the state of a hydraulic run into report lines: tank and link status, trial progress,
 * control and rule actions, warnings and solver failures. Timed lines print the text that
 * setclocktext stored last, so it has to run before them; disconnected leaves that to its caller.
 * Status lines appear on a change against previousStatus, which is then updated, so a call reports
 * what is new since the last one. Warnings are ranked into one code, and a nonzero code leads on
 * to a walk through the network for junctions cut off from supply.
 */
#include "report.h"

#include "clocktime.h"
#include "keywords.h"
#include "reportformat.h"
#include "reportline.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace zarvo::engine {
namespace {

constexpr int maxDisconnectedLines = 10;

// The text stays in the project until the next call, and clock hands out a pointer to this same
// buffer. A line printed before the call for a new step would carry the old time.
void setclocktext(EngineProject* project)
{
    const std::string text = clocktime(project->times.hydraulicTime);
    std::snprintf(project->report.clockText, sizeof project->report.clockText, "%s", text.c_str());
}

const char* clock(const EngineProject* project)
{
    return project->report.clockText;
}

// The sign of d decides: within 0.001 of zero counts as closed, negative as emptying, positive as
// inflow. The head matters on the inflow side alone, so a full tank that drains is Emptying. With
// d = 0.5 and maxHead 120, a head of 120.0005 gives Overflowing and 119 gives Filling. A
// reservoir, with area 0, skips the head test.
int tankstatus(const EngineProject* project, const TankRecord& tank, double d)
{
    if (d > -0.001 && d < 0.001) return LinkStatus::Closed;
    if (d <= -0.001) return LinkStatus::Emptying;
    const double head = project->hydraulics.nodeHead[tank.node];
    if (tank.area > 0.0 && std::fabs(head - tank.maxHead) < 0.001) return LinkStatus::Overflowing;
    return LinkStatus::Filling;
}

void writetankstatus(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    for (int i = 1; i <= network.tankCount; ++i) {
        const TankRecord& tank = network.tanks[i];
        const double d = hyd.nodeDemand[tank.node];
        // NaN fails both range tests in tankstatus and would come out as filling or overflowing,
        // so such a tank is passed over and keeps its previous status.
        if (std::isnan(d)) continue;
        const int status = tankstatus(project, tank, d);
        // Tanks share previousStatus with the links and sit behind them: with 40 links, tank 1
        // uses slot 41. The array therefore needs linkCount + tankCount + 1 places.
        int& previous = hyd.previousStatus[network.linkCount + i];
        if (status == previous) continue;
        const NodeRecord& node = network.nodes[tank.node];
        // An area of zero marks a reservoir, which gets a line without a level. For a tank the
        // level is the head above the node's elevation, in report units.
        if (tank.area > 0.0) {
            writelinef(project, "%10s: Tank %s is %s at %-.2f %s", clock(project), node.id, StatTxt[status],
                (hyd.nodeHead[tank.node] - node.elevation) * project->unitFactors[Quantity::Head],
                project->report.fields[Quantity::Head].units);
        } else {
            writelinef(project, "%10s: Reservoir %s is %s", clock(project), node.id, StatTxt[status]);
        }
        previous = status;
    }
}

void writelinkstatus(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    for (int k = 1; k <= network.linkCount; ++k) {
        const int status = hyd.linkStatus[k];
        if (status == hyd.previousStatus[k]) continue;
        const LinkRecord& link = network.links[k];
        // At time zero the line states the status alone; from then on it names the old status as
        // well.
        if (project->times.hydraulicTime == 0) {
            writelinef(project, "%10s: %s %s %s", clock(project), LinkTxt[link.type], link.id, StatTxt[status]);
        } else {
            writelinef(project, "%10s: %s %s changed from %s to %s", clock(project), LinkTxt[link.type], link.id,
                StatTxt[hyd.previousStatus[k]], StatTxt[status]);
        }
        // Updated after the line is written, because the line still prints the old value.
        hyd.previousStatus[k] = status;
    }
}

// Closed, active or open, as the status change lines tell them apart.
int reducedstatus(int status)
{
    // Active has to pass before the range test, which would otherwise fold it into Closed or Open.
    if (status == LinkStatus::Active) return status;
    return status <= LinkStatus::Closed ? LinkStatus::Closed : LinkStatus::Open;
}

// Settings are stored in internal units and their meaning depends on the valve type. With a
// pressure factor of 0.5, a stored 100 on a Prv is reported as 50; pumps, pipes and other valves
// return the number as stored.
double reportedsetting(const EngineProject* project, int k)
{
    const double setting = project->hydraulics.linkSetting[k];
    switch (project->network.links[k].type) {
    case LinkType::Prv:
    case LinkType::Psv:
    case LinkType::Pbv:
        return setting * project->unitFactors[Quantity::Pressure];
    case LinkType::Fcv:
        return setting * project->unitFactors[Quantity::Flow];
    default:
        return setting;
    }
}

// A head below the node's elevation is a negative pressure, but it counts only where water is
// drawn. At elevation 100 and head 95, a junction with demand 2 counts and one with demand 0 does
// not.
int negativepressures(EngineProject* project)
{
    const HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    int count = 0;
    for (int i = 1; i <= network.junctionCount; ++i) {
        if (hyd.nodeHead[i] < network.nodes[i].elevation && hyd.nodeDemand[i] > 0.0) ++count;
    }
    return count;
}

// The write switch silences the lines, not the result: 5 is returned for a valve that cannot
// deliver even when nothing is printed.
int valvewarnings(EngineProject* project, bool write)
{
    const HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    int code = 0;
    for (int i = 1; i <= network.valveCount; ++i) {
        const int k = network.valves[i].link;
        const int status = hyd.linkStatus[k];
        if (status != LinkStatus::CannotDeliverFlow && status != LinkStatus::CannotDeliverPressure) continue;
        const LinkRecord& link = network.links[k];
        if (write)
            writelinef(project, "WARNING: %s %s %s at %s hrs.", LinkTxt[link.type], link.id, StatTxt[status],
                clock(project));
        code = 5;
    }
    return code;
}

int pumpwarnings(EngineProject* project, bool write)
{
    const HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    int code = 0;
    for (int i = 1; i <= network.pumpCount; ++i) {
        const PumpRecord& pump = network.pumps[i];
        const int k = pump.link;
        int status = hyd.linkStatus[k];
        // The finding goes into a local copy, so the solver's linkStatus stays as it was. The flow
        // limit scales with the setting: with qMax 10 and setting 0.5 the limit is 5, so a flow of
        // 6 exceeds it. Negative flow means that the pump cannot deliver the head.
        if (status >= LinkStatus::Open) {
            if (hyd.linkFlow[k] > hyd.linkSetting[k] * pump.qMax) status = LinkStatus::ExceedsMaxFlow;
            if (hyd.linkFlow[k] < 0.0) status = LinkStatus::CannotDeliverHead;
        }
        if (status != LinkStatus::CannotDeliverHead && status != LinkStatus::ExceedsMaxFlow) continue;
        if (write)
            writelinef(project, "WARNING: Pump %s %s at %s hrs.", network.links[k].id, StatTxt[status], clock(project));
        code = 4;
    }
    return code;
}

// Open links carry the connection; one-way links only towards their end node.
bool followable(const EngineProject* project, const AdjacencyEntry& entry)
{
    const LinkRecord& link = project->network.links[entry.link];
    if (project->hydraulics.linkStatus[entry.link] <= LinkStatus::Closed) return false;
    const bool oneWay = link.type == LinkType::CvPipe || link.type == LinkType::Prv || link.type == LinkType::Psv;
    // entry.node is the node about to be entered, and entering the start node would mean going
    // against the link. Over a check valve pipe from A to B, A reaches B but B does not reach A.
    return !(oneWay && entry.node == link.startNode);
}

// Marks every node that an open path joins to a tank, a reservoir or a
// junction with inflow.
std::vector<char> connectednodes(const EngineProject* project)
{
    const NetworkData& network = project->network;
    std::vector<char> marked(network.nodeCount + 1, 0);
    std::vector<int> list;
    for (int i = 1; i <= network.nodeCount; ++i) {
        // Tanks and reservoirs are numbered after the junctions, so the index alone identifies
        // them. A negative demand is inflow, which makes a junction a source too.
        if (i > network.junctionCount || project->hydraulics.nodeDemand[i] < 0.0) {
            marked[i] = 1;
            list.push_back(i);
        }
    }
    // The list grows while it is read, so the loop goes by index; push_back could invalidate an
    // iterator. Marking a node before it is queued lets it enter once, which ends the walk in a
    // looped network.
    for (std::size_t next = 0; next < list.size(); ++next) {
        const int node = list[next];
        for (const AdjacencyEntry& entry : network.adjacencyLists[node]) {
            if (marked[entry.node] || !followable(project, entry)) continue;
            marked[entry.node] = 1;
            list.push_back(entry.node);
        }
    }
    return marked;
}

// Searches from a disconnected junction for the first link that reaches a
// connected node and names it.
void writedisconnectinglink(EngineProject* project, int start, const std::vector<char>& connected)
{
    const NetworkData& network = project->network;
    std::vector<char> visited(network.nodeCount + 1, 0);
    std::vector<int> stack{start};
    visited[start] = 1;
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        for (const AdjacencyEntry& entry : network.adjacencyLists[node]) {
            // Status and direction are ignored in this walk, since followable would stop it at the
            // very link it has to name. Where several links border the cut-off part, the
            // depth-first order decides which one is named; where none does, no line is written.
            if (connected[entry.node]) {
                writelinef(project, "WARNING: System disconnected because of Link %s", network.links[entry.link].id);
                return;
            }
            if (visited[entry.node]) continue;
            visited[entry.node] = 1;
            stack.push_back(entry.node);
        }
    }
}

} // namespace

void writetime(EngineProject* project, const char* format)
{
    std::snprintf(project->message, sizeof project->message, format, datetext().c_str());
    writeline(project, project->message);
}

void writehydstat(EngineProject* project, int trials, double relativeError)
{
    const HydraulicState& hyd = project->hydraulics;
    setclocktext(project);
    // Zero trials asks for the status lines alone, as writehyderr does.
    if (trials > 0) {
        if (relativeError <= hyd.accuracy) {
            writelinef(project, "%10s: Balanced after %-d trials", clock(project), trials);
        } else {
            writelinef(project, "%10s: Unbalanced after %-d trials (flow change = %-.6f)", clock(project), trials,
                relativeError);
        }
        if (hyd.demandModel == DemandModel::PressureDriven && hyd.deficientNodes > 0) {
            if (hyd.deficientNodes == 1) {
                writelinef(project, "            1 node had its demand reduced by a total of %.2f%%", hyd.demandReduction);
            } else {
                writelinef(project, "            %-d nodes had demands reduced by a total of %.2f%%", hyd.deficientNodes,
                    hyd.demandReduction);
            }
        }
    }
    writetankstatus(project);
    writelinkstatus(project);
    writeline(project, " ");
}

void writerelerr(EngineProject* project, int trial, double relativeError)
{
    // Trial 0 opens the block with the clock; later trials are listed under it without a time.
    if (trial == 0) {
        setclocktext(project);
        writelinef(project, "%10s: Balancing the network:\n", clock(project));
    } else {
        writelinef(project, "            Trial %2d: relative flow change = %-.6f", trial, relativeError);
    }
}

void writestatchange(EngineProject* project, int k, int oldStatus, int newStatus)
{
    const LinkRecord& link = project->network.links[k];
    // Equal statuses stand for a changed setting. The new value must already be in linkSetting, as
    // reportedsetting reads it from there.
    if (oldStatus == newStatus) {
        writelinef(project, "            %s %s setting changed to %-.2f", LinkTxt[link.type], link.id,
            reportedsetting(project, k));
        return;
    }
    const int from = reducedstatus(oldStatus);
    const int to = reducedstatus(newStatus);
    // A move between two forms of closed, or two forms of open, writes nothing.
    if (from == to) return;
    writelinef(project, "            %s %s switched from %s to %s", LinkTxt[link.type], link.id, StatTxt[from],
        StatTxt[to]);
}

void writecontrolaction(EngineProject* project, int k, int i)
{
    const NetworkData& network = project->network;
    const SimpleControl& control = network.controls[i];
    const LinkRecord& link = network.links[k];
    setclocktext(project);
    switch (control.controlType) {
    // The control's node is looked up for level controls only; timer controls are reported without
    // one.
    case ControlType::LowLevel:
    case ControlType::HighLevel: {
        const NodeRecord& node = network.nodes[control.node];
        writelinef(project, "%10s: %s %s changed by %s %s control", clock(project), LinkTxt[link.type], link.id,
            NodeTxt[node.type], node.id);
        break;
    }
    case ControlType::Timer:
    case ControlType::TimeOfDay:
        writelinef(project, "%10s: %s %s changed by timer control", clock(project), LinkTxt[link.type], link.id);
        break;
    default:
        break;
    }
}

void writeruleaction(EngineProject* project, int k, const char* ruleLabel)
{
    const LinkRecord& link = project->network.links[k];
    setclocktext(project);
    writelinef(project, "%10s: %s %s changed by rule %s", clock(project), LinkTxt[link.type], link.id, ruleLabel);
}

// The checks run in order of rising rank and a later hit replaces the code: 2, 6, 5, 4, then 1.
// Negative pressures together with a pump beyond its range give both warnings but return 4, and an
// unbalanced step returns 1 whatever came before.
int writehydwarn(EngineProject* project, int trials, double relativeError)
{
    // Without status lines nothing else has set the clock of this step.
    setclocktext(project);
    HydraulicState& hyd = project->hydraulics;
    const bool write = project->report.messagesOn != 0;
    int code = 0;
    // Passing the trial limit within the accuracy gives code 2; with a larger error it gives 1
    // further down, so one step cannot get both.
    if (trials > hyd.maxTrials && relativeError <= hyd.accuracy) {
        if (write) writelinef(project, "WARNING: Maximum trials exceeded at %s hrs. System may be unstable.", clock(project));
        code = 2;
    }
    if (hyd.demandModel == DemandModel::DemandDriven) {
        // Replaces the stored count for this demand model alone. Under the pressure-driven model
        // it is left as it is, since writehydstat prints from it.
        hyd.deficientNodes = negativepressures(project);
        if (hyd.deficientNodes > 0) {
            if (write) writelinef(project, "WARNING: Negative pressures at %s hrs.", clock(project));
            code = 6;
        }
    }
    if (const int valveCode = valvewarnings(project, write)) code = valveCode;
    if (const int pumpCode = pumpwarnings(project, write)) code = pumpCode;
    if (trials > hyd.maxTrials && relativeError > hyd.accuracy) {
        if (write) {
            writelinef(project, "WARNING: System unbalanced at %s hrs.%s", clock(project),
                hyd.extraTrials == -1 ? " EXECUTION HALTED." : "");
        }
        code = 1;
    }
    if (code > 0) {
        disconnected(project);
        // Left alone when the code is 0, so the flag of an earlier step survives later steps
        // without warnings.
        project->warningFlag = code;
        if (write) writeline(project, " ");
    }
    return code;
}

void writehyderr(EngineProject* project, int node)
{
    setclocktext(project);
    if (project->report.messagesOn)
        writelinef(project, "%10s: System ill-conditioned at node %s", clock(project), project->network.nodes[node].id);
    writehydstat(project, 0, 0.0);
    disconnected(project);
}

int disconnected(EngineProject* project)
{
    const NetworkData& network = project->network;
    // connectednodes indexes these lists by node, so it must not run while they are empty.
    if (network.adjacencyLists.empty()) return 0;
    const std::vector<char> connected = connectednodes(project);
    int count = 0;
    int last = 0;
    for (int i = 1; i <= network.junctionCount; ++i) {
        // Junctions without demand are not counted, and those with inflow were already marked as
        // sources.
        if (connected[i] || project->hydraulics.nodeDemand[i] == 0.0) continue;
        ++count;
        if (count <= maxDisconnectedLines)
            writelinef(project, "WARNING: Node %s disconnected at %s hrs", network.nodes[i].id, clock(project));
        last = i;
    }
    if (count > 0 && project->report.messagesOn) {
        // With 13 disconnected junctions, ten are named and this line accounts for the other 3.
        if (count > maxDisconnectedLines)
            writelinef(project, "WARNING: %d additional nodes disconnected at %s hrs", count - maxDisconnectedLines,
                clock(project));
        writedisconnectinglink(project, last, connected);
    }
    return count;
}

} // namespace zarvo::engine
