/*
 * Chooses a head scale and a flow scale from the size of the network's own data and restates what
 * the solver reads in those units. inithydraulicscaling picks the scales and hands them to
 * sethydraulicsolverscale, which stores them with cached powers and recompiles the model if it is
 * allocated. allochydraulicsolvermodel only fills the arrays with zeros, so a compile has to
 * follow it. The single-item compile functions refresh one entry after its source record has
 * changed. loadhydraulicsolverstate and savehydraulicsolverstate carry the working heads and flows
 * in and out, and a matching pair must run under the same scales.
 */
#include "hydscale.h"

#include "lookup.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zarvo::engine {
namespace {

// Values of 1e10 and more mark "no limit" or "not given" and must not
// decide a scale.
bool counts(double x)
{
    // isfinite turns away NaN and infinities. The limit is strict, so exactly 1e10 is already left
    // out.
    return std::isfinite(x) && std::fabs(x) < 1e10;
}

void takelarger(double& magnitude, double x)
{
    if (counts(x)) magnitude = std::max(magnitude, std::fabs(x));
}

// Allocation gives the node arrays nodeCount + 1 elements, so even a network without nodes has a
// non-empty solverElevation. Emptiness therefore means not allocated.
bool modelallocated(const HydraulicSolverModel& model)
{
    return !model.solverElevation.empty();
}

// Cached powers for the common exponents avoid pow in the hot paths.
double flowscalepower(const EngineProject* project, double exponent)
{
    // Exponents are compared exactly; a near miss only costs a call to pow. flowScalePowHeadloss
    // belongs to the exponent in force when sethydraulicsolverscale last ran, so a new
    // headLossExponent calls for setting the scales again.
    const HydraulicScales& s = project->hydraulics.solverModel.scales;
    if (exponent == 1.0) return s.flowScalePow1;
    if (exponent == 2.0) return s.flowScaleSquared;
    if (exponent == project->hydraulics.headLossExponent) return s.flowScalePowHeadloss;
    return std::pow(s.flowScale, exponent);
}

double demandtotal(const EngineProject* project)
{
    const NetworkData& network = project->network;
    const double multiplier = project->hydraulics.demandMultiplier;
    double total = 0.0;
    // Absolute values are added so that inflows and withdrawals do not cancel: demands of 5 and -3
    // count as 8, not 2.
    for (int j = 1; j <= network.junctionCount; ++j) {
        for (const DemandCategory& demand : network.nodes[j].demands)
            total += std::fabs(demand.base * multiplier);
    }
    return counts(total) && total > 0.0 ? total : 0.0;
}

double flowmagnitude(const EngineProject* project)
{
    const NetworkData& network = project->network;
    double magnitude = demandtotal(project);
    for (int i = 1; i <= network.pumpCount; ++i) {
        takelarger(magnitude, network.pumps[i].q0);
        takelarger(magnitude, network.pumps[i].qMax);
    }
    for (int i = 1; i <= network.valveCount; ++i) {
        const LinkRecord& link = network.links[network.valves[i].link];
        // Among the valves only an FCV has a setting that is a flow; the pressure settings are
        // weighed in headmagnitude.
        if (link.type == LinkType::Fcv) takelarger(magnitude, link.roughnessOrSetting);
    }
    return magnitude;
}

// flowReference is a divisor and must be positive. inithydraulicscaling ensures this by falling
// back on the flow scale.
double headmagnitude(const EngineProject* project, double flowReference)
{
    const NetworkData& network = project->network;
    const HydraulicState& hyd = project->hydraulics;
    double magnitude = 0.0;
    for (int i = 1; i <= network.nodeCount; ++i)
        takelarger(magnitude, network.nodes[i].elevation);
    for (int i = 1; i <= network.tankCount; ++i) {
        const TankRecord& tank = network.tanks[i];
        for (double head : {tank.initialHead, tank.minHead, tank.maxHead})
            takelarger(magnitude, head);
    }
    takelarger(magnitude, hyd.minimumPressure);
    takelarger(magnitude, hyd.requiredPressure);
    for (int i = 1; i <= network.pumpCount; ++i) {
        const PumpRecord& pump = network.pumps[i];
        takelarger(magnitude, pump.h0);
        takelarger(magnitude, pump.hMax);
        // The r of a constant-power pump becomes a head only when divided by a flow. With r = 7000
        // and a reference flow of 350 it contributes a head of 20.
        if (pump.pumpType == PumpType::ConstantPower) takelarger(magnitude, pump.r / flowReference);
    }
    for (int i = 1; i <= network.valveCount; ++i) {
        const LinkRecord& link = network.links[network.valves[i].link];
        if (link.type == LinkType::Prv || link.type == LinkType::Psv || link.type == LinkType::Pbv)
            takelarger(magnitude, link.roughnessOrSetting);
    }
    for (int i = 1; i <= network.controlCount; ++i) {
        if (network.controls[i].node > 0) takelarger(magnitude, network.controls[i].grade);
    }
    return magnitude;
}

double headunitfactor(const EngineProject* project)
{
    return project->unitFactors[Quantity::Head];
}

double flowunitfactor(const EngineProject* project)
{
    return project->unitFactors[Quantity::Flow];
}

// Breakpoints and segments of curve c in solver units; 101 when memory is
// short (the entry then keeps its old arrays).
int compilecurveentry(EngineProject* project, int c)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    const DataCurve& curve = project->network.curves[c];
    const int n = static_cast<int>(curve.x.size());
    try {
        // Curves are numbered from 1, hence c + 1 elements. The size is recorded only after resize
        // has succeeded, so it never promises entries that do not exist.
        if (c > model.curveCacheSize) {
            model.curveCache.resize(c + 1);
            model.curveCacheSize = c;
        }
        CompiledCurve& entry = model.curveCache[c];
        if (entry.capacity < n) {
            // The arrays are built in a local entry and swapped in together. Should a resize
            // throw, the cached entry still has arrays that agree with its capacity.
            CompiledCurve grown;
            grown.x.resize(n);
            grown.segmentIntercept.resize(n > 1 ? n - 1 : 0);
            grown.segmentSlope.resize(n > 1 ? n - 1 : 0);
            entry.x.swap(grown.x);
            entry.segmentIntercept.swap(grown.segmentIntercept);
            entry.segmentSlope.swap(grown.segmentSlope);
            entry.capacity = n;
        }
    } catch (const std::bad_alloc&) {
        return 101;
    }
    CompiledCurve& entry = model.curveCache[c];
    const HydraulicScales& s = model.scales;
    const double hf = headunitfactor(project);
    const double qf = flowunitfactor(project);
    for (int i = 0; i < n; ++i)
        entry.x[i] = curve.x[i] / qf / s.flowScale;
    // Each segment becomes head = intercept + slope * flow in solver units. With unit factors of
    // 1, headScale 100 and flowScale 10, the points (0, 100) and (10, 80) have slope -2, giving
    // intercept 1 and slope -0.2. At x = 10, which is 1 in solver units, that yields 0.8, or a
    // head of 80. Neighbouring x values must differ, as their difference is the divisor.
    for (int i = 0; i + 1 < n; ++i) {
        const double slope = (curve.y[i + 1] - curve.y[i]) / (curve.x[i + 1] - curve.x[i]);
        entry.segmentIntercept[i] = (curve.y[i] - curve.x[i] * slope) / hf / s.headScale;
        entry.segmentSlope[i] = slope * qf / hf * s.flowScale / s.headScale;
    }
    // capacity may exceed the number of points after a curve has become shorter, so compiledPoints
    // is what tells how much of the arrays is valid.
    entry.compiledPoints = n;
    return 0;
}

