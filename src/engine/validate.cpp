/*
 * Checks a network's tanks, pumps, patterns and curves, and turns each pump's head curve or power
 * into the coefficients of its head equation. validateproject goes on after a faulty element, so
 * one call reports all of them, and any fault makes the result 110. The pump check also writes: it
 * fills the pump records in internal units, so it has to run even for a network known to be
 * correct.
 */
#include "validate.h"

#include "errors.h"
#include "reportline.h"

#include <cmath>
#include <string>

namespace zarvo::engine {

namespace {

// Least gap between heads or flows in a curve fit, and the slack allowed at both ends of a tank's
// volume curve.
constexpr double tiny = 1e-6;
constexpr double noLimit = 1e10;
constexpr double hpPerKwPower = -8.814; // head-power coefficient of a constant-power pump

// "Error %d: %s %s" with the code's text and a subject.
void reportfault(EngineProject* project, int code, const std::string& subject)
{
    const std::string line = "Error " + std::to_string(code) + ": " + errortext(code) + " " + subject;
    writeline(project, line.c_str());
}

// Equal neighbours fail: 0, 5, 5 gives false. A list of no or one value passes, so callers that
// need points test the size themselves.
bool strictlyincreasing(const std::vector<double>& values)
{
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] <= values[i - 1])
            return false;
    }
    return true;
}

bool strictlydecreasing(const std::vector<double>& values)
{
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] >= values[i - 1])
            return false;
    }
    return true;
}

// 1 when the tank passed, else 0 after one report line.
int validatetank(EngineProject* project, const TankRecord& tank)
{
    const NodeRecord& node = project->network.nodes[tank.node];
    const std::string subject = std::string("node ") + node.id;
    const bool badLevels = tank.initialHead > tank.maxHead || tank.maxHead < tank.minHead
                        || tank.initialHead < tank.minHead;
    if (tank.volumeCurve > 0) {
        const DataCurve& curve = project->network.curves[tank.volumeCurve];
        if (!validtankcurve(curve)) {
            reportfault(project, 228, subject);
            return 0;
        }
        // Tank heads are absolute and in feet, but the curve's x values are levels above the
        // node's elevation in user units. With elevation 100, minimum head 110 and factor 0.3048
        // the lowest level is 3.048, and the curve must not start above it.
        const double factor = project->unitFactors[Quantity::Elevation];
        const double minLevel = (tank.minHead - node.elevation) * factor;
        const double maxLevel = (tank.maxHead - node.elevation) * factor;
        if (curve.x.front() - tiny > minLevel || maxLevel > curve.x.back() + tiny || badLevels) {
            reportfault(project, 225, subject);
            return 0;
        }
        return 1;
    }
    if (badLevels) {
        reportfault(project, 225, subject);
        return 0;
    }
    return 1;
}

// Keeps a failed set-up from leaving an earlier pump type in place. The coefficients are not
// reset.
void nocurve(PumpRecord& pump)
{
    pump.pumpType = PumpType::NoCurve;
}

} // namespace

int validtankcurve(const DataCurve& curve)
{
    return curve.x.size() >= 2 && strictlyincreasing(curve.x) && strictlyincreasing(curve.y);
}

int validatetanks(EngineProject* project)
{
    NetworkData& network = project->network;
    int passed = 1;
    for (int t = 1; t <= network.tankCount; ++t) {
        // A zero area marks a reservoir, which has no levels to check.
        if (network.tanks[t].area != 0.0 && !validatetank(project, network.tanks[t]))
            passed = 0;
    }
    return passed;
}

void constpowerpump(EngineProject* project, int p)
{
    PumpRecord& pump = project->network.pumps[p];
    // On a pump's link this field carries the power, not a loss coefficient.
    const double power = project->network.links[pump.link].minorLoss;
    pump.pumpType = PumpType::ConstantPower;
    pump.h0 = 0.0;
    // With h0 = 0 and n = -1 the head term is r / q, so head times flow stays constant, as
    // constant power demands.
    pump.r = hpPerKwPower * power / project->unitFactors[Quantity::Power];
    pump.n = -1.0;
    pump.hMax = noLimit;
    pump.qMax = noLimit;
    pump.q0 = 1.0;
}

int powerfuncpump(double h0, double h1, double h2, double q1, double q2, double* a, double* b,
                  double* c)
{
    // These gaps keep the logarithms and divisions below defined: h0 - h1 and q1 are divisors, and
    // q2 / q1 must exceed 1.
    if (h0 < tiny || h0 - h1 < tiny || h1 - h2 < tiny || q1 < tiny || q2 - q1 < tiny)
        return 0;
    *a = h0;
    *c = std::log((h0 - h2) / (h0 - h1)) / std::log(q2 / q1);
    if (*c <= 0.0 || *c > 20.0)
        return 0;
    *b = -(h0 - h1) / std::pow(q1, *c);
    return *b < 0.0 ? 1 : 0;
}

