// Toolkit: analysis options, flow units, time parameters and the
// water-quality type.

#include "epanet.h"
#include "adjust.h"
#include "hydscale.h"
#include "input.h"
#include "rules.h"
#include "idtext.h"
#include "tankvolume.h"
#include "toolkit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

using namespace zarvo::engine;

namespace {

// Option codes run from 0 to this bound, and both optionvalue and setcheckedoption treat whatever
// code reaches their default branch as the status report level. Raising the bound for a new option
// therefore needs a case of its own on the reading and the writing side.
constexpr int lastOptionCode = EN_STATUS_REPORT;
constexpr double waterViscosity = 1.1e-5;   // square feet per second
constexpr double chlorineDiffusivity = 1.3e-8; // square feet per second
// Litres in a cubic foot, inverted. Concentrations are held per cubic foot and multiplied by this
// on the way out, so 1 per litre is stored as about 28.317.
constexpr double perLitreFactor = 1.0 / 28.316846592;

using UnitFactors = std::array<double, Quantity::factorCount>;

// Ratio new / old of one unit factor.
double ratio(const EngineProject* p, const UnitFactors& old, int quantity)
{
    // A user value is the stored value times the factor, so a number already held in user units is
    // converted by new / old. The new factor is read from the project, which means initunits must
    // have run and the old table must have been copied before it.
    return unitfactor(p, quantity) / old[quantity];
}

void rescalerules(EngineProject* p, const UnitFactors& old)
{
    updateruleunits(p, ratio(p, old, Quantity::Demand), ratio(p, old, Quantity::Pressure),
                    ratio(p, old, Quantity::Head), ratio(p, old, Quantity::Flow));
}

// The report's pressure limits are kept in user units, as the rules' values;
// a limit not set stays beyond any pressure.
void rescalepressurelimits(EngineProject* p, const UnitFactors& old)
{
    // The limits are numbers the user typed, so a factor going from 1 to 2 turns a limit of 20
    // into 40.
    ReportField& field = p->report.fields[Quantity::Pressure];
    const double r = ratio(p, old, Quantity::Pressure);
    if (field.belowLimit < 1e10) field.belowLimit *= r;
    if (field.aboveLimit > -1e10) field.aboveLimit *= r;
}

// Gives each option in user units, undoing the conversion that setoption or setcheckedoption
// applied. The code must already be range-checked, since an unknown one would be answered with the
// status level.
double optionvalue(const EngineProject* p, int code)
{
    const HydraulicState& h = p->hydraulics;
    const QualityState& q = p->quality;
    switch (code) {
    case EN_TRIALS: return h.maxTrials;
    case EN_ACCURACY: return h.accuracy;
    case EN_TOLERANCE: return q.qualityTolerance * unitfactor(p, Quantity::Quality);
    // The stored exponent is the reciprocal of the user's, 2 for a user value of 0.5. The test
    // gives 0 for an exponent that is not positive, without calling the conversion.
    case EN_EMITEXPON: return h.emitterHeadExponent > 0.0 ? emitterexponentuser(h.emitterHeadExponent) : 0.0;
    case EN_DEMANDMULT: return h.demandMultiplier;
    case EN_HEADERROR: return h.headErrorLimit * unitfactor(p, Quantity::Head);
    case EN_FLOWCHANGE: return h.flowChangeLimit * unitfactor(p, Quantity::Flow);
    case EN_HEADLOSSFORM: return h.headLossFormula;
    case EN_GLOBALEFFIC: return h.globalEfficiency;
    case EN_GLOBALPRICE: return h.globalPrice;
    case EN_GLOBALPATTERN: return h.globalPricePattern;
    case EN_DEMANDCHARGE: return h.demandCharge;
    case EN_SP_GRAVITY: return h.specificGravity;
    // Viscosity and diffusivity are passed in and out as multiples of their reference values, so
    // 1.0 here means a stored 1.1e-5.
    case EN_SP_VISCOS: return h.viscosity / waterViscosity;
    case EN_UNBALANCED: return h.extraTrials;
    case EN_CHECKFREQ: return h.checkFrequency;
    case EN_MAXCHECK: return h.maxChecks;
    case EN_DAMPLIMIT: return h.dampLimit;
    case EN_SP_DIFFUS: return q.diffusivity / chlorineDiffusivity;
    case EN_BULKORDER: return q.bulkOrder;
    case EN_WALLORDER: return q.wallOrder;
    case EN_TANKORDER: return q.tankOrder;
    case EN_CONCENLIMIT: return q.limitingConcentration * unitfactor(p, Quantity::Quality);
    case EN_DEMANDPATTERN: return h.defaultPattern;
    case EN_EMITBACKFLOW: return h.emitterBackflow;
    case EN_PRESS_UNITS: return p->reader.pressureUnits;
    default: return p->report.statusLevel;
    }
}

// Keeps every junction's emitter coefficient in user units while the
// exponent changes: each is read with the old exponent, stored with the new.
void setemitterexponent(EngineProject* p, double exponent)
{
    const double old = p->hydraulics.emitterHeadExponent;
    NetworkData& net = p->network;
    for (int i = 1; i <= net.junctionCount; ++i) {
        // The exponent in the project is switched back and forth because both conversions take the
        // project rather than an exponent. Without this reset, the second junction would already
        // be read with the new value.
        p->hydraulics.emitterHeadExponent = old;
        const double user = emitteruser(p, net.nodes[i].emitterCoeff);
        p->hydraulics.emitterHeadExponent = 1.0 / exponent;
        net.nodes[i].emitterCoeff = emitterstored(p, user);
    }
    // Needed for a network without junctions, where the loop body never sets the exponent.
    p->hydraulics.emitterHeadExponent = 1.0 / exponent;
}

int setspecificgravity(EngineProject* p, double value)
{
    if (value <= 0.0) return 213;
    const int units = p->reader.pressureUnits;
    // For these three units the pressure factor carries the specific gravity, so it is scaled by
    // new / old: going from 1.0 to 0.8 multiplies it by 0.8, and going back restores it. This must
    // come before the new gravity is stored, as it divides by the old one.
    if (units == PressureUnits::Psi || units == PressureUnits::Kpa || units == PressureUnits::Bar)
        p->unitFactors[Quantity::Pressure] *= value / p->hydraulics.specificGravity;
    p->hydraulics.specificGravity = value;
    return 0;
}

int setpressureunits(EngineProject* p, double value)
{
    int units = 0;
    if (!roundedinrange(value, PressureUnits::Psi, PressureUnits::Feet, &units)) return 213;
    // A copy by value, because initunits rewrites the table and the rescaling below needs the
    // factors from before the change.
    const UnitFactors old = p->unitFactors;
    p->reader.pressureUnits = units;
    initunits(p);
    rescalerules(p, old);
    rescalepressurelimits(p, old);
    return 0;
}

// Options whose value is stored after a check of its own; 0 or 213.
int setcheckedoption(EngineProject* p, int code, double value)
{
    HydraulicState& h = p->hydraulics;
    QualityState& q = p->quality;
    switch (code) {
    case EN_TRIALS:
        // The range test has to precede the cast, which is undefined for a double that an int
        // cannot hold. The fraction is dropped: 10.7 becomes 10 trials.
        if (value < 1.0 || !fitsint(value)) return 213;
        h.maxTrials = static_cast<int>(value);
        return 0;
    case EN_ACCURACY:
        if (value < 1e-8 || value > 0.1) return 213;
        h.accuracy = value;
        return 0;
    case EN_EMITEXPON:
        if (value <= 0.0) return 213;
        setemitterexponent(p, value);
        return 0;
    case EN_GLOBALEFFIC:
        // A percentage: exactly 1 is refused and exactly 100 is accepted.
        if (value <= 1.0 || value > 100.0) return 213;
        h.globalEfficiency = value;
        return 0;
    case EN_SP_GRAVITY: return setspecificgravity(p, value);
    case EN_SP_VISCOS:
        if (value <= 0.0) return 213;
        h.viscosity = value * waterViscosity;
        return 0;
    case EN_WALLORDER:
        // Compared exactly, without rounding, so 0.999 is refused. rescalewallcoefficients relies
        // on the order being 0 or not when it picks its scale.
        if (value != 0.0 && value != 1.0) return 213;
        q.wallOrder = value;
        return 0;
    case EN_EMITBACKFLOW:
        if (value != 0.0 && value != 1.0) return 213;
        h.emitterBackflow = static_cast<int>(value);
        return 0;
    case EN_PRESS_UNITS: return setpressureunits(p, value);
    default: {
        int level = 0;
        if (!roundedinrange(value, 0, 2, &level)) return 213;
        p->report.statusLevel = level;
        return 0;
    }
    }
}

// Counts kept as ints; a value an int cannot hold is refused.
int setcountoption(EngineProject* p, int code, double value)
{
    HydraulicState& h = p->hydraulics;
    if (!fitsint(value)) return 213;
    const int count = static_cast<int>(value);
    // The sign is tested on the double, not on the count: -0.5 truncates to 0 but must still be
    // stored as -1, the one value used for every negative input.
    if (code == EN_UNBALANCED) h.extraTrials = value < 0.0 ? -1 : count;
    else if (code == EN_CHECKFREQ) h.checkFrequency = count;
    else h.maxChecks = count;
    return 0;
}

int setheadlossformula(EngineProject* p, double value)
{
    // The formula and its flow exponent cannot change while the hydraulic solver is open; the call
    // fails with 262 and alters nothing.
    if (p->hydraulics.openHydraulics) return 262;
    int formula = 0;
    if (!roundedinrange(value, 0, HeadLossFormula::ChezyManning, &formula)) return 213;
    p->hydraulics.headLossFormula = formula;
    // The exponent belongs to the formula and is set along with it: 1.852 for Hazen-Williams, 2
    // for the others.
    p->hydraulics.headLossExponent = formula == HeadLossFormula::HazenWilliams ? 1.852 : 2.0;
    return 0;
}

// Takes the target field by reference so that the price pattern and the default demand pattern
// share one check. Index 0 is accepted, and on a 205 the field keeps its old value.
int setpatternoption(EngineProject* p, int& pattern, double value)
{
    int index = 0;
    if (!roundedinrange(value, 0, p->network.patternCount, &index)) return 205;
    pattern = index;
    return 0;
}

// Stores options that need no check beyond those of EN_setoption, dividing by the unit factor
// where optionvalue multiplies. Everything else goes to a helper that validates first, and a
// nonzero result means the option was refused.
int setoption(EngineProject* p, int code, double value)
{
    HydraulicState& h = p->hydraulics;
    QualityState& q = p->quality;
    switch (code) {
    case EN_TOLERANCE: q.qualityTolerance = value / unitfactor(p, Quantity::Quality); return 0;
    case EN_DEMANDMULT: h.demandMultiplier = value; return 0;
    case EN_HEADERROR: h.headErrorLimit = value / unitfactor(p, Quantity::Head); return 0;
    case EN_FLOWCHANGE: h.flowChangeLimit = value / unitfactor(p, Quantity::Flow); return 0;
    case EN_HEADLOSSFORM: return setheadlossformula(p, value);
    case EN_GLOBALPRICE: h.globalPrice = value; return 0;
    case EN_GLOBALPATTERN: return setpatternoption(p, h.globalPricePattern, value);
    case EN_DEMANDCHARGE: h.demandCharge = value; return 0;
    case EN_UNBALANCED:
    case EN_CHECKFREQ:
    case EN_MAXCHECK: return setcountoption(p, code, value);
    case EN_DAMPLIMIT: h.dampLimit = value; return 0;
    case EN_SP_DIFFUS: q.diffusivity = value * chlorineDiffusivity; return 0;
    case EN_BULKORDER: q.bulkOrder = value; return 0;
    case EN_TANKORDER: q.tankOrder = value; return 0;
    case EN_CONCENLIMIT: q.limitingConcentration = value / unitfactor(p, Quantity::Quality); return 0;
    case EN_DEMANDPATTERN: return setpatternoption(p, h.defaultPattern, value);
    default: return setcheckedoption(p, code, value);
    }
}

// Values kept per unit of length follow the elevation factor: first-order
// wall coefficients are velocities, zero-order ones mass per area.
void rescalewallcoefficients(EngineProject* p, const UnitFactors& old)
{
    QualityState& q = p->quality;
    const double lengthRatio = ratio(p, old, Quantity::Elevation);
    // A velocity grows with the length ratio, while mass per area shrinks with its square. With a
    // ratio of 0.3048, a first-order coefficient is multiplied by 0.3048 and a zero-order one by 1
    // / 0.0929, about 10.76.
    const double scale = q.wallOrder == 0.0 ? 1.0 / (lengthRatio * lengthRatio) : lengthRatio;
    q.globalWallCoeff *= scale;
    // The marker for a value not set is recognised by equality, so scaling it would turn it into a
    // real coefficient. The same holds for the links below.
    if (q.roughnessCorrelation != missingValue) q.roughnessCorrelation *= scale;
    for (int i = 1; i <= p->network.linkCount; ++i) {
        LinkRecord& link = p->network.links[i];
        // Relies on the order of the link types: those up to Pipe have wall coefficients to
        // convert, and the later ones are skipped.
        if (link.type <= LinkType::Pipe && link.wallCoeff != missingValue) link.wallCoeff *= scale;
    }
}

void rescalecurves(EngineProject* p, const UnitFactors& old)
{
    // The scales depend on what each curve is used for, so the types have to be settled before the
    // switch reads them.
    assigncurvetypes(p);
    for (int i = 1; i <= p->network.curveCount; ++i) {
        DataCurve& curve = p->network.curves[i];
        double xScale = 1.0;
        double yScale = 1.0;
        switch (curve.curveType) {
        case CurveType::Volume:
            xScale = ratio(p, old, Quantity::Elevation);
            yScale = ratio(p, old, Quantity::Volume);
            break;
        case CurveType::PumpHead:
        case CurveType::HeadLoss:
            xScale = ratio(p, old, Quantity::Flow);
            yScale = ratio(p, old, Quantity::Head);
            break;
        // Only the flow axis is converted; the efficiency axis keeps its scale of 1. Curve types
        // not listed here stay as entered on both axes.
        case CurveType::Efficiency: xScale = ratio(p, old, Quantity::Flow); break;
        default: break;
        }
        for (double& x : curve.x) x *= xScale;
        for (double& y : curve.y) y *= yScale;
    }
}

} // namespace

