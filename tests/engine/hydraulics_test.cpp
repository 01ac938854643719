// Steady-state solutions against physics and hand calculation.

#include "decimal_comma_locale.h"
#include "hydraulic_checker.h"
#include "solved_network.h"

#include "engine/hydscale.h"
#include "engine/project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <regex>
#include <vector>

using namespace zarvo::engine::test;

namespace {

// The checker's own constant is local to its source file, so the value is repeated here; the two
// must agree.
constexpr double g = 9.80665;

// Puts one failure on a line for a test message; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The root of f on [low, high], where f changes sign.
double bisect(const std::function<double(double)>& f, double low, double high)
{
    // Two hundred halvings go well past double precision, so no tolerance is needed.
    for (int i = 0; i < 200; ++i) {
        // A product of zero or less puts the root in the lower half. If f never changes sign, low
        // moves up on every pass and the result is the upper bound, with no error.
        const double mid = (low + high) / 2;
        (f(low) * f(mid) <= 0 ? high : low) = mid;
    }
    return (low + high) / 2;
}

// Cross-section of a round pipe, in the square of the unit passed in.
double area(double diameter)
{
    return std::numbers::pi * diameter * diameter / 4;
}

// Darcy-Weisbach flow (m^3/s) for head loss h through a pipe, with the
// Colebrook-White friction factor found by fixed-point iteration.
double colebrookflow(double h, double length, double diameter, double roughness, double nu)
{
    // Any reasonable start will do, since the loop refines it. h must be above zero: with no flow
    // the Reynolds number is zero and the iteration breaks down into NaN.
    double f = 0.02;
    double q = 0;
    for (int i = 0; i < 100; ++i) {
        // The law h = f L / D * v^2 / 2g solved for v, times the area.
        q = area(diameter) * std::sqrt(2 * g * h * diameter / (f * length));
        const double reynolds = q / area(diameter) * diameter / nu;
        // Colebrook-White gives 1 / sqrt(f) in terms of f itself, which is why the previous factor
        // is fed back in.
        const double x = -2 * std::log10(roughness / (3.7 * diameter) + 2.51 / (reynolds * std::sqrt(f)));
        f = 1 / (x * x);
    }
    return q;
}

// The 500 m, 200 mm, C 120 pipe the pump tests share, with flow in L/s. 20 L/s loses about 1.36 m.
// Viscosity is 0 because Hazen-Williams does not use it.
double hwpipeloss(double lps)
{
    return pipeheadloss(EN_HW, PipeSi{500, 0.2, 120, 0}, lps / 1000, 0);
}

// Power function through (0, h0), (q1, h1), (q2, h2), as a pump curve of
// one or three points defines it.
std::function<double(double)> powercurve(double h0, double q1, double h1, double q2, double h2)
{
    // Dividing the two head drops cancels b and leaves (q2 / q1)^c. For (0, 60), (20, 50), (40,
    // 25) the drops are 35 and 10, so c = ln 3.5 / ln 2, about 1.81. Both drops and both flows
    // must be positive.
    const double c = std::log((h0 - h2) / (h0 - h1)) / std::log(q2 / q1);
    const double b = -(h0 - h1) / std::pow(q1, c);
    // Captured by value, because the returned function outlives these locals.
    return [=](double q) { return h0 + b * std::pow(q, c); };
}

// Piecewise linear through at least two points with rising x. Between (20, 50) and (30, 35), an x
// of 25 gives 42.5.
double interpolate(const std::vector<double>& x, const std::vector<double>& y, double at)
{
    std::size_t i = 1;
    // Stops at the last segment, so a value past either end is extrapolated along the nearest
    // segment.
    while (i + 1 < x.size() && x[i] < at)
        ++i;
    return y[i - 1] + (at - x[i - 1]) / (x[i] - x[i - 1]) * (y[i] - y[i - 1]);
}

// Operating flow (L/s) of a pump lifting by lift through the 500 m pipe.
double operatingflow(const std::function<double(double)>& head, double lift, double qmax)
{
    // The pump's head minus lift and friction falls through zero at the operating point. The lower
    // bound is just above zero because the constant-power curve divides by q.
    return bisect([&](double q) { return head(q) - lift - hwpipeloss(q); }, 1e-6, qmax);
}

// A looped network with a pump, a tank, a PRV and an emitter, its numbers
// tagged with their kind: {F:} flow (L/s), {L:} length (m), {D:} diameter
// (mm), {H:} head (m), {P:} pressure (m), {E:} emitter coefficient.
constexpr const char* unitTaggedNetwork = R"([JUNCTIONS]
J1 {H:10} {F:5}
J2 {H:12} {F:8}
J3 {H:8} {F:4}
J4 {H:15} {F:6}
J5 {H:5} {F:3}
[RESERVOIRS]
R1 {H:20}
[TANKS]
T1 {H:60} {H:4} {H:1} {H:8} {L:12} 0
[PIPES]
P1 J1 J2 {L:400} {D:200} 110
P2 J2 J3 {L:300} {D:150} 110
P3 J3 J4 {L:350} {D:150} 110
P4 J4 J1 {L:500} {D:150} 110
P5 J2 T1 {L:200} {D:200} 110
[PUMPS]
PU1 R1 J1 HEAD C1
[VALVES]
V1 J3 J5 {D:100} PRV {P:25}
[CURVES]
C1 {F:0} {H:60}
C1 {F:30} {H:50}
C1 {F:60} {H:20}
[EMITTERS]
J4 {E:0.5}
[OPTIONS]
HEADLOSS H-W
)";