// Recompiles the pump and GPV curves when a scale or a unit factor changed
// since the cache was last compiled as a whole.
int compilecurvecache(EngineProject* project)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    const NetworkData& network = project->network;
    // The stamp holds the four factors that every compiled curve depends on. An edit of the
    // curve's own points does not alter it; such an edit needs compilehydraulicsolvercurve.
    const std::array<double, 4> stamp = {model.scales.headScale, model.scales.flowScale,
        headunitfactor(project), flowunitfactor(project)};
    if (stamp == model.curveStamp) return 0;
    // Every entry is first marked as not compiled, because curves that no pump or GPV uses now are
    // skipped below. compilegpvcurve can then tell that such an entry is stale and compile it when
    // a setting selects it.
    const int compiled = std::min(network.curveCount, model.curveCacheSize);
    for (int c = 1; c <= compiled; ++c)
        model.curveCache[c].compiledPoints = 0;
    for (int i = 1; i <= network.pumpCount; ++i) {
        const int c = network.pumps[i].headCurve;
        if (c <= 0) continue;
        if (c > network.curveCount) return 206;
        if (compilecurveentry(project, c)) return 101;
    }
    for (int i = 1; i <= network.valveCount; ++i) {
        const LinkRecord& link = network.links[network.valves[i].link];
        if (link.type != LinkType::Gpv) continue;
        const double c = std::round(link.roughnessOrSetting);
        if (c >= 1 && c <= network.curveCount && compilecurveentry(project, static_cast<int>(c)))
            return 101;
    }
    // Stored only after all curves have succeeded, so a return of 101 or 206 above leaves the old
    // stamp and the next call tries again.
    model.curveStamp = stamp;
    return 0;
}