int EN_getoption(EN_Project p, int option, double* value)
{
    *value = 0.0;
    if (!p->networkLoaded) return 102;
    if (option < 0 || option > lastOptionCode) return 251;
    *value = optionvalue(p, option);
    return 0;
}

// Checks the code and the sign, stores the option through setoption, then rebuilds the solver
// constants that depend on it. A refused value returns before any rebuild.
int EN_setoption(EN_Project p, int option, double value)
{
    if (!p->networkLoaded) return 102;
    if (option < 0 || option > lastOptionCode) return 251;
    // Negative values are refused here for all but three options, so the setters further down need
    // no sign check of their own. A negative extra-trials value has a meaning, and the two
    // reaction orders may be negative.
    if (value < 0.0 && option != EN_UNBALANCED && option != EN_BULKORDER && option != EN_TANKORDER)
        return 213;
    const int error = setoption(p, option, value);
    if (error) return error;
    // The solver's compiled constants follow the options they come from.
    if (option == EN_EMITEXPON || option == EN_SP_VISCOS) return compilehydraulicsolvermodel(p);
    if (option == EN_ACCURACY || option == EN_HEADERROR || option == EN_FLOWCHANGE)
        compilehydraulicsolverglobals(p);
    return 0;
}

int EN_getflowunits(EN_Project p, int* units)
{
    *units = -1;
    if (!p->networkLoaded) return 102;
    *units = p->reader.flowUnits;
    return 0;
}

