// The steps a run takes while tanks sit at a level limit. Each tank of the
// fixture is filled through a flow control valve and drawn on by a fixed
// demand, so its net flow is known exactly and the step sequence can be
// derived by hand: a tank at a limit has the link towards the limit closed
// and moves away from it; once off the limit it returns in (distance / rate)
// seconds, rounded, and any tank within one second of its limit is put on it.

#include "eps_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace zarvo::engine::test;

namespace {

constexpr double minLevel = 1.0;
constexpr double maxLevel = 5.0;

// Flows in L/s: what the tank's valve lets in and what its demand draws.
void setTank(EpsRun& run, const std::string& tank, double level, double inflow, double demand)
{
    const std::string side = tank.substr(1);
    ASSERT_EQ(EN_setnodevalue(run, run.node(tank), EN_TANKLEVEL, level), 0);
    ASSERT_EQ(EN_setlinkvalue(run, run.link("V" + side), EN_INITSETTING, inflow), 0);
    ASSERT_EQ(EN_setnodevalue(run, run.node(side + "D"), EN_BASEDEMAND, demand), 0);
}

void setTimes(EpsRun& run, long duration, long reportStep)
{
    ASSERT_EQ(EN_settimeparam(run, EN_DURATION, duration), 0);
    ASSERT_EQ(EN_settimeparam(run, EN_REPORTSTEP, reportStep), 0);
}

std::vector<long> stepsOf(const std::vector<Solved>& solved)
{
    std::vector<long> steps;
    for (const Solved& s : solved) steps.push_back(s.step);
    return steps;
}

struct PairCase {
    const char* name;
    double limit;   // level the tanks sit at
    double inflowA; // L/s
    double demandA;
    double inflowB;
    double demandB;
    const char* closedA; // the link a tank at the limit closes
    const char* closedB;
};

// Tank A goes 6 L/s towards the limit and 4 L/s away from it, tank B 5 and
// 5; A starts on the limit, B 1.5 m3 (300 s) off it. Whichever tank is off
// the limit sets the step, during which the other moves off by its away rate:
// each step is the last one times 4/6 or 5/5, rounded, until at 1 s the
// distance left (4 or 5 L) takes 0.67 or 1.0 s, both rounding to 1.
TEST(TankLimits, PairOnALimitShortensItsStepsToOneSecond)
{
    const PairCase cases[] = {
        {"full", maxLevel, 10, 4, 10, 5, "PA2", "PB2"},
        {"empty", minLevel, 4, 10, 5, 10, "PA3", "PB3"},
    };
    const std::vector<long> derived = {300, 200, 200, 133, 133, 89, 89, 59, 59, 39, 39, 26, 26, 17,
        17, 11, 11, 7, 7, 5, 5, 3, 3, 2, 2, 1, 1};
    const long duration = 1800;
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EpsRun run{"tank_limits.inp"};
        setTank(run, "TA", c.limit, c.inflowA, c.demandA);
        setTank(run, "TB", c.limit == maxLevel ? c.limit - 0.015 : c.limit + 0.015, c.inflowB, c.demandB);
        setTimes(run, duration, duration);
        const std::vector<Solved> solved = run.run();

        // The derived steps, then one second at a time to the end.
        std::vector<long> expected = derived;
        long t = 0;
        for (long step : derived) t += step;
        expected.insert(expected.end(), duration - t, 1);
        expected.push_back(0);
        EXPECT_EQ(stepsOf(solved), expected);

        // At every step a tank on the limit has its link there closed and
        // moves away at its away rate; one off it heads back at the other.
        const bool full = c.limit == maxLevel;
        const std::vector<double> limitVolume = run.tankvalues(full ? EN_MAXVOLUME : EN_MINVOLUME);
        const double towards[] = {std::fabs(c.inflowA - c.demandA), std::fabs(c.inflowB - c.demandB)};
        const double away[] = {full ? c.demandA : c.inflowA, full ? c.demandB : c.inflowB};
        const double sign = full ? 1 : -1;
        const int closed[] = {run.link(c.closedA) - 1, run.link(c.closedB) - 1}; // in Solved::status
        for (const Solved& s : solved) {
            for (int i = 0; i < 2; ++i) {
                const bool onLimit = s.volume[i] == limitVolume[i];
                const double expectedInflow = onLimit ? -sign * away[i] : sign * towards[i];
                ASSERT_NEAR(s.inflow[i], expectedInflow, 1e-3) << "tank " << i << " at " << s.time;
                ASSERT_EQ(s.status[closed[i]], onLimit ? EN_CLOSED : EN_OPEN)
                    << "tank " << i << " at " << s.time;
            }
        }

        // At the report time at the end A is 4 L off its limit, B on it.
        ASSERT_EQ(solved.back().time, duration);
        EXPECT_NEAR(solved.back().volume[0], limitVolume[0] - sign * 0.004, 1e-6);
        EXPECT_EQ(solved.back().volume[1], limitVolume[1]);
    }
}

// One tank at its minimum level while its demand (10 L/s) pulls more than
// its inflow (4 L/s): empty, its outlet is closed and the low reservoir
// feeds the demand, so the tank rises at 4 L/s to the next hour; then it
// drains at 6 L/s and empties in two thirds of that time. No short steps.
TEST(TankLimits, TankAtItsMinimumWhileDemandPullsWaitsForTheHour)
{
    EpsRun run{"tank_limits.inp"};
    setTank(run, "TA", minLevel, 4, 10);
    setTank(run, "TB", 3, 0, 0);
    setTimes(run, 3 * 3600, 3600);
    std::vector<double> backup; // L/s through the check valve from the low reservoir
    const std::vector<Solved> solved
        = run.run(EN_NOSAVE, [&](const Solved&) { backup.push_back(run.linkValue("PA4", EN_FLOW)); });

    // 0 +14.4 m3, 3600 -14.4, 6000 +4.8, 7200 -4.8, 8000 +11.2, 10800
    EXPECT_EQ(stepsOf(solved), (std::vector<long>{3600, 2400, 1200, 800, 2800, 0}));
    const double levels[] = {0, 0.144, 0, 0.048, 0, 0.112};
    const int outlet = run.link("PA3") - 1;
    for (std::size_t i = 0; i < solved.size() && i < std::size(levels); ++i) {
        const Solved& s = solved[i];
        SCOPED_TRACE(s.time);
        EXPECT_NEAR(s.level[0], minLevel + levels[i], 1e-5);
        const bool empty = levels[i] == 0;
        EXPECT_EQ(s.status[outlet], empty ? EN_CLOSED : EN_OPEN);
        EXPECT_NEAR(s.inflow[0], empty ? 4 : -6, 1e-3);
        EXPECT_NEAR(backup[i], empty ? 10 : 0, 1e-3);
    }
}

} // namespace
