// Toolkit: reading and changing link properties one code at a time, and the
// combined pipe setter.

#include "epanet.h"
#include "hydcoeffs.h"
#include "hydscale.h"
#include "linkresults.h"
#include "linkstate.h"
#include "toolkit.h"
#include "valves.h"

#include <new>
#include <vector>

using namespace zarvo::engine;

namespace {

// Upper bound on the codes the getter accepts. The setter does not use it: there, a code without a
// case in setlinkvalue gives 251.
constexpr int lastLinkCode = EN_VALVE_TYPE;

// Compares by enumerator order, so any type ordered before Pipe also counts as a pipe. A type
// added to the enum must be placed with this test in mind.
bool ispipe(const LinkRecord& link)
{
    return link.type <= LinkType::Pipe;
}

// Also an order test: every status at or below Closed is treated as closed, not just the one
// value.
bool isclosed(int status)
{
    return status <= LinkStatus::Closed;
}

bool darcyweisbach(const EngineProject* p)
{
    return p->hydraulics.headLossFormula == HeadLossFormula::DarcyWeisbach;
}

// User roughness of a pipe from its stored form (feet under Darcy-Weisbach).
double roughnessuser(const EngineProject* p, double stored)
{
    // With a length factor of 0.3048, a stored 0.001 ft reads as 0.001 * 1000 * 0.3048 = 0.3048.
    // setroughness applies the exact inverse, so the two must change together.
    return darcyweisbach(p) ? stored * 1000.0 * unitfactor(p, Quantity::Elevation) : stored;
}

double headloss(const EngineProject* p, const LinkRecord& link)
{
    // A pump keeps the sign, so heads of 100 at the start and 150 at the end give -50, a head
    // gain. Other links report the magnitude, whichever way the water runs.
    const std::vector<double>& head = p->hydraulics.nodeHead;
    double loss = head[link.startNode] - head[link.endNode];
    if (link.type != LinkType::Pump) loss = std::abs(loss);
    return loss * unitfactor(p, Quantity::HeadLoss);
}

double velocity(const EngineProject* p, int index, const LinkRecord& link)
{
    // Keeps the division below away from a zero area.
    if (link.diameter <= 0.0) return 0.0;
    const double area = pi * link.diameter * link.diameter / 4.0;
    return std::abs(p->hydraulics.linkFlow[index]) / area * unitfactor(p, Quantity::Velocity);
}

// Reached from the default branch of linkvalue, so it also runs for links that are not pumps;
// those have no pump record and read 0.
double pumpvalue(const EngineProject* p, int index, int code)
{
    const int k = findpump(p, index);
    if (k == 0) return 0.0;
    const PumpRecord& pump = p->network.pumps[k];
    switch (code) {
    case EN_LINKPATTERN: return pump.speedPattern;
    case EN_PUMP_POWER:
        // A constant-power pump keeps its power in the link's minorLoss field. That is why the
        // minor loss code reads 0 for pumps and setminorloss leaves them alone.
        return pump.pumpType == PumpType::ConstantPower ? p->network.links[index].minorLoss : 0.0;
    case EN_PUMP_HCURVE: return pump.headCurve;
    case EN_PUMP_ECURVE: return pump.efficiencyCurve;
    // An energy cost that was never given reads as 0, the same as a cost of zero.
    case EN_PUMP_ECOST: return pump.energyCost == missingValue ? 0.0 : pump.energyCost;
    case EN_PUMP_EPAT: return pump.energyPattern;
    default: return 0.0;
    }
}

// Refines the plain status of a running pump by its flow; a closed pump, or a link that is no
// pump, returns its status as it is.
double pumpstate(const EngineProject* p, int index)
{
    const int status = p->hydraulics.linkStatus[index];
    const int k = findpump(p, index);
    if (k == 0 || isclosed(status)) return status;
    const double flow = p->hydraulics.linkFlow[index];
    // The flow limit scales with the speed setting: at a setting of 0.8 and a qMax of 10 the limit
    // is 8, so a flow of 8.5 is reported as exceeding it.
    if (flow > p->hydraulics.linkSetting[index] * p->network.pumps[k].qMax)
        return LinkStatus::ExceedsMaxFlow;
    if (flow < 0.0) return LinkStatus::CannotDeliverHead;
    return status;
}

// Gives 0 for closed, 1 for open and 2 for a valve that is actively controlling. The 2 is only
// ever read; the status setters take 0 or 1.
double statusvalue(const LinkRecord& link, int status)
{
    if (isclosed(status)) return 0.0;
    if (isvalvetype(link.type) && status == LinkStatus::Active) return 2.0;
    return 1.0;
}

double settingvalue(const EngineProject* p, const LinkRecord& link, double setting)
{
    // A pipe ignores the setting passed in and reports its roughness from the link record,
    // matching the setter, where a pipe's setting is its roughness.
    if (ispipe(link)) return roughnessuser(p, link.roughnessOrSetting);
    // missingValue is a marker rather than a number to convert, so it is caught before the unit
    // factor is applied.
    if (setting == missingValue) return 0.0;
    return setting * settingunitfactor(p, link.type);
}

double linkvalue(const EngineProject* p, int index, int code)
{
    const LinkRecord& link = p->network.links[index];
    const HydraulicState& h = p->hydraulics;
    const bool pump = link.type == LinkType::Pump;
    switch (code) {
    case EN_DIAMETER: return pump ? 0.0 : link.diameter * unitfactor(p, Quantity::Diameter);
    case EN_LENGTH: return link.length * unitfactor(p, Quantity::Elevation);
    case EN_ROUGHNESS: return ispipe(link) ? roughnessuser(p, link.roughnessOrSetting) : 0.0;
    case EN_MINORLOSS: return pump ? 0.0 : userminorloss(link);
    case EN_INITSTATUS:
        if (isclosed(link.initialStatus)) return 0.0;
        // For a valve, any initial status that is neither closed nor Open reads as 2.
        return isvalvetype(link.type) && link.initialStatus != LinkStatus::Open ? 2.0 : 1.0;
    case EN_INITSETTING:
        if (ispipe(link)) return roughnessuser(p, link.initialSetting);
        return link.initialSetting * settingunitfactor(p, link.type);
    // Reaction coefficients are stored per second and shown per day; setcoefficient divides by the
    // same constant.
    case EN_KBULK: return link.bulkCoeff * secondsPerDay;
    case EN_KWALL: return link.wallCoeff * secondsPerDay;
    case EN_FLOW:
        // The status is tested first, so a closed link reads 0 whatever its entry in linkFlow
        // holds. Velocity and head loss follow the same rule.
        return isclosed(h.linkStatus[index]) ? 0.0 : h.linkFlow[index] * unitfactor(p, Quantity::Flow);
    case EN_VELOCITY: return pump || isclosed(h.linkStatus[index]) ? 0.0 : velocity(p, index, link);
    case EN_HEADLOSS: return isclosed(h.linkStatus[index]) ? 0.0 : headloss(p, link);
    case EN_STATUS: return statusvalue(link, h.linkStatus[index]);
    case EN_SETTING: return settingvalue(p, link, h.linkSetting[index]);
    case EN_PUMP_STATE: return pumpstate(p, index);
    case EN_ENERGY:
    case EN_PUMP_EFFIC: {
        // One call yields both power and efficiency; the code then picks which of the two to
        // return.
        double kw = 0.0, efficiency = 0.0;
        getenergy(p, index, &kw, &efficiency);
        return code == EN_ENERGY ? kw : efficiency;
    }
    case EN_LINKQUAL: return avgqual(p, index) * unitfactor(p, Quantity::LinkQuality);
    case EN_LINK_LEAKAGE: return findlinkleakage(p, index) * unitfactor(p, Quantity::Flow);
    case EN_LINK_INCONTROL: return incontrols(p, ObjectType::Link, index);
    // A GPV keeps its curve index in roughnessOrSetting, so it is returned without a unit factor.
    // A PCV keeps its index in the valve record.
    case EN_GPV_CURVE: return link.type == LinkType::Gpv ? link.roughnessOrSetting : 0.0;
    case EN_PCV_CURVE:
        return link.type == LinkType::Pcv ? p->network.valves[findvalve(p, index)].curve : 0;
    // Leak values are divided by the length factor when read and multiplied by it in setleakage,
    // the reverse of an ordinary length.
    case EN_LEAK_AREA: return link.leakArea / unitfactor(p, Quantity::Length);
    case EN_LEAK_EXPAN: return link.leakExpansion / unitfactor(p, Quantity::Length);
    case EN_VALVE_TYPE: return isvalvetype(link.type) ? link.type : 0;
    default: return pumpvalue(p, index, code);
    }
}

// Roughness of a pipe from the user's value; 0 or 211.
int setroughness(EngineProject* p, LinkRecord& link, double value)
{
    if (value <= 0.0) return 211;
    // Writes only roughnessOrSetting. Whether initialSetting follows is left to the caller,
    // because that depends on whether the solver is open.
    link.roughnessOrSetting = darcyweisbach(p) ? value / (1000.0 * unitfactor(p, Quantity::Elevation))
                                               : value;
    return 0;
}

int setdiameter(EngineProject* p, LinkRecord& link, double value)
{
    // A pump is skipped with success rather than an error, so a bulk set over a mixed network does
    // not stop at it.
    if (link.type == LinkType::Pump) return 0;
    if (value <= 0.0) return 211;
    // The ratio needs the old diameter, so it is taken before the field is overwritten. Going from
    // 1 to 2 gives a ratio of 0.5 and multiplies the stored loss by 0.0625.
    const double diameter = value / unitfactor(p, Quantity::Diameter);
    // The stored minor loss holds d^4; the user's coefficient stays.
    const double ratio = link.diameter / diameter;
    link.minorLoss *= ratio * ratio * ratio * ratio;
    link.diameter = diameter;
    return 0;
}

int setminorloss(LinkRecord& link, double value)
{
    if (link.type == LinkType::Pump) return 0;
    if (value < 0.0) return 211;
    const double d = link.diameter;
    // The stored form depends on the diameter, so the diameter has to be current before this runs.
    // Without a positive diameter the loss is stored as 0.
    link.minorLoss = d > 0.0 ? minorlossinternal(value, d) : 0.0;
    return 0;
}

int setinitstatus(LinkRecord& link, double value)
{
    // The status of a check valve pipe cannot be set by the user; setstatus refuses it in the same
    // way.
    if (link.type == LinkType::CvPipe) return 207;
    int status = 0;
    if (!roundedinrange(value, 0, 1, &status)) return 211;
    link.initialStatus = status == 0 ? LinkStatus::Closed : LinkStatus::Open;
    return 0;
}

int setinitsetting(EngineProject* p, LinkRecord& link, double value)
{
    if (ispipe(link)) {
        const int error = setroughness(p, link, value);
        // An initial setting always updates both fields for a pipe, unlike EN_ROUGHNESS, which
        // leaves initialSetting alone while the solver is open.
        if (!error) link.initialSetting = link.roughnessOrSetting;
        return error;
    }
    // The setting of a GPV is a curve index, which is changed through EN_GPV_CURVE instead.
    if (link.type == LinkType::Gpv) return 207;
    if (link.type == LinkType::Pump && value < 0.0) return 211;
    link.roughnessOrSetting = value / settingunitfactor(p, link.type);
    link.initialSetting = link.roughnessOrSetting;
    // Giving a valve a setting makes it active and replaces an initial status of open or closed.
    // To end up with a fixed status, set the setting first and the status after it.
    if (link.type != LinkType::Pump) link.initialStatus = LinkStatus::Active;
    return 0;
}

// The current status, as the initial one is checked, applied to the run.
int setstatus(EngineProject* p, int index, double value)
{
    if (p->network.links[index].type == LinkType::CvPipe) return 207;
    int open = 0;
    if (!roundedinrange(value, 0, 1, &open)) return 211;
    HydraulicState& h = p->hydraulics;
    // Works on the run's current status and setting arrays, not on the initial status in the link
    // record.
    setlinkstatus(p, index, open, &h.linkStatus[index], &h.linkSetting[index]);
    return 0;
}

// The current setting of a pump or valve, converted as the initial one,
// applied to the run.
int setsetting(EngineProject* p, int index, double value)
{
    // Pipes do not get here, since setlinkvalue sends them to the roughness branch.
    const LinkRecord& link = p->network.links[index];
    if (link.type == LinkType::Gpv) return 207;
    if (link.type == LinkType::Pump && value < 0.0) return 211;
    HydraulicState& h = p->hydraulics;
    setlinksetting(p, index, value / settingunitfactor(p, link.type), &h.linkStatus[index], &h.linkSetting[index]);
    return 0;
}

int setcoefficient(EngineProject* p, LinkRecord& link, int code, double value)
{
    if (!ispipe(link)) return 0;
    (code == EN_KBULK ? link.bulkCoeff : link.wallCoeff) = value / secondsPerDay;
    // Any write to a pipe raises the flag, even one that stores 0; nothing here lowers it again.
    p->quality.reactive = 1;
    return 0;
}

int setleakage(EngineProject* p, LinkRecord& link, int code, double value)
{
    if (value < 0.0) return 211;
    double& stored = code == EN_LEAK_AREA ? link.leakArea : link.leakExpansion;
    const double internal = value * unitfactor(p, Quantity::Length);
    // The difference is measured in internal units. A change of 1e-6 or less is dropped without
    // being stored, so it does not flag the leakage as changed.
    if (std::abs(internal - stored) > 1e-6) {
        stored = internal;
        if (p->hydraulics.openHydraulics) p->hydraulics.leakageChanged = 1;
    }
    return 0;
}

int setpumpvalue(EngineProject* p, int index, int code, double value)
{
    const int k = findpump(p, index);
    // Pump codes on other links are ignored with success.
    if (k == 0) return 0;
    PumpRecord& pump = p->network.pumps[k];
    int rounded = 0;
    switch (code) {
    case EN_LINKPATTERN:
        if (!roundedinrange(value, 0, p->network.patternCount, &rounded)) return 205;
        pump.speedPattern = rounded;
        return 0;
    case EN_PUMP_POWER:
        if (value <= 0.0) return 211;
        // Setting a power turns the pump into a constant-power one and detaches its head curve.
        // The power goes into minorLoss, where pumpvalue reads it.
        pump.pumpType = PumpType::ConstantPower;
        pump.headCurve = 0;
        p->network.links[index].minorLoss = value;
        return 0;
    case EN_PUMP_HCURVE:
        // The index is only rounded here; its range is left to the called function.
        return EN_setheadcurveindex(p, index, static_cast<int>(roundhalfaway(value)));
    case EN_PUMP_ECURVE:
        if (!roundedinrange(value, 0, p->network.curveCount, &rounded)) return 206;
        pump.efficiencyCurve = rounded;
        return 0;
    case EN_PUMP_ECOST:
        if (value < 0.0) return 211;
        pump.energyCost = value;
        return 0;
    // Only EN_PUMP_EPAT arrives here, as setlinkvalue passes on just the six pump codes. Index 0
    // is accepted and means no pattern.
    default:
        if (!roundedinrange(value, 0, p->network.patternCount, &rounded)) return 205;
        pump.energyPattern = rounded;
        return 0;
    }
}

int setvalvecurve(EngineProject* p, int index, int code, double value)
{
    LinkRecord& link = p->network.links[index];
    const int type = code == EN_GPV_CURVE ? LinkType::Gpv : LinkType::Pcv;
    // The code fixes the valve type it applies to; any other link is left alone and reported as
    // success.
    if (link.type != type) return 0;
    int curve = 0;
    if (!roundedinrange(value, 0, p->network.curveCount, &curve)) return 206;
    if (type == LinkType::Pcv) {
        p->network.valves[findvalve(p, index)].curve = curve;
        return 0;
    }
    const bool open = p->hydraulics.openHydraulics;
    // The curve is compiled before its index is stored, so a failure leaves the link as it was.
    // Index 0 has no curve to compile.
    if (open && curve > 0) {
        if (const int error = compilehydraulicsolvercurve(p, curve)) return error;
    }
    link.roughnessOrSetting = curve;
    // With the solver closed, the curve becomes the initial setting. With it open, only the
    // current setting changes and is compiled, and initialSetting stays.
    if (!open) {
        link.initialSetting = curve;
        return 0;
    }
    p->hydraulics.linkSetting[index] = curve;
    compilehydraulicsolversetting(p, index);
    return 0;
}

int setvalvetype(EngineProject* p, int index, double value)
{
    // Checked before anything else, so an open solver gives 262 even when the link is not a valve.
    if (solversopen(p)) return 262;
    const LinkRecord& link = p->network.links[index];
    if (!isvalvetype(link.type)) return 264;
    int type = 0;
    // Takes every number from Prv to Pcv, so the valve types must stay contiguous in the enum.
    if (!roundedinrange(value, LinkType::Prv, LinkType::Pcv, &type)) return 213;
    if (type == link.type) return 0;
    return changevalvetype(p, index, type);
}

int setlinkvalue(EngineProject* p, int index, int code, double value)
{
    LinkRecord& link = p->network.links[index];
    switch (code) {
    case EN_DIAMETER: return setdiameter(p, link, value);
    case EN_LENGTH:
        if (!ispipe(link)) return 0;
        if (value <= 0.0) return 211;
        link.length = value / unitfactor(p, Quantity::Elevation);
        return 0;
    case EN_ROUGHNESS: {
        if (!ispipe(link)) return 0;
        const int error = setroughness(p, link, value);
        // While the solver is open, a new roughness affects the run only; otherwise it becomes the
        // initial setting too.
        if (!error && !p->hydraulics.openHydraulics) link.initialSetting = link.roughnessOrSetting;
        return error;
    }
    case EN_MINORLOSS: return setminorloss(link, value);
    case EN_INITSTATUS: return setinitstatus(link, value);
    case EN_INITSETTING: return setinitsetting(p, link, value);
    case EN_STATUS: return setstatus(p, index, value);
    // For a pipe the function calls itself with EN_ROUGHNESS, so the rule for initialSetting there
    // applies here as well.
    case EN_SETTING:
        // A pipe's setting is its roughness.
        return ispipe(link) ? setlinkvalue(p, index, EN_ROUGHNESS, value) : setsetting(p, index, value);
    case EN_KBULK:
    case EN_KWALL: return setcoefficient(p, link, code, value);
    case EN_LINKPATTERN:
    case EN_PUMP_POWER:
    case EN_PUMP_HCURVE:
    case EN_PUMP_ECURVE:
    case EN_PUMP_ECOST:
    case EN_PUMP_EPAT: return setpumpvalue(p, index, code, value);
    case EN_GPV_CURVE:
    case EN_PCV_CURVE: return setvalvecurve(p, index, code, value);
    case EN_LEAK_AREA:
    case EN_LEAK_EXPAN: return setleakage(p, link, code, value);
    case EN_VALVE_TYPE: return setvalvetype(p, index, value);
    // Codes that can only be read, such as EN_FLOW, end here.
    default: return 251;
    }
}

// Keeps the solver's compiled link in step with a changed property; the
// compile step does nothing while the solver is closed.
void recompilelink(EngineProject* p, int index, int code)
{
    switch (code) {
    case EN_DIAMETER:
    case EN_LENGTH: resistcoeff(p, index); break;
    case EN_ROUGHNESS:
    case EN_INITSETTING:
    case EN_SETTING:
        // Only a pipe's resistance depends on this field; in a pump or valve it holds a setting.
        if (p->hydraulics.openHydraulics && ispipe(p->network.links[index])) resistcoeff(p, index);
        break;
    case EN_MINORLOSS:
    case EN_PUMP_POWER: compilehydraulicsolverlink(p, index); break;
    default: break;
    }
}

} // namespace