int EN_setflowunits(EN_Project p, int units)
{
    if (!p->networkLoaded) return 102;
    if (units < FlowUnits::Cfs || units > FlowUnits::Cms) return 251;
    // Copied before initunits replaces the table; the rescaling calls below compare the two, so
    // they must follow it.
    const UnitFactors old = p->unitFactors;
    p->reader.flowUnits = units;
    // Depends on the order of the flow unit codes: everything from Lps upward is metric.
    p->reader.unitSystem = units >= FlowUnits::Lps ? UnitSystem::Si : UnitSystem::Us;
    initunits(p);
    rescalewallcoefficients(p, old);
    rescalerules(p, old);
    rescalecurves(p, old);
    return compilehydraulicsolvermodel(p);
}

namespace {

// Expects a value already known to be nonnegative, as EN_settimeparam ensures, so steps are tested
// only against zero. Codes that can be read but not set, such as EN_PERIODS, end in the default
// branch with 251.
int settimeparam(EngineProject* p, int code, EngineTime value)
{
    TimeSettings& t = p->times;
    switch (code) {
    case EN_DURATION:
        t.duration = value;
        // A report start beyond the new end would leave nothing to report, so it returns to 0:
        // with a start of 7200, shortening the duration to 3600 resets it.
        if (t.duration < t.reportStart) t.reportStart = 0;
        return 0;
    case EN_HYDSTEP:
        if (value == 0) return 213;
        // The hydraulic step may not exceed the pattern or report step. Asking for 7200 with a
        // pattern step of 3600 and a report step of 1800 stores 1800 and still returns 0, so a
        // caller should read the value back.
        t.hydraulicStep = std::min({value, t.patternStep, t.reportStep});
        // Follows the line above because it needs the capped hydraulic step; a shorter quality
        // step is kept.
        t.qualityStep = std::min(t.qualityStep, t.hydraulicStep);
        return 0;
    case EN_QUALSTEP:
        if (value == 0) return 213;
        t.qualityStep = std::min(value, t.hydraulicStep);
        return 0;
    case EN_PATTERNSTEP:
    case EN_REPORTSTEP:
        if (value == 0) return 213;
        (code == EN_PATTERNSTEP ? t.patternStep : t.reportStep) = value;
        // The hydraulic step is only ever lowered here; lengthening a pattern or report step does
        // not raise it again.
        t.hydraulicStep = std::min(t.hydraulicStep, value);
        return 0;
    case EN_PATTERNSTART: t.patternStart = value; return 0;
    case EN_REPORTSTART:
        // The new start is what must lie within the duration.
        if (value > t.duration) return 213;
        t.reportStart = value;
        return 0;
    case EN_RULESTEP:
        if (value == 0) return 213;
        t.ruleStep = std::min(value, t.hydraulicStep);
        return 0;
    case EN_STATISTIC:
        if (value > TimeStatistic::Range) return 213;
        p->report.timeStatistic = value;
        return 0;
    case EN_STARTTIME:
        if (value > secondsPerDay) return 213;
        t.startTime = value;
        return 0;
    case EN_HTIME: t.hydraulicTime = value; return 0;
    case EN_QTIME: t.qualityTime = value; return 0;
    default: return 251;
    }
}

} // namespace

