// Extended-period runs through the toolkit, checked against physics and
// against the controls as written: tank volumes follow their net inflow,
// the flow balance closes, and controls and rules act where they say.

#include "eps_run.h"
#include "hydraulic_checker.h"

#include "engine/project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

using namespace zarvo::engine::test;

namespace {

// Each step changes a tank's volume by its net inflow times the step,
// except that a tank within a second of full or empty stops there. Returns
// the volume (m3) that such stops took or gave.
double expectTankMassBalance(const EpsRun& run, const std::vector<Solved>& steps)
{
    // These limits are read after the run, and they line up with the per tank vectors of Solved
    // because tankvalues walks the same list of tanks.
    const std::vector<double> minimum = run.tankvalues(EN_MINVOLUME);
    const std::vector<double> maximum = run.tankvalues(EN_MAXVOLUME);
    double stopped = 0;
    for (const Solved& s : steps) {
        for (std::size_t i = 0; i < run.tanks.size(); ++i) {
            const double change = s.volumeAfter[i] - s.volume[i];
            // Inflow is per hour and the step is in seconds: 36 m3/h over 600 s should add 6 m3. A
            // draining tank has negative inflow, so its expected change is negative too.
            const double expected = s.inflow[i] * s.step / 3600.0;
            const double oneSecond = std::fabs(s.inflow[i]) / 3600.0;
            const bool atLimit = std::fabs(s.volumeAfter[i] - minimum[i]) < 1e-6
                || std::fabs(s.volumeAfter[i] - maximum[i]) < 1e-6;
            // Standing at a limit does not excuse a mismatch by itself. The gap must also be no
            // larger than what flows in one second, otherwise the step goes on to the strict check
            // below.
            if (atLimit && std::fabs(change - expected) <= oneSecond) {
                // Magnitudes are summed, so a stop at full and a later stop at empty cannot cancel
                // out. The total serves as a tolerance in expectFlowBalanceCloses.
                stopped += std::fabs(change - expected);
                continue;
            }
            EXPECT_NEAR(change, expected, 1e-6 * (1 + std::fabs(expected)))
                << "tank " << run.tanks[i] << " at " << s.time << " over " << s.step << " s";
        }
    }
    return stopped;
}

// Inflow and outflow agree to the solver's accuracy, and the average
// storage flow over the run is the tanks' volume change.
void expectFlowBalanceCloses(const EpsRun& run, const std::vector<Solved>& steps, double stopped)
{
    // The balance belongs to the project and is read as the run left it, so this check has to
    // follow run().
    const zarvo::engine::FlowBalance& balance = run.handle->hydraulics.flowBalance;
    EXPECT_NEAR(balance.ratio, 1.0, 1e-5);
    EXPECT_NEAR(balance.totalInflow, balance.totalOutflow, 1e-5 * balance.totalInflow);
    // Both ends of steps are used, so the run must have recorded at least one solved time.
    double volumeChange = 0;
    for (std::size_t i = 0; i < run.tanks.size(); ++i)
        volumeChange += steps.back().volumeAfter[i] - steps.front().volume[i];
    // The engine keeps the balance in cubic feet per second while Solved holds m3. A storage flow
    // of 1 cfs over 3600 s is 3600 ft3, to be compared with about 101.9 m3 times 35.31.
    const double cubicFeetPerCubicMetre = 1 / 0.028316846592;
    const double duration = steps.back().time;
    // Volume taken or given by tanks stopping at a limit is missing from one side, so it widens
    // the tolerance, converted to ft3 like the rest.
    EXPECT_NEAR(balance.storageFlow * duration, volumeChange * cubicFeetPerCubicMetre,
        (stopped + 1e-6 * (1 + std::fabs(volumeChange))) * cubicFeetPerCubicMetre);
}

TEST(ExtendedPeriod, FourTanksDayObeysPhysicsAtEveryStep)
{
    EpsRun run("4tanks.inp");
    ASSERT_EQ(EN_settimeparam(run, EN_DURATION, 86400), 0);
    const auto steps = run.run(EN_NOSAVE, [&](const Solved& s) {
        // The check has to run inside the callback, between the solve and EN_nextH, because
        // EN_nextH moves the tanks on to the next time.
        const auto violations = checkhydraulics(run);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // reached on an empty vector.
        EXPECT_TRUE(violations.empty()) << "at " << s.time << ": " << violations.front();
    });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().time, 86400);
    EXPECT_EQ(steps.back().step, 0);
    const double stopped = expectTankMassBalance(run, steps);
    expectFlowBalanceCloses(run, steps, stopped);
    long now = 0;
    EXPECT_EQ(EN_gettimeparam(run, EN_HTIME, &now), 0);
    EXPECT_EQ(now, 86401); // one past the end
}

