// Head-loss gradients of links, link resistances and PCV loss coefficients.

#include "hydcoeffs.h"

#include "hydscale.h"
#include "lookup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarvo::engine {
namespace {

// Reynolds number 2000 and 4000 as |q| / (viscosity x diameter).
constexpr double laminarLimit = 1570.7963267948967;
constexpr double turbulentLimit = 3141.5926535897934;
constexpr double minusTwoOverLn10 = -0.8685889638065036;

// References into hydraulics.P and hydraulics.Y, so assigning p or y changes the project. For head
// loss h with gradient g = dh/dq, p holds 1/g and y holds h/g; h = 5q at q = 2 gives p = 0.2 and y
// = 2.
struct LinkTerms {
    double& p;
    double& y;
};

LinkTerms terms(EngineProject* project, int k)
{
    return {project->hydraulics.P[k], project->hydraulics.Y[k]};
}

bool isclosed(const EngineProject* project, int k)
{
    // Relies on the order of the status values: everything up to Closed counts as closed.
    return project->hydraulics.linkStatus[k] <= LinkStatus::Closed;
}

void closedcoeff(EngineProject* project, int k)
{
    const SolverConstants& c = project->hydraulics.solverModel.constants;
    LinkTerms t = terms(project, k);
    // A closed link stays in the system as a linear one with a huge resistance, for which h/g is
    // the flow itself.
    t.p = 1.0 / c.bigResistance;
    t.y = project->hydraulics.solverModel.solverLinkFlow[k];
}

// Hazen-Williams and Chezy-Manning: h = r |q|^n plus the minor loss.
void powerlawpipecoeff(EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const double n = project->hydraulics.headLossExponent;
    const double q = model.solverLinkFlow[k];
    const double aq = std::fabs(q);
    const double r = model.solverResistance[k];
    const double m = model.solverMinorLoss[k];
    const double tolerance = model.constants.resistanceTolerance;
    double g = n * r * std::pow(aq, n - 1.0);
    double h;
    // Near zero flow the gradient can vanish and 1/g would grow without bound, so a straight line
    // takes over. Its slope tolerance / n gives the same head loss as the power law at the switch,
    // where g equals the tolerance.
    if (g < tolerance) {
        g = tolerance / n;
        h = g * aq;
    } else {
        // Reuses the power already in g: with n = 2, r = 3 and aq = 4, g is 24 and h is 24 * 4 / 2
        // = 48, which is 3 * 4^2.
        h = g * aq / n;
    }
    if (m > 0.0) {
        g += 2.0 * m * aq;
        h += m * q * q;
    }
    LinkTerms t = terms(project, k);
    t.p = 1.0 / g;
    // h was built from the flow's magnitude, so the direction is restored here.
    t.y = std::copysign(h / g, q);
}

struct Friction {
    double f;
    double dfdq;
};

// Swamee-Jain above Reynolds number 4000, Dunlop's cubic between 2000 and
// 4000; e is the relative roughness, s the viscosity factor.
Friction frictionfactor(double aq, double s, double e)
{
    const double w = aq / s;
    if (w >= turbulentLimit) {
        const double y1 = 4.618413198590667 / std::pow(w, 0.9);
        const double y2 = e / 3.7 + y1;
        const double y3 = minusTwoOverLn10 * std::log(y2);
        const double f = 1.0 / (y3 * y3);
        // The second value is df/d(aq) by the chain rule: y1 varies as aq^-0.9, and that exponent
        // times the -2 from 1 / y3^2 gives the factor 1.8.
        return {f, 1.8 * f * y1 * minusTwoOverLn10 / y2 / y3 / aq};
    }
    const double y2 = e / 3.7 + 0.0032889547634539907;
    const double y3 = minusTwoOverLn10 * std::log(y2);
    const double fa = 1.0 / (y3 * y3);
    const double fb = (2.0 + (-0.005142149657990939) / (y2 * y3)) * fa;
    // rho runs from 1 to 2 across the transition. At 1 the fa and fb parts of the cubic cancel and
    // leave 0.032, the laminar value; at 2 it reduces to fa, the turbulent value at the upper
    // limit, so the friction factor has no jump at either end.
    const double rho = w / laminarLimit;
    const double x1 = 7.0 * fa - fb;
    const double x2 = 0.128 - 17.0 * fa + 2.5 * fb;
    const double x3 = -0.128 + 13.0 * fa - 2.0 * fb;
    const double x4 = 0.032 - 3.0 * fa + 0.5 * fb;
    return {x1 + rho * (x2 + rho * (x3 + rho * x4)),
        (x2 + rho * (2.0 * x3 + 3.0 * rho * x4)) / s / laminarLimit};
}

void darcypipecoeff(EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const LinkRecord& link = project->network.links[k];
    const double q = model.solverLinkFlow[k];
    const double aq = std::fabs(q);
    const double r = model.solverResistance[k];
    const double m = model.solverMinorLoss[k];
    const double s = model.solverViscosityFactor[k];
    double g;
    double h;
    if (aq <= laminarLimit * s) {
        // In laminar flow the friction factor is inversely proportional to flow, so friction loss
        // is linear, rl * q. The gradient therefore keeps the term rl even at zero flow.
        const double rl = 16.0 * std::numbers::pi * s * r;
        g = rl + 2.0 * m * aq;
        h = (rl + m * aq) * q;
    } else {
        const Friction friction = frictionfactor(aq, s, link.roughnessOrSetting / link.diameter);
        const double r1 = friction.f * r + m;
        h = r1 * aq * q;
        // Product rule on (f * r + m) * q^2: the second term is there because f itself changes
        // with flow. Here h carries the sign of q, so y needs no copysign.
        g = 2.0 * r1 * aq + friction.dfdq * r * q * q;
    }
    LinkTerms t = terms(project, k);
    t.p = 1.0 / g;
    t.y = h / g;
}

void pipecoeff(EngineProject* project, int k)
{
    if (isclosed(project, k)) {
        closedcoeff(project, k);
    } else if (project->hydraulics.headLossFormula == HeadLossFormula::DarcyWeisbach) {
        darcypipecoeff(project, k);
    } else {
        powerlawpipecoeff(project, k);
    }
}

// The segment ending at the first breakpoint at or above x, clamped to the
// first and last segments. The entry has at least two points.
int curvesegment(const CompiledCurve& curve, double x)
{
    const int n = curve.compiledPoints;
    int j = 0;
    while (j < n && curve.x[j] < x) ++j;
    if (j == 0) return 0;
    // With breakpoints 0, 10, 20, x = 10 stops at j = 1 and gives segment 0, while x = 25 runs off
    // the end and gives the last segment, 1.
    return j == n ? n - 2 : j - 1;
}

void custompumpcoeff(EngineProject* project, int k, PumpRecord& pump, double v)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const double q = model.solverLinkFlow[k];
    double h0 = 0.0;
    double r = 0.0;
    const bool cached = pump.headCurve >= 1 && pump.headCurve <= model.curveCacheSize;
    if (cached && model.curveCache[pump.headCurve].compiledPoints >= 2) {
        const CompiledCurve& curve = model.curveCache[pump.headCurve];
        // The curve describes speed 1, so the flow is scaled back before the look-up: 20 at speed
        // 0.5 reads the curve at 40.
        const int i = curvesegment(curve, std::fabs(q) / v);
        // The curve gives head gained, while the solver terms work with head lost, hence the minus
        // signs.
        h0 = -curve.segmentIntercept[i];
        r = -curve.segmentSlope[i];
    }
    pump.n = 1.0;
    const double g = r * v;
    // This is the segment's line taken at q / v and multiplied by v^2. Intercept 100, slope -0.5,
    // v = 0.5 and q = 20 give -25 + 0.25 * 20 = -20, a gain of 20.
    const double h = h0 * v * v + g * q;
    LinkTerms t = terms(project, k);
    t.p = 1.0 / g;
    t.y = h / g;
}

