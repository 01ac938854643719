/*
 * Recomputes the hydraulics of a solved network from getter values and reports where the solver
 * disagrees. checkhydraulics passes one failure list through the continuity, head-loss and emitter
 * checks, which append text lines to it and change nothing in the project. sifactors turns user
 * units into SI for the pipe law; pipeheadloss needs no project, so tests can also use it for hand
 * calculation. The network must have been solved first, since the checks read current flows, heads
 * and statuses.
 */
#include "hydraulic_checker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace zarvo::engine::test {
namespace {

constexpr double gravity = 9.80665;
// The viscosity option is relative to this value: an option of 1 gives 1.0218921e-6.
constexpr double waterViscosity = 1.0218921e-6; // m^2/s at the engine's reference
constexpr double metresPerFoot = 0.3048;

// Flow units codes 0..10 in m^3/s.
constexpr double cubicMetresPerSecond[] = {0.028316846592, 6.30901964e-5, 0.0438126364, 0.0526167824,
    0.0142764101, 1e-3, 1.0 / 60000.0, 1.0 / 86.4, 1.0 / 3600.0, 1.0 / 86400.0, 1.0};

double nodevalue(EN_Project project, int index, int property)
{
    double value = 0;
    EN_getnodevalue(project, index, property, &value);
    return value;
}

double linkvalue(EN_Project project, int index, int property)
{
    double value = 0;
    EN_getlinkvalue(project, index, property, &value);
    return value;
}

double option(EN_Project project, int code)
{
    double value = 0;
    EN_getoption(project, code, &value);
    return value;
}

int count(EN_Project project, int object)
{
    int n = 0;
    EN_getcount(project, object, &n);
    return n;
}

std::string nodeid(EN_Project project, int index)
{
    // One byte more than the longest id, for the terminating zero.
    char id[EN_MAXID + 1] = {};
    EN_getnodeid(project, index, id);
    return id;
}

std::string linkid(EN_Project project, int index)
{
    char id[EN_MAXID + 1] = {};
    EN_getlinkid(project, index, id);
    return id;
}

// Explicit turbulent friction factor, needing a positive Reynolds number. A smooth pipe at 4000
// gives about 0.041.
double swameejain(double relativeRoughness, double reynolds)
{
    const double x = std::log10(relativeRoughness / 3.7 + 5.74 / std::pow(reynolds, 0.9));
    return 0.25 / (x * x);
}

// Friction factor between Reynolds numbers 2000 and 4000: the cubic that
// joins the laminar 64 / Re (value and slope at 2000) to Swamee-Jain (value
// and slope at 4000), the slope taken by central difference.
double transitionfriction(double relativeRoughness, double reynolds)
{
    const double span = 2000.0;
    // Maps 2000..4000 to 0..1, so a Reynolds number of 3000 gives 0.5.
    const double t = (reynolds - span) / span;
    const double f0 = 64.0 / span;
    // The cubic is written in t, so slopes per unit of Reynolds number are multiplied by the span:
    // -1.6e-5 becomes -0.032.
    const double m0 = -64.0 / (span * span) * span;
    const double f1 = swameejain(relativeRoughness, 2 * span);
    const double delta = 1e-3;
    const double m1 = (swameejain(relativeRoughness, 2 * span + delta) - swameejain(relativeRoughness, 2 * span - delta))
        / (2 * delta) * span;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // Hermite form: at t = 0 just f0 is left and at t = 1 just f1, so the curve meets both laws
    // without a jump.
    return (2 * t3 - 3 * t2 + 1) * f0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * f1 + (t3 - t2) * m1;
}

// A closed link still passes dh / 1e8 cfs (dh in feet) through the
// solver's closing resistance, though its reported flow is 0; with a margin
// for the heads having moved in the last trial.
double closedlinkflow(double dh, const SiFactors& si)
{
    const double cubicFeet = 0.028316846592;
    // User head to metres, to feet, to cfs, to m^3/s, to user flow. A difference of 100 ft allows
    // 1.1e-6 cfs.
    return 1.1 * std::fabs(dh) * si.head / metresPerFoot / 1e8 * cubicFeet / si.flow;
}

// Continuity holds to the solver's accuracy: flows in and out of each
// junction agree to that fraction of the flows through it, and to a
// millionth of the largest flow for round-off.
void checkcontinuity(EN_Project project, std::vector<std::string>& failures)
{
    const SiFactors si = sifactors(project);
    const double accuracy = option(project, EN_ACCURACY);
    const int nodes = count(project, EN_NODECOUNT);
    // Toolkit indices start at 1, so slot 0 stays unused.
    std::vector<double> net(nodes + 1, 0.0);
    std::vector<double> tolerance(nodes + 1, 0.0);
    double largest = 0.0;
    for (int k = 1; k <= count(project, EN_LINKCOUNT); ++k) {
        int a = 0;
        int b = 0;
        EN_getlinknodes(project, k, &a, &b);
        const double q = linkvalue(project, k, EN_FLOW);
        // Positive flow runs from a to b, so net ends up as inflow minus outflow.
        net[a] -= q;
        net[b] += q;
        largest = std::max(largest, std::fabs(q));
        // A closed link reports zero flow, so a share of its flow would allow nothing for what
        // leaks through the closing resistance.
        const double allowance = static_cast<int>(linkvalue(project, k, EN_STATUS)) == EN_CLOSED
            ? closedlinkflow(nodevalue(project, a, EN_HEAD) - nodevalue(project, b, EN_HEAD), si)
            : accuracy * std::fabs(q);
        tolerance[a] += allowance;
        tolerance[b] += allowance;
    }
    for (int i = 1; i <= nodes; ++i) {
        int type = 0;
        EN_getnodetype(project, i, &type);
        // Tanks and reservoirs take up or supply whatever the network needs, so they have no
        // balance to test.
        if (type != EN_JUNCTION) continue;
        const double outflow = nodevalue(project, i, EN_DEMANDFLOW) + nodevalue(project, i, EN_EMITTERFLOW)
            + nodevalue(project, i, EN_LEAKAGEFLOW);
        if (std::fabs(net[i] - outflow) > tolerance[i] + 1e-6 * largest) {
            std::ostringstream line;
            line << "continuity at " << nodeid(project, i) << ": inflow " << net[i] << " outflow " << outflow;
            failures.push_back(line.str());
        }
    }
}

// Compares the head difference across each open pipe with the formula's loss, in metres and with
// sign, so a flow in the wrong direction fails too.
void checkheadlosses(EN_Project project, std::vector<std::string>& failures)
{
    const SiFactors si = sifactors(project);
    const int formula = static_cast<int>(option(project, EN_HEADLOSSFORM));
    const double nu = option(project, EN_SP_VISCOS) * waterViscosity;
    // D-W roughness heights are given in millimetres or millifeet.
    const double roughnessFactor = formula == EN_DW ? si.length / 1000.0 : 1.0;
    for (int k = 1; k <= count(project, EN_LINKCOUNT); ++k) {
        int type = 0;
        EN_getlinktype(project, k, &type);
        // Check-valve pipes and plain pipes have the lowest type codes; pumps and valves lie above
        // EN_PIPE and follow other laws.
        if (type > EN_PIPE || static_cast<int>(linkvalue(project, k, EN_STATUS)) != EN_OPEN) continue;
        int a = 0;
        int b = 0;
        EN_getlinknodes(project, k, &a, &b);
        // The minor loss coefficient is dimensionless and needs no factor.
        const PipeSi pipe{linkvalue(project, k, EN_LENGTH) * si.length, linkvalue(project, k, EN_DIAMETER) * si.diameter,
            linkvalue(project, k, EN_ROUGHNESS) * roughnessFactor, linkvalue(project, k, EN_MINORLOSS)};
        const double q = linkvalue(project, k, EN_FLOW) * si.flow;
        const double expected = pipeheadloss(formula, pipe, q, nu);
        const double actual = (nodevalue(project, a, EN_HEAD) - nodevalue(project, b, EN_HEAD)) * si.head;
        // One percent plus 0.1 mm: a loss of 2 m may be off by 0.0201 m, and the fixed part keeps
        // nearly still pipes from failing on round-off.
        if (std::fabs(actual - expected) > 0.01 * std::fabs(expected) + 1e-4) {
            std::ostringstream line;
            line << "head loss in " << linkid(project, k) << ": " << actual << " m, law gives " << expected << " m";
            failures.push_back(line.str());
        }
    }
}

// Emitter flow = C p^exponent in the user's units.
void checkemitters(EN_Project project, std::vector<std::string>& failures)
{
    const double exponent = option(project, EN_EMITEXPON);
    for (int i = 1; i <= count(project, EN_NODECOUNT); ++i) {
        const double c = nodevalue(project, i, EN_EMITTER);
        // Written as a negation so that NaN is skipped along with zero and negative coefficients.
        if (!(c > 0.0)) continue;
        const double p = nodevalue(project, i, EN_PRESSURE);
        // A negative pressure raised to a fractional power would be NaN; the law here is no flow
        // at or below zero pressure.
        const double expected = p > 0.0 ? c * std::pow(p, exponent) : 0.0;
        const double actual = nodevalue(project, i, EN_EMITTERFLOW);
        if (std::fabs(actual - expected) > 0.002 * std::fabs(expected) + 1e-4) {
            std::ostringstream line;
            line << "emitter at " << nodeid(project, i) << ": " << actual << ", law gives " << expected;
            failures.push_back(line.str());
        }
    }
}

} // namespace