// The tagged network in SI (L/s, m) or US (gpm, ft, psi) units.
std::string taggednetwork(bool us)
{
    const double gpmPerLps = 15.850323141488905;
    // 0.4333 psi per foot of water, converted to a metre: about 1.42.
    const double psiPerMetre = 0.4333 / 0.3048;
    // Group 1 is the kind letter and group 2 the number.
    const std::regex tag(R"(\{([FLDHPE]):([-0-9.]+)\})");
    std::string text;
    auto last = std::sregex_iterator();
    // The regex iterators point into this string, so it must be a named object that lives through
    // the loop.
    std::string rest = unitTaggedNetwork;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), tag); it != last; ++it) {
        const double v = std::stod((*it)[2]);
        double converted = v;
        if (us) {
            switch ((*it)[1].str()[0]) {
            case 'F': converted = v * gpmPerLps; break;
            case 'L':
            // Lengths and heads share the foot: 400 m becomes about 1312.3 ft.
            case 'H': converted = v / 0.3048; break;
            case 'D': converted = v / 25.4; break;
            case 'P': converted = v * psiPerMetre; break;
            // An emitter coefficient is flow per square root of pressure, so both units enter: 0.5
            // becomes about 6.65. This fits the square-root emitter law and no other exponent.
            default: converted = v * gpmPerLps / std::sqrt(psiPerMetre); break;
            }
        }
        // The prefix is the text since the previous tag, so untagged text is copied unchanged.
        text += it->prefix().str() + std::to_string(converted);
        // The suffix runs to the end of the whole text; adding it before the last tag would repeat
        // the rest of the network.
        if (std::next(it) == last) text += it->suffix().str();
    }
    // The template ends inside [OPTIONS], so the units line lands in that section. A section added
    // after it would break this.
    return text + (us ? "UNITS GPM\n[END]\n" : "UNITS LPS\n[END]\n");
}

} // namespace

