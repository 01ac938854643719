/*
 * Converts tank data between user units, head and stored volume, and finds when a tank next fills
 * or empties. converttankinput runs once on a freshly read record; the other functions then rely
 * on its heads, area and volumes being internal. tankvolume and tankgrade are inverses of each
 * other, linear in the tank's area unless the tank names a volume curve. tanktimestep compares the
 * stored volume with the limits at the current net inflow.
 */
#include "tankvolume.h"

#include "project.h"

#include <cmath>
#include <numbers>
#include "elements.h"

namespace zarvo::engine {

void converttankinput(TankRecord& tank, double elevation, double ucf, double vcf)
{
    // Levels become heads above the node's datum, so a second call on the same record would add
    // the elevation again.
    for (double* head : {&tank.initialHead, &tank.minHead, &tank.maxHead})
        *head = *head / ucf + elevation;
    const double diameter = tank.area / ucf;
    tank.area = std::numbers::pi * diameter * diameter / 4.0;
    for (double* volume : {&tank.minVolume, &tank.maxVolume, &tank.initialVolume})
        *volume /= vcf;
}

double tankvolume(const EngineProject* project, int tank, double head)
{
    const TankRecord& record = project->network.tanks[tank];
    // Without a curve the volume grows from minVolume: with 100 there, area 50 and a head 4 above
    // minHead it is 300.
    if (record.volumeCurve == 0) return record.minVolume + record.area * (head - record.minHead);
    const DataCurve& curve = project->network.curves[record.volumeCurve];
    const double depth = (head - project->network.nodes[record.node].elevation)
                       * project->unitFactors[Quantity::Head];
    return interp(static_cast<int>(curve.x.size()), curve.x.data(), curve.y.data(), depth)
         / project->unitFactors[Quantity::Volume];
}

double tankgrade(const EngineProject* project, int tank, double volume)
{
    const TankRecord& record = project->network.tanks[tank];
    if (record.volumeCurve == 0) return record.minHead + (volume - record.minVolume) / record.area;
    const DataCurve& curve = project->network.curves[record.volumeCurve];
    // The curve read backwards: volume to depth.
    const double depth = interp(static_cast<int>(curve.y.size()), curve.y.data(), curve.x.data(),
                                volume * project->unitFactors[Quantity::Volume]);
    return project->network.nodes[record.node].elevation
         + depth / project->unitFactors[Quantity::Head];
}

int tanktimestep(const EngineProject* project, int* step)
{
    const NetworkData& net = project->network;
    int limiting = 0;
    for (int i = 1; i <= net.tankCount; ++i) {
        const TankRecord& tank = net.tanks[i];
        if (tank.area == 0.0) continue;
        const double q = project->hydraulics.nodeDemand[tank.node];
        const double h = project->hydraulics.nodeHead[tank.node];
        double v = 0.0;
        // Emptying gives a negative v over a negative q, so t is positive in both directions: 500
        // left to fill at 2 per second gives 250 s.
        if (q < -1e-6 && h > tank.minHead) v = tank.minVolume - tank.volume;
        else if (q > 1e-6 && h < tank.maxHead) v = tank.maxVolume - tank.volume;
        else continue;
        const double t = v / q;
        // Far-off events are skipped before they could overflow an int.
        if (std::abs(t) > *step + 1.0) continue;
        const int n = static_cast<int>(std::round(t));
        if (n > 0 && n < *step) {
            *step = n;
            limiting = tank.node;
        }
    }
    return limiting;
}

} // namespace zarvo::engine