void compilepump(EngineProject* project, int link)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    // Zeroed first, so a pump of another type, or a link without a pump record, does not keep
    // coefficients from an earlier compile.
    model.solverPumpShutoffHead[link] = 0.0;
    model.solverPumpCoeff[link] = 0.0;
    const int p = findpump(project, link);
    if (p == 0) return;
    const PumpRecord& pump = project->network.pumps[p];
    if (pump.pumpType != PumpType::ConstantPower && pump.pumpType != PumpType::PowerFunction) return;
    // An exponent within 1e-6 of 1 is taken as exactly 1, which also lets flowscalepower use its
    // cached value.
    const double exponent = std::fabs(pump.n - 1.0) < 1e-6 ? 1.0 : pump.n;
    model.solverPumpShutoffHead[link] = pump.h0 / model.scales.headScale;
    model.solverPumpCoeff[link] = pump.r * flowscalepower(project, exponent) / model.scales.headScale;
}

void compilegpvcurve(EngineProject* project, double setting)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const int curveCount = project->network.curveCount;
    // Written as a negated range test so that NaN is rejected too, before the conversion to int.
    if (!(setting > 0.0 && setting <= curveCount) || model.curveCache.empty()) return;
    const int c = static_cast<int>(setting + 0.5);
    // Rounding can still leave the range: a setting of 0.3 passes the test above but becomes curve
    // 0.
    if (c < 1 || c > curveCount) return;
    // An entry that is already compiled is kept, so repeated setting changes do not rebuild the
    // curve. The size test comes first because it guards the index.
    if (c > model.curveCacheSize || model.curveCache[c].compiledPoints == 0)
        compilecurveentry(project, c);
}

// Valve settings that hold a head or a flow, and the loss coefficients of
// TCVs and PCVs; the rest stays as stored.
void compilevalvesetting(EngineProject* project, int link, double setting)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    const NetworkData& network = project->network;
    const LinkRecord& record = network.links[link];
    const HydraulicScales& s = model.scales;
    switch (record.type) {
    case LinkType::Prv:
        // The setting is a pressure at the downstream node, while the solver compares heads, so
        // the elevation is added. A setting of 50 at elevation 30 with headScale 10 becomes 8. The
        // PSV below does the same with its upstream node.
        model.solverSetting[link] = (setting + network.nodes[record.endNode].elevation) / s.headScale;
        break;
    case LinkType::Psv:
        model.solverSetting[link] = (setting + network.nodes[record.startNode].elevation) / s.headScale;
        break;
    case LinkType::Pbv:
        // A PBV setting is a head difference between two nodes, so no elevation enters.
        model.solverSetting[link] = setting / s.headScale;
        break;
    case LinkType::Fcv:
        model.solverSetting[link] = setting / s.flowScale;
        break;
    case LinkType::Tcv:
        model.solverValveLoss[link] =
            minorLossFactor * setting / std::pow(record.diameter, 4) * s.flowScaleSquared / s.headScale;
        break;
    case LinkType::Pcv:
        // This reads the link's resistance and not the setting, so the resistance has to be
        // updated before the setting is compiled, as junctioncontrols does.
        model.solverValveLoss[link] = record.resistance * s.flowScaleSquared / s.headScale;
        break;
    case LinkType::Gpv:
        compilegpvcurve(project, setting);
        break;
    default:
        break;
    }
}

} // namespace