TEST(ExtendedPeriod, TankMassBalanceAndFlowBalanceOfEachFixture)
{
    for (const char* name : {"eps_controls.inp", "eps_rules.inp"}) {
        SCOPED_TRACE(name);
        EpsRun run(name);
        const auto steps = run.run();
        const double stopped = expectTankMassBalance(run, steps);
        expectFlowBalanceCloses(run, steps, stopped);
    }
}

class Controls : public ::testing::Test {
protected:
    // Declared before the two positions because their initialisers look up links in it. Each test
    // gets its own fixture object and so a fresh project.
    EpsRun run{"eps_controls.inp"};
    // Link indices start at 1 but Solved::status starts at 0, hence the minus one.
    int pump = run.link("PU1") - 1; // positions in Solved::status
    int branch = run.link("P3") - 1;
};

TEST_F(Controls, PumpSwitchesAtTheTankLevels)
{
    const auto steps = run.run();
    int switches = 0;
    // Starts at the second solved time, since a switch is found by comparing with the one before.
    for (std::size_t n = 1; n < steps.size(); ++n) {
        const Solved& s = steps[n];
        const double level = s.level[0];
        // Within the volume one second of flow moves (well under 1 mm here).
        if (s.status[pump] != steps[n - 1].status[pump]) {
            ++switches;
            // A pump that has just started must have done so at 3 m, and one that has just stopped
            // at 8 m.
            EXPECT_NEAR(level, s.status[pump] ? 3 : 8, 1e-3) << "at " << s.time;
        }
        // Between the two levels either status is right, because the pump keeps what it had. Only
        // levels more than 1 mm outside the band fix the status.
        if (level > 8.001) {
            EXPECT_EQ(s.status[pump], 0) << "at " << s.time;
        }
        if (level < 2.999) {
            EXPECT_EQ(s.status[pump], 1) << "at " << s.time;
        }
    }
    // Without real switches the loop would pass with nothing checked, so at least two full on and
    // off cycles are required.
    EXPECT_GE(switches, 4);
}

TEST_F(Controls, TimeControlsActAtTheirTimes)
{
    const auto steps = run.run();
    bool closedSeen = false;
    bool reopenedSeen = false;
    for (const Solved& s : steps) {
        // The interval is half open: the branch is already closed in the solve at 19800 s and
        // already open in the one at 66000 s (18 h 20 min).
        const bool closed = s.time >= 19800 && s.time < 66000; // 5.5 h to 6:20 PM
        EXPECT_EQ(s.status[branch], closed ? 0 : 1) << "at " << s.time;
        // A run that stepped over the control time could still show the right status at every time
        // it did solve. These flags demand a solve at exactly each control time.
        closedSeen |= s.time == 19800;
        reopenedSeen |= s.time == 66000;
    }
    EXPECT_TRUE(closedSeen);
    EXPECT_TRUE(reopenedSeen);
}

TEST_F(Controls, PumpEnergyCountsTheHoursItRan)
{
    const auto steps = run.run();
    double hoursOn = 0;
    for (const Solved& s : steps) {
        // A status holds from one solved time to the next, so it is weighted by the step that
        // follows it. The last solved time has step 0 and adds nothing.
        if (s.status[pump]) hoursOn += s.step / 3600.0;
    }
    const zarvo::engine::PumpEnergy& energy = run.handle->network.pumps[1].energy;
    EXPECT_NEAR(energy.hoursOnline, hoursOn, 1e-9);
    EXPECT_GT(energy.kwh, 0);
    // The expected price is 0.1 per kWh, so 50 kWh must cost 5. The tolerance grows with the
    // energy.
    EXPECT_NEAR(energy.cost, 0.1 * energy.kwh, 1e-9 * energy.kwh);
    EXPECT_GE(run.handle->hydraulics.peakPower, energy.peakKw);
}

