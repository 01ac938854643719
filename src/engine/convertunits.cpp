/*
 * Turns the values of a newly read project into internal units, in place, mostly by dividing by
 * the entry of project->unitFactors for the quantity. convertunits runs one helper per group of
 * records, and the order counts: tanks, and controls tied to a node, use node elevations that
 * convertjunctions has already converted. The factors must be set beforehand, and a second run
 * would divide again, so a project goes through once per reading.
 */
#include "input.h"

#include "tankvolume.h"
#include "units.h"

#include <cmath>

namespace zarvo::engine {

namespace {

void convertjunctions(EngineProject* project)
{
    NetworkData& network = project->network;
    const auto& f = project->unitFactors;
    for (int i = 1; i <= network.nodeCount; ++i) {
        NodeRecord& node = network.nodes[i];
        node.elevation /= f[Quantity::Elevation];
        node.initialQuality /= f[Quantity::Quality];
        // Nodes numbered above junctionCount are tanks, which get only elevation and quality here;
        // converttanks does the rest.
        if (i > network.junctionCount)
            continue;
        for (DemandCategory& demand : node.demands)
            demand.base /= f[Quantity::Demand];
        if (node.emitterCoeff > 0.0)
            node.emitterCoeff = emitterinternal(project, node.emitterCoeff);
    }
}

void converttanks(EngineProject* project)
{
    NetworkData& network = project->network;
    const auto& f = project->unitFactors;
    for (int t = 1; t <= network.tankCount; ++t) {
        TankRecord& tank = network.tanks[t];
        const NodeRecord& node = network.nodes[tank.node];
        converttankinput(tank, node.elevation, f[Quantity::Elevation], f[Quantity::Volume]);
        tank.volume = tank.initialVolume;
        tank.bulkCoeff /= secondsPerDay;
        // Copied undivided, because convertjunctions has already converted the node's quality.
        tank.concentration = node.initialQuality;
    }
}

void convertoptions(EngineProject* project)
{
    HydraulicState& hydraulics = project->hydraulics;
    QualityState& quality = project->quality;
    const auto& f = project->unitFactors;
    hydraulics.minimumPressure /= f[Quantity::Pressure];
    hydraulics.requiredPressure /= f[Quantity::Pressure];
    hydraulics.headErrorLimit /= f[Quantity::Head];
    hydraulics.flowChangeLimit /= f[Quantity::Flow];
    quality.limitingConcentration /= f[Quantity::Quality];
    // There is no test for missingValue here, so a marker left in this field would be scaled like
    // a number; getdata runs adjustdata first.
    quality.qualityTolerance /= f[Quantity::Quality];
    quality.globalBulkCoeff /= secondsPerDay;
    quality.globalWallCoeff /= secondsPerDay;
}

void convertpipe(EngineProject* project, LinkRecord& link)
{
    const auto& f = project->unitFactors;
    // Darcy-Weisbach roughness is read in millimetres or millifeet.
    if (project->hydraulics.headLossFormula == HeadLossFormula::DarcyWeisbach)
        link.roughnessOrSetting /= 1000.0 * f[Quantity::Elevation];
    link.diameter /= f[Quantity::Diameter];
    link.length /= f[Quantity::Length];
    // Takes the internal diameter, so it has to follow the division of link.diameter.
    link.minorLoss = minorlossinternal(link.minorLoss, link.diameter);
    link.bulkCoeff /= secondsPerDay;
    link.wallCoeff /= secondsPerDay;
    // Leak areas are given per 100 length units of the user.
    link.leakArea *= f[Quantity::Length];
    // An amount per length is multiplied where a length is divided: with a factor of 0.3048, 1 per
    // 100 m is 0.3048 per 100 ft.
    link.leakExpansion *= f[Quantity::Length];
    link.initialSetting = link.roughnessOrSetting;
}

void convertvalve(EngineProject* project, LinkRecord& link)
{
    link.diameter /= project->unitFactors[Quantity::Diameter];
    link.minorLoss = minorlossinternal(link.minorLoss, link.diameter);
    // The marker must keep its exact value to be recognised later, so it reaches initialSetting
    // unscaled.
    if (link.roughnessOrSetting != missingValue)
        link.roughnessOrSetting /= settingunitfactor(project, link.type);
    link.initialSetting = link.roughnessOrSetting;
}

void convertlinks(EngineProject* project)
{
    NetworkData& network = project->network;
    for (int k = 1; k <= network.linkCount; ++k) {
        LinkRecord& link = network.links[k];
        // Relies on the order of LinkType: types up to Pipe are pipes, and whatever is left after
        // Pump is a valve.
        if (link.type <= LinkType::Pipe)
            convertpipe(project, link);
        else if (link.type == LinkType::Pump)
            link.initialSetting = link.roughnessOrSetting; // power stays in kW or hp
        else
            convertvalve(project, link);
    }
}

void convertcontrols(EngineProject* project)
{
    NetworkData& network = project->network;
    const auto& f = project->unitFactors;
    for (int c = 1; c <= network.controlCount; ++c) {
        SimpleControl& control = network.controls[c];
        if (control.link <= 0)
            continue;
        if (control.node > 0) {
            const NodeRecord& node = network.nodes[control.node];
            const double factor = control.node <= network.junctionCount ? f[Quantity::Pressure]
                                                                         : f[Quantity::Elevation];
            // Turns a pressure or tank level into a head: with a factor of 0.4333, 43.33 psi at a
            // junction 50 ft high gives 100 + 50 = 150 ft.
            control.grade = control.grade / factor + node.elevation;
        }
        if (control.setting != missingValue)
            control.setting /= settingunitfactor(project, network.links[control.link].type);
    }
}

} // namespace

void convertunits(EngineProject* project)
{
    convertjunctions(project);
    convertoptions(project);
    converttanks(project);
    convertlinks(project);
    convertcontrols(project);
}

} // namespace zarvo::engine