double decadescale(double x)
{
    // For example 250 gives 100 and 0.03 gives 0.01. The second test catches a power that
    // underflows to zero for the very smallest inputs.
    if (!std::isfinite(x) || x <= 0.0) return 1.0;
    const double scale = std::pow(10.0, std::floor(std::log10(x)));
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

int inithydraulicscaling(EngineProject* project)
{
    // Flow comes first because headmagnitude needs a reference flow for constant-power pumps. The
    // reference is the raw magnitude, not its decade: 350 stays 350 although the scale is 100.
    // Without any usable flow both are 1.
    const double flowMagnitude = flowmagnitude(project);
    const double flowScale = decadescale(flowMagnitude);
    const double flowReference = flowMagnitude > 0.0 ? flowMagnitude : flowScale;
    const double headScale = decadescale(headmagnitude(project, flowReference));
    return sethydraulicsolverscale(project, headScale, flowScale);
}

int sethydraulicsolverscale(EngineProject* project, double headScale, double flowScale)
{
    // Unusable scales become 1, so later divisions by a scale never meet zero or a negative
    // number.
    if (!std::isfinite(headScale) || headScale <= 0.0) headScale = 1.0;
    if (!std::isfinite(flowScale) || flowScale <= 0.0) flowScale = 1.0;
    const double exponent = project->hydraulics.headLossExponent;
    HydraulicScales& s = project->hydraulics.solverModel.scales;
    s.headScale = headScale;
    s.flowScale = flowScale;
    s.flowScalePow1 = flowScale;
    s.flowScaleSquared = flowScale * flowScale;
    s.flowScalePowHeadloss = std::pow(flowScale, std::isfinite(exponent) ? exponent : 0.0);
    // The scales are kept even without a model, so they may be set before allocation; the compile
    // is then left to the caller.
    if (!modelallocated(project->hydraulics.solverModel)) return 0;
    return compilehydraulicsolvermodel(project);
}

int allochydraulicsolvermodel(EngineProject* project)
{
    const NetworkData& network = project->network;
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    const std::size_t nodes = network.nodeCount + 1;
    const std::size_t links = network.linkCount + 1;
    try {
        // Element 0 is unused padding, since nodes, links, controls and curves are numbered from
        // 1.
        for (auto* array : {&model.solverElevation, &model.solverEmitterCoeff, &model.solverPressureDatum})
            array->assign(nodes, 0.0);
        for (auto* array : {&model.solverResistance, &model.solverMinorLoss, &model.solverViscosityFactor,
                 &model.solverSetting, &model.solverValveLoss, &model.solverPumpShutoffHead,
                 &model.solverPumpCoeff, &model.solverPumpMaxHead})
            array->assign(links, 0.0);
        model.solverControlLevel.assign(network.controlCount + 1, 0.0);
        model.curveCache.assign(network.curveCount + 1, CompiledCurve{});
    } catch (const std::bad_alloc&) {
        return 101;
    }
    // The sizes are set only once every array has been obtained. After a return of 101 some arrays
    // may be filled and the sizes still hold their earlier values.
    model.controlLevelSize = network.controlCount;
    model.curveCacheSize = network.curveCount;
    // Scales set through sethydraulicsolverscale are positive, so a cleared stamp cannot match
    // them and the next full compile rebuilds the curves.
    model.curveStamp = {};
    return 0;
}

void freehydraulicsolvermodel(EngineProject* project)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    // Emptying the arrays is what switches the compile functions off, as they test for emptiness
    // and keep no separate flag.
    for (auto* array : {&model.solverElevation, &model.solverEmitterCoeff, &model.solverPressureDatum,
             &model.solverResistance, &model.solverMinorLoss, &model.solverViscosityFactor,
             &model.solverSetting, &model.solverValveLoss, &model.solverPumpShutoffHead,
             &model.solverPumpCoeff, &model.solverPumpMaxHead, &model.solverControlLevel})
        *array = {};
    model.curveCache = {};
    model.controlLevelSize = 0;
    model.curveCacheSize = 0;
    model.curveStamp = {};
}