TEST_F(Controls, SinglePeriodRunCountsOneHourOfEnergy)
{
    ASSERT_EQ(EN_settimeparam(run, EN_DURATION, 0), 0);
    const auto steps = run.run();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step, 0);
    long now = 0;
    EXPECT_EQ(EN_gettimeparam(run, EN_HTIME, &now), 0);
    EXPECT_EQ(now, 1);
    // The step is 0, yet one hour is booked, so the sum over steps used in the previous test would
    // not match here.
    EXPECT_EQ(run.handle->network.pumps[1].energy.hoursOnline, 1);
    EXPECT_EQ(steps[0].volumeAfter, steps[0].volume); // no time passed for the tank
    EXPECT_NEAR(run.handle->hydraulics.flowBalance.ratio, 1, 1e-6);
}

TEST_F(Controls, HaltedRunEndsAtTheNextStep)
{
    // What an unbalanced step does with UNBALANCED STOP.
    ASSERT_EQ(EN_openH(run), 0);
    // The calls are made one by one instead of through run(), because the flag has to be set
    // between EN_runH and EN_nextH.
    ASSERT_EQ(EN_initH(run, EN_NOSAVE), 0);
    long time = 0;
    ASSERT_EQ(EN_runH(run, &time), 0);
    run.handle->hydraulics.haltFlag = 1;
    // Starts at -1 so that a call which left it untouched could not pass for a step of 0.
    long step = -1;
    ASSERT_EQ(EN_nextH(run, &step), 0);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(EN_gettimeparam(run, EN_HTIME, &time), 0);
    // Halting at time 0 moves the clock to one second past the 86400 s duration, the same value a
    // completed run ends with.
    EXPECT_EQ(time, 86401);
}

// The user data must be a vector of strings that outlives the reporting. Each line is copied, so
// the engine's buffer need not last beyond the call.
void collectLine(void* userData, void*, const char* line)
{
    static_cast<std::vector<std::string>*>(userData)->emplace_back(line);
}

// The controls fixture allowed two trials, too few for its first step, and
// told what to do when a step stays unbalanced.
class Unbalanced : public ::testing::Test {
protected:
    // Hands back a project that is opened, initialised and reporting into lines_, ready for
    // EN_runH. The options are written to a file of their own, so the shared fixture stays as it
    // is.
    std::unique_ptr<EpsRun> fixtureWith(const std::string& unbalanced)
    {
        const auto path = directory_.file("unbalanced.inp");
        std::string text = zarvo::test::readTextFile(fixture("eps_controls.inp"));
        // The options go in ahead of the end marker. If the marker were not found, insert would
        // throw out_of_range and the test would fail at once.
        text.insert(text.find("[END]"), "[OPTIONS]\n TRIALS 2\n UNBALANCED " + unbalanced + "\n");
        zarvo::test::writeTextFile(path, text);
        auto run = std::make_unique<EpsRun>(path.string());
        EXPECT_EQ(EN_setreportcallback(*run, collectLine), 0);
        EXPECT_EQ(EN_setreportcallbackuserdata(*run, &lines_), 0);
        EXPECT_EQ(EN_openH(*run), 0);
        EXPECT_EQ(EN_initH(*run, EN_NOSAVE), 0);
        return run;
    }

    static int trials(EN_Project p)
    {
        double value = 0;
        EN_getstatistic(p, EN_ITERATIONS, &value);
        return static_cast<int>(value);
    }

    // Trials the first step takes without a limit.
    static int trialsNeeded()
    {
        EpsRun run("eps_controls.inp");
        EXPECT_EQ(run.solve(), 0);
        return trials(run);
    }

    // Lines pile up over all the projects one test creates. The vector belongs to the fixture
    // object, so it outlives projects held by the test body.
    std::vector<std::string> lines_;

private:
    zarvo::test::TemporaryDirectory directory_;
};

TEST_F(Unbalanced, StopHaltsTheRunAfterTheStep)
{
    // If two trials were enough, the limit would not bind and the rest of the test would mean
    // nothing.
    ASSERT_GT(trialsNeeded(), 2);
    const auto run = fixtureWith("STOP");
    long time = -1;
    EXPECT_EQ(EN_runH(*run, &time), 1);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(trials(*run), 3) << "the count stands one past the limit when it runs out";
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "WARNING: System unbalanced at 0:00:00 hrs. EXECUTION HALTED."),
        lines_.end());
    long step = -1;
    ASSERT_EQ(EN_nextH(*run, &step), 0);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(EN_gettimeparam(*run, EN_HTIME, &time), 0);
    EXPECT_EQ(time, 86401);
}