int EN_getlinkvalue(EN_Project p, int index, int code, double* value)
{
    *value = 0.0;
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.linkCount) return 204;
    if (code < 0 || code > lastLinkCode) return 251;
    *value = linkvalue(p, index, code);
    return 0;
}

int EN_setlinkvalue(EN_Project p, int index, int code, double value)
{
    // The code is not checked here; setlinkvalue rejects unknown ones. Recompiling follows only a
    // successful change.
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.linkCount) return 204;
    const int error = setlinkvalue(p, index, code, value);
    if (!error) recompilelink(p, index, code);
    return error;
}

// The array counts from 0 and links from 1, so link i goes to values[i - 1] and the caller
// provides linkCount elements. An error stops the loop with the earlier elements already filled.
int EN_getlinkvalues(EN_Project p, int code, double* values)
{
    for (int i = 1; i <= p->network.linkCount; ++i) {
        const int error = EN_getlinkvalue(p, i, code, &values[i - 1]);
        if (error) return error;
    }
    return 0;
}

int EN_setlinkvalues(EN_Project p, int code, const double* values, int* failedIndex)
{
    if (failedIndex) *failedIndex = 0;
    std::vector<double> previous;
    try {
        // Allocated before any link changes, so running out of memory leaves the network as it
        // was. The extra element lets link numbers be used directly.
        previous.resize(static_cast<std::size_t>(p->network.linkCount) + 1);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    for (int i = 1; i <= p->network.linkCount; ++i) {
        // Reading comes first, so a code the getter refuses is refused here before the link is
        // touched.
        int error = EN_getlinkvalue(p, i, code, &previous[i]);
        if (!error) error = EN_setlinkvalue(p, i, code, values[i - 1]);
        if (error) {
            // If link 3 of 5 fails, links 1 and 2 are written back from their saved readings, 4
            // and 5 were never reached, and failedIndex becomes 3.
            for (int k = 1; k < i; ++k) EN_setlinkvalue(p, k, code, previous[k]);
            if (failedIndex) *failedIndex = i;
            return error;
        }
    }
    return 0;
}

int EN_setpipedata(EN_Project p, int index, double length, double diam, double rough, double mloss)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.linkCount) return 204;
    LinkRecord& link = p->network.links[index];
    if (!ispipe(link)) return 0;
    // All four values are checked before the first write, so a refused call changes nothing and
    // the two setters below cannot fail.
    if (length <= 0.0 || diam <= 0.0 || rough <= 0.0 || mloss < 0.0) return 211;
    link.length = length / unitfactor(p, Quantity::Elevation);
    link.diameter = diam / unitfactor(p, Quantity::Diameter);
    setroughness(p, link, rough);
    // Must come after the diameter is stored, because the loss is converted with link.diameter.
    setminorloss(link, mloss);
    // The resistance is computed once, after all the fields are in place. As with EN_ROUGHNESS,
    // initialSetting follows only while the solver is closed.
    if (p->hydraulics.openHydraulics) {
        resistcoeff(p, index);
    } else {
        link.initialSetting = link.roughnessOrSetting;
    }
    return 0;
}