int compilehydraulicsolvermodel(EngineProject* project)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const NetworkData& network = project->network;
    if (!modelallocated(model) || model.solverResistance.empty() || model.solverControlLevel.empty())
        return 0;
    compilehydraulicsolverglobals(project);
    for (int i = 1; i <= network.nodeCount; ++i)
        compilehydraulicsolvernode(project, i);
    for (int i = 1; i <= network.controlCount; ++i) {
        if (compilehydraulicsolvercontrol(project, i)) return 101;
    }
    // Curves go before links: compiling a GPV link looks at compiledPoints and would otherwise
    // work with entries made for the old scales.
    if (const int error = compilecurvecache(project)) return error;
    for (int k = 1; k <= network.linkCount; ++k)
        compilehydraulicsolverlink(project, k);
    return 0;
}

void compilehydraulicsolverglobals(EngineProject* project)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    if (!modelallocated(model)) return;
    const HydraulicState& hyd = project->hydraulics;
    const double hs = model.scales.headScale;
    const double fs = model.scales.flowScale;
    SolverConstants& c = model.constants;
    // Heads are divided by hs and flows by fs. A resistance is head per flow and takes fs / hs, a
    // conductance the inverse, hs / fs. A new constant must follow the rule for its own dimension.
    c.headTolerance = hyd.headTolerance / hs;
    c.flowTolerance = hyd.flowTolerance / fs;
    c.resistanceTolerance = hyd.resistanceTolerance * fs / hs;
    c.minimumPressure = hyd.minimumPressure / hs;
    c.requiredPressure = hyd.requiredPressure / hs;
    // The floor of 0.1 keeps the range above zero when the required and minimum pressures are
    // equal.
    c.pressureRange = std::max(hyd.requiredPressure - hyd.minimumPressure, 0.1) / hs;
    c.flowChangeLimit = hyd.flowChangeLimit / fs;
    c.headErrorLimit = hyd.headErrorLimit / hs;
    c.accuracyFlow = hyd.accuracy / fs;
    c.tinyFlow = 1e-6 / fs;
    c.convergenceFlow = 1e-4 / fs;
    c.bigHead = 1e10 / hs;
    c.tinySlope = 1e-6 * fs / hs;
    c.smallResistance = CSMALL * fs / hs;
    c.bigResistance = CBIG * fs / hs;
    c.bigConductance = CBIG * hs / fs;
    // This is the reciprocal of bigResistance, so the two must change together.
    c.smallConductance = hs / (CBIG * fs);
    c.barrierSlope = 1e9 * fs / hs;
    c.barrierWidth = 0.001 / hs;
}

void compilehydraulicsolvernode(EngineProject* project, int node)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    if (!modelallocated(model) || node < 1 || node > project->network.nodeCount) return;
    const NodeRecord& record = project->network.nodes[node];
    const double hs = model.scales.headScale;
    const double exponent = project->hydraulics.emitterHeadExponent;
    model.solverElevation[node] = record.elevation / hs;
    // A missing emitter still gets a coefficient of at least CSMALL and never zero. Whether a node
    // has an emitter must therefore be read from its record, as updateemitterflows does.
    model.solverEmitterCoeff[node] =
        std::max(record.emitterCoeff, CSMALL) * flowscalepower(project, exponent) / hs;
    model.solverPressureDatum[node] = (record.elevation + project->hydraulics.minimumPressure) / hs;
}