void powerpumpcoeff(EngineProject* project, int k, const PumpRecord& pump, double v)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const SolverConstants& c = model.constants;
    const double q = model.solverLinkFlow[k];
    const double h0 = v * v * model.solverPumpShutoffHead[k];
    const double n = pump.n;
    const bool linear = std::fabs(n - 1.0) < 1e-6;
    // Follows from scaling flow by v and head by v^2: with n = 2 the coefficient does not depend
    // on speed, with n = 1 it is proportional to it.
    const double r = model.solverPumpCoeff[k] * (linear ? v : std::pow(v, 2.0 - n));
    LinkTerms t = terms(project, k);
    if (pump.pumpType == PumpType::ConstantPower) {
        // Here h = r / q, so the gradient is -r / q^2, positive for a negative r. With r = -100
        // and q = 5, g is 4, h is -20 and y is -5. The two limits below replace extreme gradients,
        // such as the infinite one at zero flow, by a linear resistance.
        const double g = -r / (q * q);
        if (g > c.bigResistance) {
            t.p = 1.0 / c.bigResistance;
            t.y = q;
        } else if (g < c.smallResistance) {
            t.p = 1.0 / c.smallResistance;
            t.y = q;
        } else {
            t.p = 1.0 / g;
            t.y = (r / q) / g;
        }
        return;
    }
    double g;
    double h;
    if (linear) {
        g = r;
        h = h0 + g * q;
    } else {
        g = n * r * std::pow(std::fabs(q), n - 1.0);
        // At low flow the curve is replaced by a line through the shutoff head with the tolerance
        // as slope, which keeps 1/g bounded.
        if (g < c.resistanceTolerance) {
            g = c.resistanceTolerance;
            h = h0 + g * q;
        } else {
            h = h0 + g * q / n;
        }
    }
    t.p = 1.0 / g;
    t.y = h / g;
}

