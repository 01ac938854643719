// Toolkit: reading and changing node properties one code at a time.

#include "epanet.h"
#include "hydscale.h"
#include "tankvolume.h"
#include "toolkit.h"
#include "validate.h"
#include "elements.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace zarvo::engine;

namespace {

// Upper bound for the getter only; the setter rejects unknown codes in its own switches.
constexpr int lastNodeCode = EN_FULLDEMAND;

// The tank record of a node, or 0 for a junction.
int tankof(const EngineProject* p, int index)
{
    // Works because tanks and reservoirs follow the junctions in record order. Reservoirs also get
    // a record number, so callers must test the area to tell them apart.
    return index > p->network.junctionCount ? index - p->network.junctionCount : 0;
}

// Turns an absolute head into a height above the node's elevation, in user units.
double levelof(const EngineProject* p, int index, double head)
{
    return (head - p->network.nodes[index].elevation) * unitfactor(p, Quantity::Elevation);
}

double tankvalue(const EngineProject* p, int index, int code)
{
    const int t = tankof(p, index);
    const TankRecord& tank = p->network.tanks[t];
    const double vcf = unitfactor(p, Quantity::Volume);
    switch (code) {
    case EN_PATTERN: return tank.pattern;
    case EN_TANKLEVEL: return levelof(p, index, tank.initialHead);
    case EN_INITVOLUME: return tank.initialVolume * vcf;
    case EN_MIXMODEL: return tank.mixModel;
    // The mixing zone is a share of the full tank: a fraction of 0.25 and a maximum volume of 8000
    // give 2000.
    case EN_MIXZONEVOL: return tank.mixFraction * tank.maxVolume * vcf;
    // Derived from the area, so a tank shaped by a curve reports the diameter of an equivalent
    // cylinder, and a reservoir reports 0.
    case EN_TANKDIAM: return std::sqrt(4.0 * tank.area / pi) * unitfactor(p, Quantity::Elevation);
    case EN_MINVOLUME: return tank.minVolume * vcf;
    case EN_VOLCURVE: return tank.volumeCurve;
    case EN_MINLEVEL: return levelof(p, index, tank.minHead);
    case EN_MAXLEVEL: return levelof(p, index, tank.maxHead);
    case EN_MIXFRACTION: return tank.mixFraction;
    case EN_TANK_KBULK: return tank.bulkCoeff * secondsPerDay;
    // The volume at the current head, whereas EN_INITVOLUME gives the stored starting volume.
    case EN_TANKVOLUME: return tankvolume(p, t, p->hydraulics.nodeHead[index]) * vcf;
    case EN_MAXVOLUME: return tank.maxVolume * vcf;
    case EN_CANOVERFLOW:
        return p->network.nodes[index].type == NodeType::Tank ? tank.canOverflow : 0;
    default: return 0.0;
    }
}

double junctionvalue(const EngineProject* p, int index, int code)
{
    const NodeRecord& node = p->network.nodes[index];
    switch (code) {
    case EN_BASEDEMAND:
        // Only the first demand category is reported, the same one the setter changes.
        return node.demands.empty() ? 0.0
                                    : demanduser(p, node.demands.front().base);
    case EN_PATTERN: return node.demands.empty() ? 0 : node.demands.front().pattern;
    case EN_EMITTER: return emitteruser(p, node.emitterCoeff);
    case EN_MIXFRACTION: return 1.0;
    case EN_DEMANDDEFICIT: {
        const double full = p->hydraulics.fullDemand[index];
        // Without a demand there can be no deficit. Otherwise a full demand of 10 with 7 delivered
        // gives 3, and a surplus is cut to 0.
        if (full <= 0.0) return 0.0;
        const double deficit = (full - p->hydraulics.demandFlow[index]) * unitfactor(p, Quantity::Flow);
        return std::max(deficit, 0.0);
    }
    default: return 0.0;
    }
}

// Values of any node kind: the results of the last step and the common fields.
bool commonvalue(const EngineProject* p, int index, int code, double* value)
{
    // Returns false for a code it does not know, which tells the getter to go on to the values
    // specific to tanks or junctions.
    const NodeRecord& node = p->network.nodes[index];
    const HydraulicState& h = p->hydraulics;
    const double qcf = unitfactor(p, Quantity::Flow);
    switch (code) {
    case EN_ELEVATION: *value = node.elevation * unitfactor(p, Quantity::Elevation); return true;
    case EN_INITQUAL: *value = node.initialQuality * unitfactor(p, Quantity::Quality); return true;
    case EN_DEMAND: *value = h.nodeDemand[index] * qcf; return true;
    case EN_HEAD: *value = h.nodeHead[index] * unitfactor(p, Quantity::Head); return true;
    // Pressure is the head above the node's elevation: a head of 300 at elevation 200 leaves 100,
    // to which the pressure factor is applied.
    case EN_PRESSURE:
        *value = (h.nodeHead[index] - node.elevation) * unitfactor(p, Quantity::Pressure);
        return true;
    case EN_QUALITY:
        *value = p->quality.nodeQuality[index] * unitfactor(p, Quantity::Quality);
        return true;
    case EN_NODE_INCONTROL: *value = incontrols(p, ObjectType::Node, index); return true;
    case EN_EMITTERFLOW: *value = h.emitterFlow[index] * qcf; return true;
    case EN_LEAKAGEFLOW: *value = h.leakageFlow[index] * qcf; return true;
    case EN_DEMANDFLOW: *value = h.demandFlow[index] * qcf; return true;
    case EN_FULLDEMAND: *value = h.fullDemand[index] * qcf; return true;
    default: return false;
    }
}

int sourcevalue(const EngineProject* p, int index, int code, double* value)
{
    const auto& source = p->network.nodes[index].source;
    // The output keeps the 0 that EN_getnodevalue stored before the call.
    if (!source) return 240;
    switch (code) {
    case EN_SOURCEQUAL: *value = source->baseQuality; break;
    case EN_SOURCEPAT: *value = source->pattern; break;
    case EN_SOURCETYPE: *value = source->type; break;
    // Only EN_SOURCEMASS reaches the default, since the getter passes just the four source codes.
    default: *value = source->massRate * 60.0; break;
    }
    return 0;
}

int setsource(EngineProject* p, int index, int code, double value)
{
    // Applies to all three codes, so a negative pattern or type gives 209, not 205 or 251.
    if (value < 0.0) return 209;
    int rounded = 0;
    if (code == EN_SOURCEPAT && !roundedinrange(value, 0, p->network.patternCount, &rounded))
        return 205;
    if (code == EN_SOURCETYPE && !roundedinrange(value, 0, SourceType::FlowPacedBooster, &rounded))
        return 251;
    auto& source = p->network.nodes[index].source;
    // Writing any one property creates the source if there is none, with defaults for the others.
    // The checks come first, so a refused value does not create one.
    if (!source) source = QualitySource{};
    if (code == EN_SOURCEQUAL) source->baseQuality = value;
    if (code == EN_SOURCEPAT) source->pattern = rounded;
    if (code == EN_SOURCETYPE) source->type = rounded;
    return 0;
}

int setelevation(EngineProject* p, int index, double value)
{
    NodeRecord& node = p->network.nodes[index];
    const double elevation = value / unitfactor(p, Quantity::Elevation);
    const int t = tankof(p, index);
    if (t > 0) {
        // The water surface moves with the bottom.
        const double shift = elevation - node.elevation;
        // Bottom and heads move by the same amount, so levels do not change: raising the bottom
        // from 100 to 110 takes a head of 105 to 115, still 5 above it. The shift must be taken
        // before the elevation is overwritten.
        TankRecord& tank = p->network.tanks[t];
        tank.initialHead += shift;
        tank.minHead += shift;
        tank.maxHead += shift;
        p->hydraulics.nodeHead[index] += shift;
    }
    node.elevation = elevation;
    compilehydraulicsolvernodeelevation(p, index);
    return 0;
}

int setjunctionvalue(EngineProject* p, int index, int code, double value)
{
    NodeRecord& node = p->network.nodes[index];
    switch (code) {
    case EN_BASEDEMAND:
        // A junction without demand categories has nowhere to keep the value, which is dropped
        // with success.
        if (!node.demands.empty()) node.demands.front().base = value / unitfactor(p, Quantity::Flow);
        return 0;
    case EN_PATTERN: {
        int pattern = 0;
        if (!roundedinrange(value, 0, p->network.patternCount, &pattern)) return 205;
        // The pattern number is checked even when there is no category to receive it.
        if (!node.demands.empty()) node.demands.front().pattern = pattern;
        return 0;
    }
    case EN_EMITTER:
        if (value < 0.0) return 209;
        node.emitterCoeff = emitterstored(p, value);
        // Gives the emitter a starting flow of 1.0 if it has none, and keeps an existing flow.
        if (p->hydraulics.emitterFlow[index] == 0.0) p->hydraulics.emitterFlow[index] = 1.0;
        compilehydraulicsolvernode(p, index);
        return 0;
    default: return 263;
    }
}

int settanklevel(EngineProject* p, int index, double value)
{
    NodeRecord& node = p->network.nodes[index];
    const int t = tankof(p, index);
    TankRecord& tank = p->network.tanks[t];
    const double ucf = unitfactor(p, Quantity::Elevation);
    // No range check applies here: elevation, all three heads and the current head move together,
    // so a reservoir has no depth.
    if (tank.area == 0.0) {
        // A reservoir's level is its head.
        node.elevation = value / ucf;
        tank.initialHead = tank.minHead = tank.maxHead = node.elevation;
        p->hydraulics.nodeHead[index] = node.elevation;
        return 0;
    }
    // A level of 5 over an elevation of 100 becomes a head of 105. The limits themselves are
    // allowed.
    const double head = value / ucf + node.elevation;
    if (head > tank.maxHead || head < tank.minHead) return 225;
    tank.initialHead = head;
    p->hydraulics.nodeHead[index] = head;
    tank.initialVolume = tankvolume(p, t, head);
    // The current volume is reset along with the initial one, to match the head just stored.
    tank.volume = tank.initialVolume;
    return 0;
}

int settankdiameter(EngineProject* p, int t, double value)
{
    TankRecord& tank = p->network.tanks[t];
    const double diameter = value / unitfactor(p, Quantity::Elevation);
    const double elevation = p->network.nodes[tank.node].elevation;
    tank.area = pi / 4.0 * diameter * diameter;
    // A diameter describes a cylinder, so any volume curve is detached. Area, curve and minimum
    // volume are set before tankvolume is asked for the other two.
    tank.volumeCurve = 0;
    // Taken as a full cylinder down to the bottom: a minimum level of 2 and an area of 100 give
    // 200.
    tank.minVolume = (tank.minHead - elevation) * tank.area;
    tank.initialVolume = tankvolume(p, t, tank.initialHead);
    tank.maxVolume = tankvolume(p, t, tank.maxHead);
    return 0;
}

int setminvolume(EngineProject* p, int t, double value)
{
    TankRecord& tank = p->network.tanks[t];
    const double vcf = unitfactor(p, Quantity::Volume);
    if (tank.volumeCurve == 0) {
        const double elevation = p->network.nodes[tank.node].elevation;
        // A value of 0 asks for the cylinder volume below the minimum level instead of an empty
        // one.
        tank.minVolume = value > 0.0 ? value / vcf : (tank.minHead - elevation) * tank.area;
        tank.initialVolume = tankvolume(p, t, tank.initialHead);
        tank.maxVolume = tankvolume(p, t, tank.maxHead);
        return 0;
    }
    const DataCurve& curve = p->network.curves[tank.volumeCurve];
    // Curve points are in user units, so the value is compared before conversion; tankgrade below
    // takes the internal volume.
    if (curve.y.empty() || value < curve.y.front()) return 225;
    // With a curve, volume and level determine each other, so a new minimum volume also moves the
    // minimum level. It may not rise above the initial or maximum level.
    const double head = tankgrade(p, t, value / vcf);
    if (head > tank.initialHead || head > tank.maxHead) return 225;
    tank.minHead = head;
    tank.minVolume = value / vcf;
    return 0;
}

int setvolumecurve(EngineProject* p, int index, double value)
{
    int c = 0;
    // The range starts at 1, so a curve cannot be detached with 0; setting a diameter does that.
    if (!roundedinrange(value, 1, p->network.curveCount, &c)) return 206;
    const int t = tankof(p, index);
    if (t == 0 || p->network.tanks[t].area == 0.0) return 263;
    const DataCurve& curve = p->network.curves[c];
    if (!validtankcurve(curve)) return 228;
    TankRecord& tank = p->network.tanks[t];
    // Heads are turned back into user levels because the curve is in user units.
    const double minLevel = levelof(p, index, tank.minHead);
    const double maxLevel = levelof(p, index, tank.maxHead);
    const double initLevel = levelof(p, index, tank.initialHead);
    // The last check before the first write; a curve that does not cover the tank's range leaves
    // the tank unchanged.
    if (curve.x.front() > minLevel || maxLevel > curve.x.back()) return 225;
    const int n = static_cast<int>(curve.x.size());
    const double vcf = unitfactor(p, Quantity::Volume);
    const double ucf = unitfactor(p, Quantity::Elevation);
    tank.volumeCurve = c;
    tank.minVolume = interp(n, curve.x.data(), curve.y.data(), minLevel) / vcf;
    tank.initialVolume = interp(n, curve.x.data(), curve.y.data(), initLevel) / vcf;
    tank.maxVolume = interp(n, curve.x.data(), curve.y.data(), maxLevel) / vcf;
    // The slope is an area in user units, so it is divided by the length factor squared. A slope
    // of 100 with a factor of 0.3048 gives about 1076.4.
    tank.area = (curve.y.back() - curve.y.front()) / (curve.x.back() - curve.x.front()) / (ucf * ucf);
    return 0;
}

int setminlevel(EngineProject* p, int index, double value)
{
    const int t = tankof(p, index);
    TankRecord& tank = p->network.tanks[t];
    const double head = value / unitfactor(p, Quantity::Elevation) + p->network.nodes[index].elevation;
    // The minimum must stay strictly below the maximum but may equal the initial level.
    if (head >= tank.maxHead || head > tank.initialHead) return 225;
    if (tank.volumeCurve > 0) {
        const DataCurve& curve = p->network.curves[tank.volumeCurve];
        // The level must lie on the curve, from which the matching minimum volume is then read.
        if (curve.x.empty() || value < curve.x.front()) return 225;
        tank.minVolume = interp(static_cast<int>(curve.x.size()), curve.x.data(), curve.y.data(), value)
                       / unitfactor(p, Quantity::Volume);
    }
    tank.minHead = head;
    return 0;
}

int setmaxlevel(EngineProject* p, int index, double value)
{
    const int t = tankof(p, index);
    TankRecord& tank = p->network.tanks[t];
    const double head = value / unitfactor(p, Quantity::Elevation) + p->network.nodes[index].elevation;
    // The new maximum may equal the minimum or the initial level, but not fall below either.
    if (head < tank.minHead || head < tank.initialHead) return 225;
    if (tank.volumeCurve > 0) {
        const DataCurve& curve = p->network.curves[tank.volumeCurve];
        if (curve.x.empty() || value > curve.x.back()) return 225;
    }
    // The head is stored before the volume that belongs to it is worked out.
    tank.maxHead = head;
    tank.maxVolume = tankvolume(p, t, head);
    return 0;
}

// Setters that refuse junctions (263) and, where the table says so,
// reservoirs; the value checks that come first are done by the caller.
int settankonlyvalue(EngineProject* p, int index, int code, double value)
{
    const int t = tankof(p, index);
    if (t == 0) return 263;
    TankRecord& tank = p->network.tanks[t];
    // A reservoir is refused for codes that describe a tank's shape, while the mixing and reaction
    // codes are accepted and ignored.
    const bool reservoir = tank.area == 0.0;
    switch (code) {
    case EN_TANKLEVEL: return settanklevel(p, index, value);
    case EN_MIXMODEL: {
        int model = 0;
        // The model number is checked for reservoirs too, so a bad one is reported although a good
        // one would not be stored.
        if (!roundedinrange(value, 0, MixModel::Lifo, &model)) return 251;
        if (!reservoir) tank.mixModel = model;
        return 0;
    }
    case EN_TANKDIAM: return reservoir ? 263 : settankdiameter(p, t, value);
    case EN_MINVOLUME: return reservoir ? 263 : setminvolume(p, t, value);
    case EN_MINLEVEL: return reservoir ? 263 : setminlevel(p, index, value);
    case EN_MAXLEVEL: return reservoir ? 263 : setmaxlevel(p, index, value);
    case EN_MIXFRACTION:
        if (value < 0.0 || value > 1.0) return 209;
        if (!reservoir) tank.mixFraction = value;
        return 0;
    case EN_TANK_KBULK:
        if (!reservoir) {
            tank.bulkCoeff = value / secondsPerDay;
            p->quality.reactive = 1;
        }
        return 0;
    default: return 251;
    }
}

// The value checks of the tank-only codes, made before the node kind is.
int checktankvalue(int code, double value)
{
    // A diameter of -5 on a junction therefore gives 209, and a diameter of 10 gives 263. The
    // mixing fraction is not listed, so on a junction it always gives 263.
    switch (code) {
    case EN_TANKDIAM: return value <= 0.0 ? 209 : 0;
    case EN_MINVOLUME:
    case EN_MINLEVEL: return value < 0.0 ? 209 : 0;
    case EN_MAXLEVEL: return value <= 0.0 ? 209 : 0;
    default: return 0;
    }
}

int setnodevalue(EngineProject* p, int index, int code, double value)
{
    const int t = tankof(p, index);
    switch (code) {
    case EN_ELEVATION: return setelevation(p, index, value);
    case EN_BASEDEMAND:
    case EN_EMITTER:
        // Junction-only codes are ignored on tanks and reservoirs, so a bulk set can run over all
        // nodes.
        return t > 0 ? 0 : setjunctionvalue(p, index, code, value);
    case EN_PATTERN: {
        if (t == 0) return setjunctionvalue(p, index, code, value);
        int pattern = 0;
        if (!roundedinrange(value, 0, p->network.patternCount, &pattern)) return 205;
        p->network.tanks[t].pattern = pattern;
        return 0;
    }
    case EN_INITQUAL:
        if (value < 0.0) return 209;
        p->network.nodes[index].initialQuality = value / unitfactor(p, Quantity::Quality);
        // A tank's stored concentration is kept equal to the initial quality, in internal units.
        if (t > 0) p->network.tanks[t].concentration = p->network.nodes[index].initialQuality;
        return 0;
    case EN_SOURCEQUAL:
    case EN_SOURCEPAT:
    case EN_SOURCETYPE: return setsource(p, index, code, value);
    case EN_VOLCURVE: return setvolumecurve(p, index, value);
    case EN_CANOVERFLOW:
        // Junctions fail this test too, so the tank record below is only used with a valid number.
        if (p->network.nodes[index].type != NodeType::Tank) return 263;
        p->network.tanks[t].canOverflow = value != 0.0;
        return 0;
    case EN_TANKLEVEL:
    case EN_MIXMODEL:
    case EN_TANKDIAM:
    case EN_MINVOLUME:
    case EN_MINLEVEL:
    case EN_MAXLEVEL:
    case EN_MIXFRACTION:
    case EN_TANK_KBULK: {
        const int code209 = checktankvalue(code, value);
        return code209 ? code209 : settankonlyvalue(p, index, code, value);
    }
    default: return 251;
    }
}

} // namespace