// The parameter is a network's file name.
class EveryFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryFixture, SolutionObeysContinuityAndHeadLossLaws)
{
    const std::string name = GetParam();
    // These two names are looked up through networkFile, the others through fixture.
    const bool shipped = name == "ky4.inp" || name == "c-town.inp";
    SolvedNetwork net(shipped ? zarvo::test::networkFile(name) : fixture(name));
    const int code = net.solve();
    // Codes 1 to 6 are toolkit warnings, which still leave a solution to check; errors have higher
    // codes.
    ASSERT_LE(code, 6) << "solver failed with " << code;
    const std::vector<std::string> failures = checkhydraulics(net);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

INSTANTIATE_TEST_SUITE_P(Networks, EveryFixture,
    ::testing::Values("pipe_hw.inp", "pipe_dw.inp", "pipe_dw_transition.inp", "pipe_cm.inp", "pumps.inp",
        "pump_speed.inp", "valves.inp", "valve_states.inp", "pda.inp", "leakage.inp", "controls.inp",
        "parallel_controls.inp", "4tanks.inp", "features.inp", "report.inp", "eps_controls.inp", "sections.inp",
        "ky4.inp", "c-town.inp"),
    [](const auto& info) {
        // Test names may not contain a dot or a dash, so the extension and punctuation go:
        // c-town.inp becomes ctown. The shortened names must stay distinct.
        std::string name = info.param.substr(0, info.param.find('.'));
        std::erase(name, '-');
        std::erase(name, '_');
        return name;
    });

TEST(SinglePipe, FlowForAGivenHeadDifferenceMatchesEachFormulasClosedForm)
{
    const double h = 0.974;
    const double length = 1000;
    const double d = 0.3;
    // Same viscosity as the checker's reference value, so the two calculations can be compared.
    const double nu = 1.0218921e-6;
    // The Hazen-Williams loss formula solved for the flow in m^3/s.
    const double hw = std::pow(h * std::pow(100, 1.852) * std::pow(d, 4.8704) / (10.67 * length), 1 / 1.852);
    // Roughness height of 0.26 mm, passed in metres.
    const double dw = colebrookflow(h, length, d, 0.26e-3, nu);
    // Manning: area times hydraulic radius to the 2/3 times the square root of the slope, over n =
    // 0.012.
    const double cm = area(d) * std::pow(d / 4, 2.0 / 3.0) * std::sqrt(h / length) / 0.012;
    const struct {
        const char* file;
        double flow; // m^3/h
    } cases[] = {{"pipe_hw.inp", hw * 3600}, {"pipe_dw.inp", dw * 3600}, {"pipe_cm.inp", cm * 3600}};
    // Tests the hand calculation itself before the solver is measured against it.
    EXPECT_NEAR(hw * 3600, 100, 0.5) << "the textbook case: 100 m3/h loses 0.974 m";
    for (const auto& c : cases) {
        SolvedNetwork net(fixture(c.file));
        ASSERT_EQ(net.solve(), 0) << c.file;
        EXPECT_NEAR(net.linkValue("P1", EN_FLOW), c.flow, 0.01 * c.flow) << c.file;
    }
}

TEST(Pumps, OperatingPointsMeetThePipeSystemCurve)
{
    SolvedNetwork net(fixture("pumps.inp"));
    ASSERT_EQ(net.solve(), 4) << "the warning of the pump below its lift";
    // A one-point curve has a shut-off head of 4/3 of the design head and reaches zero at twice
    // the design flow: 20 L/s at 40 m gives 53.3 m and 40 L/s.
    const auto onePoint = powercurve(1.33334 * 40, 20, 40, 40, 0);
    const auto threePoint = powercurve(60, 20, 50, 40, 25);
    // Beyond 30 L/s the last segment is extended, falling 1.5 m per L/s.
    const auto custom = [](double q) { return interpolate({0, 10, 20, 30}, {60, 58, 50, 35}, q); };
    // A constant-power pump of 5 kW gives head P / (rho g Q).
    const auto power = [](double q) { return 5000 / (1000 * g * q / 1000); };
    // The upper bounds must lie where the pump can no longer meet the lift: at 40 L/s the
    // three-point curve gives 25 m against 30 m, so the sign change is inside the interval.
    const struct {
        const char* pump;
        double flow;
    } cases[] = {{"PU1", operatingflow(onePoint, 15, 40)}, {"PU2", operatingflow(threePoint, 30, 40)},
        {"PU5", operatingflow(custom, 20, 60)}, {"PU6", operatingflow(power, 10, 100)}};
    for (const auto& c : cases)
        EXPECT_NEAR(net.linkValue(c.pump, EN_FLOW), c.flow, 0.01 * c.flow) << c.pump;
}

TEST(SinglePipe, DarcyWeisbachBetweenLaminarAndTurbulentFlow)
{
    SolvedNetwork net(fixture("pipe_dw_transition.inp"));
    ASSERT_EQ(net.solve(), 0);
    // The fixture reports L/s; the formulas below take m^3/s.
    const double q = net.linkValue("P1", EN_FLOW) / 1000;
    const double nu = 1.0218921e-6;
    const double reynolds = q / area(0.05) * 0.05 / nu;
    // Outside this zone the other two laws would apply, and the test would no longer reach the
    // transition cubic.
    ASSERT_NEAR(reynolds, 3000, 100) << "the fixture sits in the transition zone";
    const double loss = net.nodeValue("R1", EN_HEAD) - net.nodeValue("J1", EN_HEAD);
    const double expected = pipeheadloss(EN_DW, PipeSi{100, 0.05, 0.1e-3, 0}, q, nu);
    EXPECT_NEAR(loss, expected, 0.005 * expected);
    // Between the laminar and the turbulent law at this flow.
    const double laminar = 64 / reynolds * 100 / 0.05 * std::pow(q / area(0.05), 2) / (2 * g);
    // Catches a solver that simply extends 64 / Re past 2000.
    EXPECT_GT(loss, laminar);
}

// The affinity laws: at relative speed s a pump gives s^2 times the head
// of its curve at flow q / s.
TEST(Pumps, RelativeSpeedScalesTheCurveByTheAffinityLaws)
{
    SolvedNetwork net(fixture("pump_speed.inp"));
    ASSERT_EQ(net.solve(), 0);
    const auto threePoint = powercurve(60, 20, 50, 40, 25);
    const auto custom = [](double q) { return interpolate({0, 10, 20, 30}, {60, 58, 50, 35}, q); };
    const auto atspeed = [](const std::function<double(double)>& head, double s) {
        // The copy of head made by the capture matters: the parameter is a reference that may be
        // gone when the result is called.
        return [=](double q) { return s * s * head(q / s); };
    };
    // Flow scales with speed, so the search bound does too. At 0.8 the shut-off head is 0.64 * 60
    // = 38.4 m, still above the 30 m lift.
    const double slow = operatingflow(atspeed(threePoint, 0.8), 30, 0.8 * 40);
    // At 1.2 the shut-off head is 1.44 * 60 = 86.4 m, and at the bound of 36 L/s it is 50.4 m,
    // below the 55 m lift.
    const double fast = operatingflow(atspeed(custom, 1.2), 55, 1.2 * 30);
    EXPECT_NEAR(net.linkValue("PU1", EN_FLOW), slow, 0.01 * slow);
    EXPECT_NEAR(net.linkValue("PU2", EN_FLOW), fast, 0.01 * fast);
    EXPECT_NEAR(net.linkValue("PU1", EN_SETTING), 0.8, 1e-12);
    // At full speed the first pump would deliver clearly more.
    EXPECT_GT(operatingflow(threePoint, 30, 40), 1.2 * slow);
}

// Flow (m^3/s) through two of the fixture's 1000 m H-W 100 pipes in series
// (the open valve between them losing nothing) under head difference dh.
double seriesflow(double diameter, double dh)
{
    // Diameter is in metres here, roughness is the C factor.
    const PipeSi pipe{1000, diameter, 100, 0};
    // Both pipes carry the same flow, so each takes half of dh: 15 m of a 30 m difference.
    return bisect([&](double q) { return 2 * pipeheadloss(EN_HW, pipe, q, 0) - dh; }, 1e-9, 1);
}

TEST(Valves, ThoseThatCannotHoldTheirSettingOpenOrClose)
{
    SolvedNetwork net(fixture("valve_states.inp"));
    // The FCV that cannot deliver its flow is warned about.
    ASSERT_EQ(net.solve(), 5);

    // PRV fed below its setting: fully open, outlet head = inlet head.
    const double prvFlow = seriesflow(0.2, 40 - 10) * 1000;
    EXPECT_NEAR(net.linkValue("PRV1", EN_FLOW), prvFlow, 0.01 * prvFlow);
    // An open valve without loss leaves the same head on both sides.
    EXPECT_NEAR(net.nodeValue("J2", EN_HEAD), net.nodeValue("J1", EN_HEAD), 0.01);
    EXPECT_LT(net.nodeValue("J2", EN_PRESSURE), 60);
    EXPECT_EQ(net.linkValue("PRV1", EN_STATUS), EN_OPEN);

    // FCV set above what 10 m across the pipes delivers: open, below its
    // setting, and marked as unable to deliver the flow.
    const double fcvFlow = seriesflow(0.15, 30 - 20) * 1000;
    // Confirms the premise: were the pipes able to pass 50, the valve would have nothing to fall
    // short of.
    EXPECT_LT(fcvFlow, 50);
    EXPECT_NEAR(net.linkValue("FCV1", EN_FLOW), fcvFlow, 0.01 * fcvFlow);
    EXPECT_EQ(net.linkValue("FCV1", EN_STATUS), EN_OPEN);
    // EN_STATUS reports plain open for this state, so the finer status is read from the project
    // itself.
    EXPECT_EQ(net.handle->hydraulics.linkStatus[net.link("FCV1")], zarvo::engine::LinkStatus::CannotDeliverFlow);

    // PSV fed below its setting: closed, each side at its reservoir's head.
    EXPECT_NEAR(net.linkValue("PSV1", EN_FLOW), 0, 1e-3);
    EXPECT_EQ(net.linkValue("PSV1", EN_STATUS), EN_CLOSED);
    // With no flow the pipes lose nothing, so the junction takes the head of its reservoir.
    EXPECT_NEAR(net.nodeValue("J5", EN_HEAD), 50, 0.01);
    EXPECT_NEAR(net.nodeValue("J6", EN_HEAD), 20, 0.01);

    // PSV whose outlet is above its setting: fully open.
    const double psvFlow = seriesflow(0.2, 100 - 90) * 1000;
    EXPECT_NEAR(net.linkValue("PSV2", EN_FLOW), psvFlow, 0.01 * psvFlow);
    EXPECT_NEAR(net.nodeValue("J7", EN_HEAD), net.nodeValue("J8", EN_HEAD), 0.01);
    EXPECT_EQ(net.linkValue("PSV2", EN_STATUS), EN_OPEN);
}

// Both pumps carry nothing, so flow alone cannot tell the cases apart: PU3 is identified by its
// closed status, PU4 by its pump state.
TEST(Pumps, ClosedPumpAndPumpBelowItsLiftCarryNothing)
{
    SolvedNetwork net(fixture("pumps.inp"));
    ASSERT_EQ(net.solve(), 4) << "the warning of the pump below its lift";
    EXPECT_NEAR(net.linkValue("PU3", EN_FLOW), 0, 1e-3);
    EXPECT_EQ(net.linkValue("PU3", EN_STATUS), EN_CLOSED);
    // 70 m of lift against a shut-off head of 53.3 m.
    EXPECT_NEAR(net.linkValue("PU4", EN_FLOW), 0, 1e-3);
    EXPECT_EQ(net.linkValue("PU4", EN_PUMP_STATE), 0) << "closed because it cannot deliver head";
}

TEST(Valves, EachKindHoldsWhatItControls)
{
    SolvedNetwork net(fixture("valves.inp"));
    ASSERT_EQ(net.solve(), 0);
    EXPECT_NEAR(net.nodeValue("J2", EN_PRESSURE), 30, 0.01) << "PRV downstream";
    EXPECT_NEAR(net.nodeValue("J3", EN_PRESSURE), 80, 0.01) << "PSV upstream";
    EXPECT_NEAR(net.linkValue("FCV1", EN_FLOW), 15, 0.01);
    EXPECT_NEAR(net.nodeValue("J9", EN_HEAD) - net.nodeValue("J10", EN_HEAD), 5, 0.01) << "PBV drop";

    // L/s to m^3/s, so the velocity comes out in m/s.
    const double tcvFlow = net.linkValue("TCV1", EN_FLOW) / 1000;
    const double velocity = tcvFlow / area(0.2);
    // The loss coefficient is 10 and the valve diameter 0.2 m; at 1 m/s that is about 0.51 m.
    EXPECT_NEAR(net.nodeValue("J7", EN_HEAD) - net.nodeValue("J8", EN_HEAD), 10 * velocity * velocity / (2 * g),
        0.01) << "TCV loss K v^2 / 2g";

    // The flow stays in user units because the curve below is given in them: 75 would lose 20 m.
    const double gpvFlow = net.linkValue("GPV1", EN_FLOW);
    EXPECT_NEAR(net.nodeValue("J11", EN_HEAD) - net.nodeValue("J12", EN_HEAD),
        interpolate({0, 50, 100}, {0, 10, 30}, gpvFlow), 0.01) << "GPV curve";

    // Zero flow is accepted within 1e-3, as closed links elsewhere in these tests.
    EXPECT_NEAR(net.linkValue("P12", EN_FLOW), 0, 1e-3) << "check valve against reverse head";
    EXPECT_EQ(net.linkValue("P12", EN_STATUS), EN_CLOSED);
}

TEST(PressureDrivenDemand, DeliveredFractionFollowsThePressure)
{
    SolvedNetwork net(fixture("pda.inp"));
    ASSERT_EQ(net.solve(), 0);
    // Full demand is delivered from a pressure of 20 upwards and nothing at or below 0, with a
    // square-root law between.
    const double full = 8;
    EXPECT_GE(net.nodeValue("J1", EN_PRESSURE), 20);
    EXPECT_NEAR(net.nodeValue("J1", EN_DEMANDFLOW), full, 0.005);

    const double p = net.nodeValue("J2", EN_PRESSURE);
    // These two bounds keep J2 in the partial range; outside it the formula below would not hold.
    ASSERT_GT(p, 0);
    ASSERT_LT(p, 20);
    // A quarter of the required pressure, 5, would deliver half the demand, 4.
    EXPECT_NEAR(net.nodeValue("J2", EN_DEMANDFLOW), full * std::pow(p / 20, 0.5), 0.005);

    EXPECT_LT(net.nodeValue("J3", EN_PRESSURE), 0);
    EXPECT_NEAR(net.nodeValue("J3", EN_DEMANDFLOW), 0, 0.005);
}

TEST(Leakage, JunctionsLoseWhatTheirPipesLeakAtTheirPressure)
{
    SolvedNetwork net(fixture("leakage.inp"));
    ASSERT_EQ(net.solve(), 0);
    // Area (mm^2 per 100 m) and expansion (mm^2 per 100 m per m of head).
    const struct {
        const char* pipe;
        double area;
        double expansion;
    } leaks[] = {{"P1", 2, 0.1}, {"P3", 5, 0}, {"P4", 0, 0.2}};
    // Indexed by node number: junctions take 1 to 4 and slot 0 is unused.
    std::vector<double> expected(5, 0.0);
    for (const auto& leak : leaks) {
        int a = 0;
        int b = 0;
        EN_getlinknodes(net, net.link(leak.pipe), &a, &b);
        // A pipe between two junctions gives half its leak to each; with one junction end, that
        // junction takes it all.
        const bool bothJunctions = net.nodeId(a)[0] == 'J' && net.nodeId(b)[0] == 'J';
        const double length = net.linkValue(leak.pipe, EN_LENGTH);
        for (const int node : {a, b}) {
            if (net.nodeId(node)[0] != 'J') continue;
            // Negative pressure leaks nothing, and clamping keeps the square root below from
            // turning into NaN.
            const double head = std::max(net.nodeValue(net.nodeId(node), EN_PRESSURE), 0.0);
            const double share = bothJunctions ? 0.5 : 1.0;
            // Orifice law 0.6 A sqrt(2 g h), with mm^2 to m^2, length in units of 100 m, and m^3/s
            // to L/s. For 1000 m, area 2, expansion 0.1 and 25 m of head the opening is 45 mm^2
            // and the leak about 0.6 L/s.
            expected[node] += share * 0.6 * std::sqrt(2 * g) * 1e-6 * length / 100
                * (leak.area + leak.expansion * head) * std::sqrt(head) * 1000;
        }
    }
    for (int j = 1; j <= 4; ++j) {
        const std::string id = "J" + std::to_string(j);
        // The fixed 0.003 leaves room where the expected leak is zero and a relative tolerance
        // would allow nothing.
        EXPECT_NEAR(net.nodeValue(id, EN_LEAKAGEFLOW), expected[net.node(id)], 0.01 * expected[net.node(id)] + 0.003)
            << id;
    }
    // Makes sure the fixture really leaks, so agreement near zero cannot pass unnoticed.
    EXPECT_GT(net.nodeValue("J1", EN_LEAKAGEFLOW), 0.1);
}

TEST(JunctionControls, ActOnlyWhenEnabled)
{
    SolvedNetwork enabled(fixture("controls.inp"));
    ASSERT_EQ(enabled.solve(), 0);
    EXPECT_EQ(enabled.linkValue("P2", EN_STATUS), EN_CLOSED);
    EXPECT_NEAR(enabled.linkValue("P1", EN_FLOW), 10, 0.01);

    SolvedNetwork disabled(fixture("controls.inp"));
    // Control indices start at 1. It is switched off before the solve, on a fresh project that no
    // earlier run has touched.
    ASSERT_EQ(EN_setcontrolenabled(disabled, 1, 0), 0);
    ASSERT_EQ(disabled.solve(), 0);
    EXPECT_EQ(disabled.linkValue("P2", EN_STATUS), EN_OPEN);
    EXPECT_NEAR(disabled.linkValue("P2", EN_FLOW), 5, 0.01);
}

TEST(GeneralPurposeValve, SettingThatNamesNoCurveStopsTheSolveWithAnError)
{
    SolvedNetwork net(fixture("valves.inp"));
    ASSERT_EQ(EN_openH(net), 0);
    ASSERT_EQ(EN_initH(net, EN_NOSAVE), 0);
    const int gpv = net.link("GPV1");
    // A general purpose valve's setting is a curve index. It is changed after EN_initH and then
    // passed to compilehydraulicsolversetting for the same link, before the run meets it.
    net.handle->hydraulics.linkSetting[gpv] = 7;
    zarvo::engine::compilehydraulicsolversetting(net.handle, gpv);
    long time = 0;
    // 206 is the toolkit's code for an undefined curve.
    EXPECT_EQ(EN_runH(net, &time), 206);
}

TEST(SolverScales, ResultsDoNotDependOnTheScalesChosen)
{
    SolvedNetwork chosen(fixture("valves.inp"));
    ASSERT_EQ(chosen.solve(), 0);
    SolvedNetwork forced(fixture("valves.inp"));
    ASSERT_EQ(EN_openH(forced), 0);
    // The scales are set with the solver open but before EN_initH, and differ by a factor of a
    // million.
    ASSERT_EQ(zarvo::engine::sethydraulicsolverscale(forced.handle, 1e-3, 1e3), 0);
    ASSERT_EQ(EN_initH(forced, EN_NOSAVE), 0);
    long time = 0;
    ASSERT_EQ(EN_runH(forced, &time), 0);
    int links = 0;
    EN_getcount(forced, EN_LINKCOUNT, &links);
    for (int k = 1; k <= links; ++k) {
        const std::string id = forced.linkId(k);
        // Flows alone are compared, link by link, against the run with the solver's own scales.
        EXPECT_NEAR(forced.linkValue(id, EN_FLOW), chosen.linkValue(id, EN_FLOW), 1e-3) << id;
    }
}

TEST(UnitInvariance, GpmAndFeetGiveTheSameSolutionAsLitresAndMetres)
{
    zarvo::test::TemporaryDirectory directory;
    zarvo::test::writeTextFile(directory.file("si.inp"), taggednetwork(false));
    zarvo::test::writeTextFile(directory.file("us.inp"), taggednetwork(true));
    SolvedNetwork si(directory.file("si.inp"));
    SolvedNetwork us(directory.file("us.inp"));
    ASSERT_EQ(si.solve(), 0);
    ASSERT_EQ(us.solve(), 0);
    const SiFactors siUnits = sifactors(si);
    const SiFactors usUnits = sifactors(us);
    // The second call sits in the failure message, which is evaluated just when the check fails.
    EXPECT_TRUE(checkhydraulics(us).empty()) << joined(checkhydraulics(us));
    EXPECT_EQ(si.linkValue("V1", EN_STATUS), 2) << "the PRV regulates";
    for (const char* node : {"J1", "J2", "J3", "J4", "J5", "T1"}) {
        // Both sides are in metres, so the tolerance is 1 mm of head.
        EXPECT_NEAR(us.nodeValue(node, EN_HEAD) * usUnits.head, si.nodeValue(node, EN_HEAD) * siUnits.head, 1e-3)
            << node;
    }
    for (const char* link : {"P1", "P2", "P3", "P4", "P5", "PU1", "V1"}) {
        // In m^3/s: 1e-6 is a thousandth of a litre per second.
        EXPECT_NEAR(us.linkValue(link, EN_FLOW) * usUnits.flow, si.linkValue(link, EN_FLOW) * siUnits.flow, 1e-6)
            << link;
    }
    EXPECT_NEAR(us.nodeValue("J4", EN_EMITTERFLOW) * usUnits.flow, si.nodeValue("J4", EN_EMITTERFLOW) * siUnits.flow,
        1e-6);
}

TEST(RunReport, TrialAndStatusLinesUseADecimalPointWhateverTheLocale)
{
    // Declared before the network, so it covers loading, solving and report writing, and ends
    // after the network is gone.
    DecimalCommaLocale locale;
    SolvedNetwork net(fixture("valves.inp"));
    std::vector<std::string> lines;
    // The toolkit takes a plain function pointer, so the lambda captures nothing and reaches the
    // vector through the user data.
    EN_setreportcallback(net, [](void* data, void*, const char* line) {
        static_cast<std::vector<std::string>*>(data)->push_back(line);
    });
    EN_setreportcallbackuserdata(net, &lines);
    ASSERT_EQ(EN_setoption(net, EN_STATUS_REPORT, 2), 0);
    ASSERT_EQ(net.solve(), 0);
    // The solution must be right under this locale as well as its report.
    EXPECT_NEAR(net.nodeValue("J2", EN_PRESSURE), 30, 0.01);
    int trialLines = 0;
    for (const std::string& line : lines) {
        // Other report lines may contain commas as punctuation, so they are left out.
        if (line.find("relative flow change = ") == std::string::npos) continue;
        ++trialLines;
        EXPECT_EQ(line.find(','), std::string::npos) << line;
        EXPECT_NE(line.find('.'), std::string::npos) << line;
    }
    // Without trial lines the loop would check nothing and still pass.
    EXPECT_GT(trialLines, 1);
}

TEST(ChangesWhileOpen, ThePhysicalDataOfTheNextSolveAreTheNewOnes)
{
    SolvedNetwork net(fixture("valves.inp"));
    ASSERT_EQ(net.solve(), 0);
    // A wider pipe, a higher junction below the PRV and an emitter, set
    // between two solves of the open solver.
    ASSERT_EQ(EN_setlinkvalue(net, net.link("P6"), EN_DIAMETER, 300), 0);
    ASSERT_EQ(EN_setlinkvalue(net, net.link("P8"), EN_MINORLOSS, 5), 0);
    // The valve controls pressure, not head, so raising the junction must raise its head by as
    // much.
    ASSERT_EQ(EN_setnodevalue(net, net.node("J2"), EN_ELEVATION, 20), 0);
    ASSERT_EQ(EN_setnodevalue(net, net.node("J13"), EN_EMITTER, 0.5), 0);
    long time = 0;
    // Runs again without EN_openH or EN_initH, so the changes must reach the solver while it is
    // open.
    ASSERT_EQ(EN_runH(net, &time), 0);
    EXPECT_TRUE(checkhydraulics(net).empty()) << joined(checkhydraulics(net));
    EXPECT_NEAR(net.nodeValue("J2", EN_PRESSURE), 30, 0.01) << "the PRV holds its pressure above the new elevation";
    // With a coefficient of 0.5 and the square-root law, this needs a pressure above 4.
    EXPECT_GT(net.nodeValue("J13", EN_EMITTERFLOW), 1);
}

TEST(ChangesWhileOpen, StatusAndSettingApplyToTheCurrentRun)
{
    SolvedNetwork net(fixture("valves.inp"));
    ASSERT_EQ(net.solve(), 0);
    ASSERT_EQ(EN_setlinkvalue(net, net.link("FCV1"), EN_SETTING, 20), 0);
    ASSERT_EQ(EN_setlinkvalue(net, net.link("P10"), EN_STATUS, EN_CLOSED), 0);
    // The call must be refused, and the error leaves the test to go on with the two valid changes.
    ASSERT_EQ(EN_setlinkvalue(net, net.link("P12"), EN_STATUS, EN_OPEN), 207) << "a check valve takes no status";
    long time = 0;
    ASSERT_EQ(EN_runH(net, &time), 0);
    EXPECT_NEAR(net.linkValue("FCV1", EN_FLOW), 20, 0.01);
    EXPECT_EQ(net.linkValue("P10", EN_STATUS), EN_CLOSED);
    // Closing P10 is expected to stop the flow through this valve too.
    EXPECT_NEAR(net.linkValue("GPV1", EN_FLOW), 0, 1e-3);
    EXPECT_TRUE(checkhydraulics(net).empty()) << joined(checkhydraulics(net));
}

TEST(ChangesWhileOpen, ANewGpvCurveGovernsTheNextSolve)
{
    SolvedNetwork net(fixture("valves.inp"));
    ASSERT_EQ(net.solve(), 0);
    int curve = 0;
    ASSERT_EQ(EN_addcurve(net, "GC2"), 0);
    ASSERT_EQ(EN_getcurveindex(net, "GC2", &curve), 0);
    const double flows[] = {0, 100};
    const double losses[] = {0, 2};
    // Two points make a straight line, so the loss is 2 / 100 of the flow: 50 loses 1 m, where the
    // fixture's curve would lose 10 m.
    ASSERT_EQ(EN_setcurve(net, curve, flows, losses, 2), 0);
    // The valve refers to its curve by index, so the curve has to exist before it is assigned.
    ASSERT_EQ(EN_setlinkvalue(net, net.link("GPV1"), EN_GPV_CURVE, curve), 0);
    long time = 0;
    ASSERT_EQ(EN_runH(net, &time), 0);
    const double q = net.linkValue("GPV1", EN_FLOW);
    EXPECT_NEAR(net.nodeValue("J11", EN_HEAD) - net.nodeValue("J12", EN_HEAD), q * 2 / 100, 0.01);
}