int EN_gettimeparam(EN_Project p, int param, long* value)
{
    *value = 0;
    if (!p->networkLoaded) return 102;
    const TimeSettings& t = p->times;
    switch (param) {
    case EN_DURATION: *value = t.duration; return 0;
    case EN_HYDSTEP: *value = t.hydraulicStep; return 0;
    case EN_QUALSTEP: *value = t.qualityStep; return 0;
    case EN_PATTERNSTEP: *value = t.patternStep; return 0;
    case EN_PATTERNSTART: *value = t.patternStart; return 0;
    case EN_REPORTSTEP: *value = t.reportStep; return 0;
    case EN_REPORTSTART: *value = t.reportStart; return 0;
    case EN_RULESTEP: *value = t.ruleStep; return 0;
    case EN_STATISTIC: *value = p->report.timeStatistic; return 0;
    case EN_PERIODS: *value = p->report.periodCount; return 0;
    case EN_STARTTIME: *value = t.startTime; return 0;
    case EN_HTIME: *value = t.hydraulicTime; return 0;
    case EN_QTIME: *value = t.qualityTime; return 0;
    case EN_HALTFLAG: *value = 0; return 0;
    case EN_NEXTEVENT:
    case EN_NEXTEVENTTANK: {
        // A local copy, since the call may shorten the step through the pointer and a query must
        // not alter the project's hydraulic step. The shortened step answers one code, the
        // returned tank the other.
        int step = t.hydraulicStep;
        const int tank = tanktimestep(p, &step);
        *value = param == EN_NEXTEVENT ? step : tank;
        return 0;
    }
    default: return 251;
    }
}

