/*
 * Keeps the 1-based pattern and curve indexes of a network consistent when a pattern or curve is
 * deleted, and labels curves by how they are used. adjustpatterns and adjustcurves visit the
 * nodes, tanks, pumps and valves that hold such indexes and pass them through one shared rule,
 * with 0 meaning no reference. They must run exactly once per deletion, because a second run would
 * shift the indexes again.
 */
#include "adjust.h"

namespace zarvo::engine {

// With 3 deleted, a reference to 3 becomes 0, 5 becomes 4, and 2 stays.
void adjustreference(int& reference, int deleted)
{
    if (reference == deleted) {
        reference = 0;
    } else if (reference > deleted) {
        --reference;
    }
}

namespace {

// The same for a curve index held in a double setting (a GPV's curve).
void adjustcurvesetting(double& reference, int deleted)
{
    int index = static_cast<int>(reference);
    adjustreference(index, deleted);
    reference = index;
}

void adjustValveCurves(EngineProject* project, int c)
{
    NetworkData& network = project->network;
    for (int k = 1; k <= network.valveCount; ++k) {
        ValveRecord& valve = network.valves[k];
        LinkRecord& link = network.links[valve.link];
        if (link.type == LinkType::Pcv) {
            // A PCV that loses its curve also has its setting cleared. This case is written out
            // because adjustreference does not tell whether the reference was dropped or shifted.
            if (valve.curve == c) {
                valve.curve = 0;
                link.roughnessOrSetting = 0;
            } else if (valve.curve > c) {
                --valve.curve;
            }
        } else if (link.type == LinkType::Gpv) {
            adjustcurvesetting(link.roughnessOrSetting, c);
        }
    }
}

} // namespace

void adjustpatterns(EngineProject* project, int p)
{
    NetworkData& network = project->network;
    for (int k = 1; k <= network.nodeCount; ++k) {
        NodeRecord& node = network.nodes[k];
        for (DemandCategory& demand : node.demands) adjustreference(demand.pattern, p);
        if (node.source) adjustreference(node.source->pattern, p);
    }
    for (int k = 1; k <= network.tankCount; ++k) adjustreference(network.tanks[k].pattern, p);
    for (int k = 1; k <= network.pumpCount; ++k) {
        adjustreference(network.pumps[k].speedPattern, p);
        adjustreference(network.pumps[k].energyPattern, p);
    }
}

void adjustcurves(EngineProject* project, int c)
{
    NetworkData& network = project->network;
    for (int k = 1; k <= network.tankCount; ++k) adjustreference(network.tanks[k].volumeCurve, c);
    for (int k = 1; k <= network.pumpCount; ++k) {
        adjustreference(network.pumps[k].headCurve, c);
        adjustreference(network.pumps[k].efficiencyCurve, c);
    }
    adjustValveCurves(project, c);
}

// Later passes overwrite earlier ones, so a curve used both as pump head and by a GPV ends as
// HeadLoss. Curves without a user keep their type.
void assigncurvetypes(EngineProject* project)
{
    NetworkData& network = project->network;
    const auto assign = [&network](int curve, int type) {
        // Skips 0, which means no curve, and indexes beyond the curve list.
        if (curve > 0 && curve <= network.curveCount) network.curves[curve].curveType = type;
    };
    for (int k = 1; k <= network.pumpCount; ++k) assign(network.pumps[k].headCurve, CurveType::PumpHead);
    for (int k = 1; k <= network.pumpCount; ++k) assign(network.pumps[k].efficiencyCurve, CurveType::Efficiency);
    for (int k = 1; k <= network.tankCount; ++k) assign(network.tanks[k].volumeCurve, CurveType::Volume);
    for (int k = 1; k <= network.valveCount; ++k) {
        const ValveRecord& valve = network.valves[k];
        if (network.links[valve.link].type == LinkType::Pcv) assign(valve.curve, CurveType::ValvePosition);
    }
    for (int k = 1; k <= network.valveCount; ++k) {
        const LinkRecord& link = network.links[network.valves[k].link];
        if (link.type == LinkType::Gpv) assign(static_cast<int>(link.roughnessOrSetting), CurveType::HeadLoss);
    }
}

} // namespace zarvo::engine