void pumpcoeff(EngineProject* project, PumpRecord& pump)
{
    const int k = pump.link;
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const double v = model.solverSetting[k];
    // A zero speed must be caught before the curve cases, since custompumpcoeff divides by v.
    if (isclosed(project, k) || v == 0.0) {
        closedcoeff(project, k);
        return;
    }
    switch (pump.pumpType) {
    case PumpType::NoCurve: {
        LinkTerms t = terms(project, k);
        t.p = 1.0 / model.constants.smallResistance;
        t.y = model.solverLinkFlow[k];
        break;
    }
    case PumpType::CustomCurve:
        custompumpcoeff(project, k, pump, v);
        break;
    default:
        powerpumpcoeff(project, k, pump, v);
        break;
    }
}

void pbvcoeff(EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const double s = model.solverSetting[k];
    const double q = model.solverLinkFlow[k];
    const double m = model.solverMinorLoss[k];
    // The valve can only add loss. With m = 0.5 and q = 10 its own loss is already 50, so a
    // setting of 30 cannot be held and the valve acts as a plain minor loss.
    if (s == missingValue || s == 0.0 || s < m * q * q) {
        valvecoeffwithloss(project, k, m);
        return;
    }
    // The head loss is forced to the setting.
    LinkTerms t = terms(project, k);
    // A huge conductance makes the gradient almost zero, and y / p gives back exactly the head
    // loss s whatever the flow.
    t.p = model.constants.bigConductance;
    t.y = s * model.constants.bigConductance;
}

void lossvalvecoeff(EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    // A missing setting means the valve's fixed minor loss applies instead of the loss derived
    // from its setting.
    const bool fixed = model.solverSetting[k] == missingValue;
    valvecoeffwithloss(project, k, fixed ? model.solverMinorLoss[k] : model.solverValveLoss[k]);
}