void compilehydraulicsolvernodeelevation(EngineProject* project, int node)
{
    compilehydraulicsolvernode(project, node);
    const NetworkData& network = project->network;
    // The regulated head contains the elevation, so without this pass a PRV or PSV would go on
    // holding the head of the old elevation. The record must already have the new value.
    for (int i = 1; i <= network.valveCount; ++i) {
        const int k = network.valves[i].link;
        const LinkRecord& link = network.links[k];
        if ((link.type == LinkType::Prv && link.endNode == node)
            || (link.type == LinkType::Psv && link.startNode == node))
            compilehydraulicsolversetting(project, k);
    }
}

void compilehydraulicsolverlink(EngineProject* project, int link)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    if (model.solverResistance.empty() || link < 1 || link > project->network.linkCount) return;
    const LinkRecord& record = project->network.links[link];
    const HydraulicScales& s = model.scales;
    // The loss is m * q * q, so rewriting q as scale times solver flow brings in the squared flow
    // scale. This must precede the call for the setting, which copies solverMinorLoss into
    // solverValveLoss.
    model.solverMinorLoss[link] = record.minorLoss * s.flowScaleSquared / s.headScale;
    model.solverViscosityFactor[link] = project->hydraulics.viscosity * record.diameter / s.flowScale;
    model.solverResistance[link] = 0.0;
    if (record.type <= LinkType::Pipe) {
        // Darcy-Weisbach losses are scaled with the square of the flow whatever headLossExponent
        // holds; the other formulas use their own exponent.
        const double exponent = project->hydraulics.headLossFormula == HeadLossFormula::DarcyWeisbach
            ? 2.0
            : project->hydraulics.headLossExponent;
        model.solverResistance[link] = record.resistance * flowscalepower(project, exponent) / s.headScale;
        // Pipes stop here, so their solverSetting is not touched by this function.
        return;
    }
    if (record.type == LinkType::Pump) compilepump(project, link);
    compilehydraulicsolversetting(project, link);
}

void compilehydraulicsolversetting(EngineProject* project, int link)
{
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    if (model.solverSetting.empty() || link < 1 || link > project->network.linkCount) return;
    const double setting = project->hydraulics.linkSetting[link];
    // Defaults come first: the setting as given and the plain minor loss. compilevalvesetting then
    // replaces whichever of the two its valve type needs, so a pump speed or a GPV curve number
    // stays unscaled.
    model.solverSetting[link] = setting;
    model.solverValveLoss[link] = model.solverMinorLoss.empty() ? 0.0 : model.solverMinorLoss[link];
    // A missing setting marks a valve or pump without one, so it must not be scaled or added to an
    // elevation.
    if (setting == missingValue) return;
    if (project->network.links[link].type != LinkType::Pump) {
        compilevalvesetting(project, link, setting);
        return;
    }
    const int p = findpump(project, link);
    const PumpRecord& pump = project->network.pumps[p];
    const double hs = model.scales.headScale;
    // The head limit goes with the square of the speed: setting 0.8, hMax 100 and headScale 10
    // give 0.64 * 100 / 10 = 6.4. A constant-power pump gets the same practically unlimited value
    // as bigHead.
    model.solverPumpMaxHead[link] =
        pump.pumpType == PumpType::ConstantPower ? 1e10 / hs : setting * setting * pump.hMax / hs;
}

int compilehydraulicsolvercontrol(EngineProject* project, int control)
{
    // The range is tested before the allocation, so a wrong index gives 251 even when the model is
    // not allocated.
    if (control < 1 || control > project->network.controlCount) return 251;
    HydraulicSolverModel& model = project->hydraulics.solverModel;
    if (model.solverControlLevel.empty()) return 0;
    if (control > model.controlLevelSize) {
        try {
            // A control added after allocation makes the array grow. resize keeps the levels
            // already compiled, and controlLevelSize is what bounds the loop in junctioncontrols.
            model.solverControlLevel.resize(control + 1, 0.0);
        } catch (const std::bad_alloc&) {
            return 101;
        }
        model.controlLevelSize = control;
    }
    model.solverControlLevel[control] = project->network.controls[control].grade / model.scales.headScale;
    return 0;
}