int EN_settimeparam(EN_Project p, int param, long value)
{
    if (!p->networkLoaded) return 102;
    if (value < 0) return 213;
    // A long can be wider than 32 bits, so larger values are refused before the cast could change
    // them.
    if (value > INT32_MAX) return 213;
    return settimeparam(p, param, static_cast<EngineTime>(value));
}

int EN_getqualtype(EN_Project p, int* qualType, int* traceNode)
{
    *traceNode = 0;
    if (!p->networkLoaded) return 102;
    *qualType = p->quality.qualityType;
    // The stored trace node can be left over from an earlier trace analysis, as EN_setqualtype
    // writes it only for that type. For other types the caller gets 0.
    if (*qualType == QualityType::Trace) *traceNode = p->quality.traceNode;
    return 0;
}

int EN_getqualinfo(EN_Project p, int* qualType, char* chemName, char* chemUnits, int* traceNode)
{
    EN_getqualtype(p, qualType, traceNode);
    const QualityState& q = p->quality;
    switch (q.qualityType) {
    case QualityType::Chemical:
        strncpyz(chemName, q.chemName, maxIdLength);
        strncpyz(chemUnits, q.chemUnits, maxIdLength);
        break;
    case QualityType::Age:
        std::strcpy(chemName, "AGE");
        std::strcpy(chemUnits, "hrs");
        break;
    case QualityType::Trace:
        std::strcpy(chemName, "TRACE");
        std::strcpy(chemUnits, "% from");
        break;
    // Without a quality analysis the project may still hold names from the previous type, so empty
    // strings are returned instead.
    default:
        chemName[0] = '\0';
        chemUnits[0] = '\0';
        break;
    }
    return 0;
}