TEST_F(Unbalanced, ContinueAddsItsTrialsAndGoesOn)
{
    const int needed = trialsNeeded();
    // With more than three needed, limits of 2 and 3 trials (extra 0 and 1) both fall short.
    ASSERT_GT(needed, 3);
    for (const int extra : {0, 1, 100}) {
        SCOPED_TRACE(extra);
        const auto run = fixtureWith("CONTINUE " + std::to_string(extra));
        long time = -1;
        const int code = EN_runH(*run, &time);
        // If 5 trials are needed, extra 1 gives a limit of 3: the count ends at 4 and the code is
        // 1. Extra 100 lets it balance at 5, with code 2.
        const bool balanced = 2 + extra >= needed;
        EXPECT_EQ(trials(*run), balanced ? needed : 2 + extra + 1);
        EXPECT_EQ(code, balanced ? 2 : 1) << "balanced only with the extra trials, or not at all";
        long step = 0;
        ASSERT_EQ(EN_nextH(*run, &step), 0);
        EXPECT_GT(step, 0);
    }
    // Two of the three runs stay unbalanced and lines_ has gathered the output of all three. The
    // comparison is with the whole line, so one ending in the halt notice would not count.
    EXPECT_EQ(std::count(lines_.begin(), lines_.end(), "WARNING: System unbalanced at 0:00:00 hrs."), 2);
}

TEST_F(Controls, StatusReportEndsWithTheFlowBalance)
{
    std::vector<std::string> lines;
    ASSERT_EQ(EN_setreportcallback(run, collectLine), 0);
    ASSERT_EQ(EN_setreportcallbackuserdata(run, &lines), 0);
    ASSERT_EQ(EN_setstatusreport(run, 1), 0);
    run.run();
    const auto heading = std::find_if(lines.begin(), lines.end(),
        [](const std::string& line) { return line.find("Hydraulic Flow Balance") != std::string::npos; });
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*heading, "Hydraulic Flow Balance (m3/h)");
    // The balance belongs to the whole run, so its ratio line must appear once and not after each
    // step.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("Flow Ratio:") != std::string::npos; }),
        1);
}

TEST(Rules, ActAsWrittenWithPriorities)
{
    EpsRun run("eps_rules.inp");
    const int pump = run.link("PU1") - 1;
    const int branch = run.link("P3") - 1;
    long ruleStep = 0;
    ASSERT_EQ(EN_gettimeparam(run, EN_RULESTEP, &ruleStep), 0);
    const auto steps = run.run();
    for (std::size_t n = 1; n < steps.size(); ++n) {
        const Solved& s = steps[n];
        // Taking the remainder of a day treats time 0 as midnight: 93600 s becomes 7200 s, 2 AM,
        // which is night.
        const long clock = s.time % 86400;
        // NIGHT: IF CLOCKTIME >= 10 PM OR CLOCKTIME < 6 AM THEN closed ELSE open
        const bool night = clock >= 22 * 3600 || clock < 6 * 3600;
        EXPECT_EQ(s.status[branch], night ? 0 : 1) << "at " << s.time;
        // PEAK (priority 5) beats LOW (priority 1) from 16:00 to 17:00.
        const bool peak = s.time >= 16 * 3600 && s.time < 17 * 3600;
        const double level = s.level[0];
        if (peak || level > 8) {
            EXPECT_EQ(s.status[pump], 0) << "at " << s.time;
        }
        if (!peak && level < 3) {
            EXPECT_EQ(s.status[pump], 1) << "at " << s.time;
        }
        if (s.status[pump] != steps[n - 1].status[pump]) {
            // Rules are evaluated only at multiples of the rule step, so the level may have
            // overshot by then. That is why the levels are tested as bounds here and not as near
            // matches.
            EXPECT_EQ(s.time % ruleStep, 0) << "rules act on the rule step, at " << s.time;
            const bool started = s.status[pump] == 1;
            EXPECT_TRUE(started ? level < 3 && !peak : level > 8 || peak) << "at " << s.time;
        }
    }
    // The tank fell below 3 m during the peak without the pump starting.
    const auto end = std::find_if(steps.begin(), steps.end(), [](const Solved& s) { return s.time == 17 * 3600; });
    // Guards the dereference below, and proves there was a solve exactly when the peak ends. A
    // level under 3 m there shows that the two rules really were in conflict.
    ASSERT_NE(end, steps.end());
    EXPECT_LT(end->level[0], 3);
}

} // namespace