int compilehydraulicsolvercurve(EngineProject* project, int curve)
{
    if (curve < 1 || curve > project->network.curveCount) return 206;
    if (project->hydraulics.solverModel.curveCache.empty()) return 0;
    // The curve stamp stays as it is, because the other entries remain valid for the present
    // scales.
    return compilecurveentry(project, curve);
}

void loadhydraulicsolverstate(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    const NetworkData& network = project->network;
    const double hs = model.scales.headScale;
    const double fs = model.scales.flowScale;
    // The solver arrays are written without a size test and are not among those
    // allochydraulicsolvermodel fills, so they must be sized for every node and link beforehand.
    for (int i = 1; i <= network.nodeCount; ++i)
        model.solverHead[i] = hyd.nodeHead[i] / hs;
    // Demand, emitter and leakage flows exist at junctions only; tanks and reservoirs, numbered
    // after them, have just a head here.
    for (int i = 1; i <= network.junctionCount; ++i) {
        model.solverFullDemand[i] = hyd.fullDemand[i] / fs;
        model.solverDemandFlow[i] = hyd.demandFlow[i] / fs;
        model.solverEmitterFlow[i] = hyd.emitterFlow[i] / fs;
        model.solverLeakageFlow[i] = hyd.leakageFlow[i] / fs;
    }
    for (int k = 1; k <= network.linkCount; ++k)
        model.solverLinkFlow[k] = hyd.linkFlow[k] / fs;
}

void savehydraulicsolverstate(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    const NetworkData& network = project->network;
    const double hs = model.scales.headScale;
    const double fs = model.scales.flowScale;
    for (int i = 1; i <= network.nodeCount; ++i) {
        hyd.nodeHead[i] = model.solverHead[i] * hs;
        // nodeDemand comes from solverNodeOutflow, which load does not set. It must have been
        // computed before this call, as finishsolve does for the junctions.
        hyd.nodeDemand[i] = model.solverNodeOutflow[i] * fs;
    }
    for (int i = 1; i <= network.junctionCount; ++i) {
        hyd.demandFlow[i] = model.solverDemandFlow[i] * fs;
        hyd.emitterFlow[i] = model.solverEmitterFlow[i] * fs;
        hyd.leakageFlow[i] = model.solverLeakageFlow[i] * fs;
    }
    for (int k = 1; k <= network.linkCount; ++k)
        hyd.linkFlow[k] = model.solverLinkFlow[k] * fs;
}

double hydheadtosolver(const EngineProject* project, double head)
{
    return head / project->hydraulics.solverModel.scales.headScale;
}

double hydheadfromsolver(const EngineProject* project, double head)
{
    return head * project->hydraulics.solverModel.scales.headScale;
}

double hydflowtosolver(const EngineProject* project, double flow)
{
    return flow / project->hydraulics.solverModel.scales.flowScale;
}

double hydflowfromsolver(const EngineProject* project, double flow)
{
    return flow * project->hydraulics.solverModel.scales.flowScale;
}

double hydresistancetosolver(const EngineProject* project, double resistance, double exponent)
{
    // From h = r * q^n follows h / hs = (r * fs^n / hs) * (q / fs)^n, so the exponent passed must
    // be the one of the law that r belongs to. With r = 2, n = 2, flowScale 10 and headScale 100
    // the result is 2 * 100 / 100 = 2.
    return resistance * flowscalepower(project, exponent) / project->hydraulics.solverModel.scales.headScale;
}

double hydconductancetosolver(const EngineProject* project, double conductance)
{
    const HydraulicScales& s = project->hydraulics.solverModel.scales;
    // The inverse of the factor for a linear resistance, since conductance is flow per head.
    return conductance * s.headScale / s.flowScale;
}

double hydminorlosstosolver(const EngineProject* project, double coefficient)
{
    const HydraulicScales& s = project->hydraulics.solverModel.scales;
    return coefficient * s.flowScaleSquared / s.headScale;
}

} // namespace zarvo::engine