// A GPV's head loss follows the curve its setting names; 206 when the
// setting names no curve, rather than reading outside the curve cache.
int gpvcoeff(EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    if (project->hydraulics.linkStatus[k] == LinkStatus::Closed) {
        valvecoeffwithloss(project, k, model.solverMinorLoss[k]);
        return 0;
    }
    const double index = std::round(model.solverSetting[k]);
    // Written as a negated range test so that a NaN setting is also rejected before the cast to
    // int.
    if (!(index >= 1.0 && index <= project->network.curveCount)) return 206;
    const int c = static_cast<int>(index);
    const double q = model.solverLinkFlow[k];
    // The floor keeps y away from a zero flow term; at q = 0 the curve is read at tinyFlow.
    const double qstar = std::max(std::fabs(q), model.constants.tinyFlow);
    double h0 = 0.0;
    double r = 0.0;
    if (c <= model.curveCacheSize && model.curveCache[c].compiledPoints >= 2) {
        const CompiledCurve& curve = model.curveCache[c];
        const int i = curvesegment(curve, qstar);
        h0 = curve.segmentIntercept[i];
        r = curve.segmentSlope[i];
    }
    // A flat segment, or a curve without compiled points, would otherwise lead to a division by
    // zero below.
    r = std::max(r, model.constants.tinySlope);
    LinkTerms t = terms(project, k);
    t.p = 1.0 / r;
    t.y = std::copysign(qstar + h0 / r, q);
    return 0;
}

int valvecoeff(EngineProject* project, int k)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    switch (project->network.links[k].type) {
    case LinkType::Pbv:
        pbvcoeff(project, k);
        return 0;
    case LinkType::Tcv:
    case LinkType::Pcv:
        lossvalvecoeff(project, k);
        return 0;
    case LinkType::Gpv:
        return gpvcoeff(project, k);
    case LinkType::Prv:
    case LinkType::Psv:
    case LinkType::Fcv:
        // Without a setting the valve is an ordinary minor loss. With one, only p is cleared here
        // and y keeps its old value.
        if (model.solverSetting[k] == missingValue) {
            valvecoeffwithloss(project, k, model.solverMinorLoss[k]);
        } else {
            // Active control valves get their terms in matrixcoeffs.
            terms(project, k).p = 0.0;
        }
        return 0;
    default:
        return 0;
    }
}

// Percent of the fully open flow coefficient at s percent open, from the
// valve's position curve, extended linearly to (100, 100).
double pcvflowpercent(const EngineProject* project, int link, double s)
{
    const int valve = findvalve(project, link);
    const int c = valve > 0 ? project->network.valves[valve].curve : 0;
    if (c <= 0) return s;
    const DataCurve& curve = project->network.curves[c];
    const int n = static_cast<int>(curve.x.size());
    const std::vector<double>& x = curve.x;
    const std::vector<double>& y = curve.y;
    // pcvlosscoeff passes only settings strictly between 0 and 100, so neither extension divides
    // by zero. Below the first point the line starts at the origin; above a last point of (80,
    // 60), s = 90 gives 60 + 10 / 20 * 40 = 80.
    if (s < x[0]) return s / x[0] * y[0];
    if (s > x[n - 1]) return y[n - 1] + (s - x[n - 1]) / (100.0 - x[n - 1]) * (100.0 - y[n - 1]);
    // Needed for a curve with a single point, where the search from j = 1 would read past the end.
    if (s == x[0]) return y[0];
    int j = 1;
    while (x[j] < s) ++j;
    return y[j - 1] + (s - x[j - 1]) / (x[j] - x[j - 1]) * (y[j] - y[j - 1]);
}

} // namespace