// Codes up to EN_AFD are the US units, with lengths in feet and diameters in inches. The others
// keep the default factor 1 for length and head and give diameters in millimetres.
SiFactors sifactors(EN_Project project)
{
    int units = 0;
    EN_getflowunits(project, &units);
    SiFactors si;
    // The code indexes the table directly, so it must lie in 0..10.
    si.flow = cubicMetresPerSecond[units];
    if (units <= EN_AFD) {
        si.length = metresPerFoot;
        si.diameter = 0.0254;
        si.head = metresPerFoot;
    } else {
        si.diameter = 0.001;
    }
    return si;
}

// Works on the magnitude of q and puts the sign back at the end, because the power laws need a
// non-negative base. The diameter must be above zero.
double pipeheadloss(int formula, const PipeSi& pipe, double q, double nu)
{
    const double area = std::numbers::pi * pipe.diameter * pipe.diameter / 4.0;
    const double v = std::fabs(q) / area;
    const double minor = pipe.minorLoss * v * v / (2.0 * gravity);
    double friction = 0.0;
    switch (formula) {
    case EN_HW:
        friction = 10.67 * pipe.length * std::pow(std::fabs(q), 1.852)
            / (std::pow(pipe.roughness, 1.852) * std::pow(pipe.diameter, 4.8704));
        break;
    case EN_DW: {
        const double reynolds = v * pipe.diameter / nu;
        const double e = pipe.roughness / pipe.diameter;
        // The floor avoids dividing by zero at no flow; the factor becomes huge but finite, and
        // multiplied by a zero velocity it gives a loss of 0 instead of NaN.
        const double f = reynolds <= 2000.0 ? 64.0 / std::max(reynolds, 1e-30)
            : reynolds < 4000.0             ? transitionfriction(e, reynolds)
                                            : swameejain(e, reynolds);
        friction = f * pipe.length / pipe.diameter * v * v / (2.0 * gravity);
        break;
    }
    default: {
        // A full round pipe has area over wetted perimeter equal to D / 4. Any code other than
        // EN_HW and EN_DW ends up in this Manning branch.
        const double hydraulicRadius = pipe.diameter / 4.0;
        friction = pipe.length * std::pow(pipe.roughness * v, 2) / std::pow(hydraulicRadius, 4.0 / 3.0);
        break;
    }
    }
    // Flow from the second node to the first gives a negative loss, matching head a minus head b.
    return std::copysign(friction + minor, q);
}

// Runs all three checks whatever the earlier ones found, so one run shows the violations of every
// law.
std::vector<std::string> checkhydraulics(EN_Project project)
{
    std::vector<std::string> failures;
    checkcontinuity(project, failures);
    checkheadlosses(project, failures);
    checkemitters(project, failures);
    return failures;
}

} // namespace zarvo::engine::test