namespace {

void setqualitynames(EngineProject* p, const char* name, const char* units, const char* fieldUnits)
{
    QualityState& q = p->quality;
    strncpyz(q.chemName, name, maxIdLength);
    strncpyz(q.chemUnits, units, maxIdLength);
    strncpyz(p->report.fields[Quantity::Quality].units, fieldUnits, maxIdLength);
}

void setqualityfactors(EngineProject* p, double factor)
{
    p->unitFactors[Quantity::Quality] = factor;
    p->unitFactors[Quantity::LinkQuality] = factor;
    p->unitFactors[Quantity::ReactionRate] = factor;
}

void applyqualtype(EngineProject* p, int type, const char* chemName, const char* chemUnits)
{
    switch (type) {
    case QualityType::Chemical: {
        setqualitynames(p, chemName, chemUnits, chemUnits);
        // Built from the units just stored, so setqualitynames must run first; a text cut to the
        // length limit there is cut here too. Units of mg/L give a rate of mg/L/day.
        const std::string rateUnits = std::string(p->quality.chemUnits) + "/day";
        strncpyz(p->report.fields[Quantity::ReactionRate].units, rateUnits.c_str(), maxIdLength);
        setqualityfactors(p, perLitreFactor);
        break;
    }
    case QualityType::Age:
        setqualitynames(p, "AGE", "hrs", "hrs");
        setqualityfactors(p, 1.0);
        break;
    case QualityType::Trace:
        setqualitynames(p, "TRACE", "% from", "% from");
        setqualityfactors(p, 1.0);
        break;
    default: setqualityfactors(p, 1.0); break;
    }
}

} // namespace

int EN_setqualtype(EN_Project p, int qualType, const char* chemName, const char* chemUnits,
                   const char* traceNode)
{
    if (!p->networkLoaded) return 102;
    QualityState& q = p->quality;
    if (q.openQuality) return 262;
    if (qualType < QualityType::None || qualType > QualityType::Trace) return 251;
    int trace = 0;
    if (qualType == QualityType::Trace) {
        // The node is looked up before any field is written, so an unknown one returns 212 with
        // the previous analysis type intact.
        trace = findnode(p, traceNode ? traceNode : "");
        if (trace == 0) return 212;
    }
    const int oldType = q.qualityType;
    // Read before applyqualtype overwrites the factor; both conversions below depend on it.
    const double oldFactor = unitfactor(p, Quantity::Quality);
    q.qualityType = qualType;
    if (qualType == QualityType::Trace) q.traceNode = trace;
    applyqualtype(p, qualType, chemName ? chemName : "", chemUnits ? chemUnits : "");
    const double newFactor = unitfactor(p, Quantity::Quality);
    // Keeps the tolerance the same in user units. A chemical tolerance of 0.01 is stored as about
    // 0.283; switching to age, whose factor is 1, multiplies it by 0.0353 and gives 0.01 again.
    q.qualityTolerance *= oldFactor / newFactor;
    // Initial qualities were stored per cubic foot, and age and trace use a factor of 1.
    // Multiplying by the old factor makes the stored number equal the one the user entered, so a
    // chemical value of 5 reads as 5 afterwards.
    if (oldType == QualityType::Chemical
        && (qualType == QualityType::Age || qualType == QualityType::Trace)) {
        for (int i = 1; i <= p->network.nodeCount; ++i)
            p->network.nodes[i].initialQuality *= oldFactor;
    }
    return 0;
}