int customcurvepump(EngineProject* project, int p, int c)
{
    PumpRecord& pump = project->network.pumps[p];
    const DataCurve& curve = project->network.curves[c];
    if (!strictlydecreasing(curve.y)) {
        nocurve(pump);
        return 227;
    }
    const double flow = project->unitFactors[Quantity::Flow];
    pump.pumpType = PumpType::CustomCurve;
    // Needs at least one point, which pumpcurvepump makes sure of. For flows from 50 to 250, q0 is
    // 150 and qMax 250 before the division by the flow factor.
    pump.q0 = (curve.x.front() + curve.x.back()) / 2.0 / flow;
    pump.qMax = curve.x.back() / flow;
    pump.hMax = curve.y.front() / project->unitFactors[Quantity::Head];
    return 0;
}

int pumpcurvepump(EngineProject* project, int p, int c)
{
    PumpRecord& pump = project->network.pumps[p];
    DataCurve& curve = project->network.curves[c];
    curve.curveType = CurveType::PumpHead;
    const size_t n = curve.x.size();
    double q1 = 0.0, h1 = 0.0, h0 = 0.0, h2 = 0.0, q2 = 0.0;
    if (n == 0) {
        nocurve(pump);
        return 227;
    }
    if (n == 1) {
        q1 = curve.x[0];
        h1 = curve.y[0];
        // One design point is widened to three. For q1 = 100 and h1 = 30 this gives h0 of about 40
        // and zero head at q2 = 200, and the fitted exponent is close to 2.
        h0 = 1.33334 * h1;
        q2 = 2.0 * q1;
        h2 = 0.0;
    } else if (n == 3 && curve.x[0] == 0.0) {
        h0 = curve.y[0];
        q1 = curve.x[1];
        h1 = curve.y[1];
        q2 = curve.x[2];
        h2 = curve.y[2];
    } else {
        // Other point counts, or three points whose first flow is not 0, keep the curve as given.
        return customcurvepump(project, p, c);
    }
    double a = 0.0, b = 0.0, exponent = 0.0;
    if (!powerfuncpump(h0, h1, h2, q1, q2, &a, &b, &exponent)) {
        nocurve(pump);
        return 227;
    }
    const double flow = project->unitFactors[Quantity::Flow];
    const double head = project->unitFactors[Quantity::Head];
    pump.pumpType = PumpType::PowerFunction;
    // The signs turn because a pump's head gain counts as a negative head loss.
    pump.h0 = -a / head;
    pump.r = -b * std::pow(flow, exponent) / head;
    pump.n = exponent;
    pump.q0 = q1 / flow;
    // The flow at which the fitted head reaches 0, about 200 in the one-point case above.
    pump.qMax = std::pow(-a / b, 1.0 / exponent) / flow;
    pump.hMax = a / head;
    return 0;
}

int validatepumps(EngineProject* project)
{
    NetworkData& network = project->network;
    int passed = 1;
    for (int p = 1; p <= network.pumpCount; ++p) {
        PumpRecord& pump = network.pumps[p];
        const LinkRecord& link = network.links[pump.link];
        int code = 0;
        // A head curve takes precedence over a power when a pump has both.
        if (pump.headCurve > 0)
            code = pumpcurvepump(project, p, pump.headCurve);
        else if (link.minorLoss > 0.0)
            constpowerpump(project, p);
        else {
            nocurve(pump);
            code = 226;
        }
        if (code) {
            reportfault(project, code, link.id);
            passed = 0;
        }
    }
    return passed;
}

int validatecurves(EngineProject* project)
{
    NetworkData& network = project->network;
    int passed = 1;
    for (int c = 1; c <= network.curveCount; ++c) {
        const DataCurve& curve = network.curves[c];
        // An empty curve used by a pump is reported twice, as 227 for the pump and 231 for the
        // curve.
        if (curve.x.empty()) {
            reportfault(project, 231, curve.id);
            passed = 0;
        } else if (!strictlyincreasing(curve.x)) {
            reportfault(project, 230, curve.id);
            passed = 0;
        }
    }
    return passed;
}

int validateproject(EngineProject* project)
{
    NetworkData& network = project->network;
    if (network.nodeCount < 2)
        return 223;
    if (network.tankCount < 1)
        return 224;
    int result = 0;
    if (!validatetanks(project))
        result = 110;
    if (!validatepumps(project))
        result = 110;
    // Patterns are checked from index 0, whereas tanks, pumps and curves start at 1.
    for (int p = 0; p <= network.patternCount; ++p) {
        if (network.patterns[p].factors.empty()) {
            reportfault(project, 232, network.patterns[p].id);
            result = 110;
        }
    }
    if (!validatecurves(project))
        result = 110;
    return result;
}

} // namespace zarvo::engine