int EN_getnodevalue(EN_Project p, int index, int code, double* value)
{
    *value = 0.0;
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.nodeCount) return 203;
    if (code < 0 || code > lastNodeCode) return 251;
    // Handled apart because these codes can fail with 240, while the readings below always
    // succeed.
    if (code == EN_SOURCEQUAL || code == EN_SOURCEPAT || code == EN_SOURCETYPE
        || code == EN_SOURCEMASS) {
        return sourcevalue(p, index, code, value);
    }
    // Common codes are tried first; the rest depend on the kind of node, and a code that does not
    // apply to that kind reads as a default.
    if (commonvalue(p, index, code, value)) return 0;
    *value = tankof(p, index) > 0 ? tankvalue(p, index, code) : junctionvalue(p, index, code);
    return 0;
}

int EN_setnodevalue(EN_Project p, int index, int code, double value)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.nodeCount) return 203;
    return setnodevalue(p, index, code, value);
}

// Node i goes to values[i - 1], so the caller provides nodeCount elements. On an error, the
// elements before the failing one are already filled.
int EN_getnodevalues(EN_Project p, int code, double* values)
{
    for (int i = 1; i <= p->network.nodeCount; ++i) {
        const int error = EN_getnodevalue(p, i, code, &values[i - 1]);
        if (error) return error;
    }
    return 0;
}

int EN_setnodevalues(EN_Project p, int code, const double* values, int* failedIndex)
{
    if (failedIndex) *failedIndex = 0;
    std::vector<double> previous;
    try {
        // Done before any node changes, so 101 means the network is untouched.
        previous.resize(static_cast<std::size_t>(p->network.nodeCount) + 1);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    for (int i = 1; i <= p->network.nodeCount; ++i) {
        // The old value is read just before the new one is set, in user units, so it can go back
        // through the same setter.
        int error = EN_getnodevalue(p, i, code, &previous[i]);
        if (!error) error = EN_setnodevalue(p, i, code, values[i - 1]);
        if (error) {
            // A failure at node 4 writes nodes 1 to 3 back from their saved readings and reports
            // 4; later nodes were never reached. The results of these writes are not checked, and
            // the first error is the one returned.
            for (int k = 1; k < i; ++k) EN_setnodevalue(p, k, code, previous[k]);
            if (failedIndex) *failedIndex = i;
            return error;
        }
    }
    return 0;
}