void valvecoeffwithloss(EngineProject* project, int k, double loss)
{
    const SolverConstants& c = project->hydraulics.solverModel.constants;
    const double q = project->hydraulics.solverModel.solverLinkFlow[k];
    LinkTerms t = terms(project, k);
    if (isclosed(project, k)) {
        t.p = 1.0 / c.bigResistance;
        t.y = q;
    } else if (loss > 0.0) {
        // For h = loss * q * |q| the ratio h/g is always q / 2: loss 3 and q = 4 give g = 24, h =
        // 48 and y = 2.
        const double g = 2.0 * loss * std::fabs(q);
        if (g < c.resistanceTolerance) {
            t.p = 2.0 / c.resistanceTolerance;
            t.y = q;
        } else {
            t.p = 1.0 / g;
            t.y = q / 2.0;
        }
    } else {
        t.p = 1.0 / c.smallResistance;
        t.y = q;
    }
}

int headlosscoeffs(EngineProject* project)
{
    NetworkData& network = project->network;
    int error = 0;
    for (int k = 1; k <= network.linkCount; ++k) {
        const int type = network.links[k].type;
        // Depends on the numeric order of the link types: pipes up to Pipe, then Pump, then
        // valves. Pumps are left to the second loop, which works from the pump records.
        if (type <= LinkType::Pipe) {
            pipecoeff(project, k);
        } else if (type > LinkType::Pump) {
            // The first error is kept, but the loop goes on so that the remaining links still get
            // their terms.
            if (const int code = valvecoeff(project, k); code != 0 && error == 0) error = code;
        }
    }
    for (int i = 1; i <= network.pumpCount; ++i)
        pumpcoeff(project, network.pumps[i]);
    return error;
}

void resistcoeff(EngineProject* project, int k)
{
    LinkRecord& link = project->network.links[k];
    const double length = link.length;
    const double d = link.diameter;
    const double c = link.roughnessOrSetting;
    switch (link.type) {
    case LinkType::CvPipe:
    case LinkType::Pipe:
        switch (project->hydraulics.headLossFormula) {
        case HeadLossFormula::HazenWilliams:
            link.resistance =
                4.727 * length / std::pow(c, project->hydraulics.headLossExponent) / std::pow(d, 4.871);
            break;
        // The friction factor depends on flow, so it is left out here and multiplied in by
        // darcypipecoeff.
        case HeadLossFormula::DarcyWeisbach: {
            const double area = std::numbers::pi * d * d / 4.0;
            link.resistance = 0.5 * length / 32.2 / d / (area * area);
            break;
        }
        default: {
            const double a = 4.0 * c / (4.680973053848792 * d * d);
            link.resistance = a * a * std::pow(d / 4.0, -1.333) * length;
            break;
        }
        }
        break;
    case LinkType::Pump:
        link.resistance = CBIG;
        break;
    case LinkType::Pcv:
        // For this valve type c is the percent open, and the resistance field holds a loss
        // coefficient.
        link.resistance = pcvlosscoeff(project, k, c);
        break;
    default:
        link.resistance = CSMALL;
        break;
    }
    // The coefficient routines above read the solver model's arrays and not link.resistance, so
    // the link has to be passed on after the change.
    compilehydraulicsolverlink(project, k);
}

double pcvlosscoeff(const EngineProject* project, int link, double s)
{
    const double open = project->network.links[link].minorLoss;
    if (s == missingValue) return 0.0;
    if (s >= 100.0) return open;
    if (s <= 0.0) return CBIG;
    const double f = pcvflowpercent(project, link, s) / 100.0;
    double loss = open;
    if (f <= 1.0) {
        // Loss grows with the inverse square of the flow fraction: an open loss of 2 at f = 0.5
        // becomes 8. The floor avoids dividing by zero, and the final cap limits the result to the
        // value of a shut valve.
        const double fraction = std::max(f, 1e-6);
        loss = open / (fraction * fraction);
    }
    return std::min(loss, CBIG);
}

} // namespace zarvo::engine
