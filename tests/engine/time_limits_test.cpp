// Runs whose times lie near the largest engine time: the clock plus a
// pattern start or a step no longer fits the engine's time type.

#include "toolkit_project.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A pump lifts from a reservoir whose water carries a patterned chemical
// to a junction whose demand, and the energy price, follow patterns.
const char* const patternedNetwork = R"([JUNCTIONS]
 J1 0
 J2 0 20 DP
[RESERVOIRS]
 R1 10
[PIPES]
 P1 J1 J2 500 150 100
[PUMPS]
 PU1 R1 J1 HEAD C1
[CURVES]
 C1 40 30
[PATTERNS]
 DP 1 2
 PQ 1 3
 PR 1 4
[ENERGY]
 GLOBAL PRICE 1
 GLOBAL PATTERN PR
[SOURCES]
 R1 CONCEN 1 PQ
[QUALITY]
 R1 1
[OPTIONS]
 UNITS CMH
 QUALITY Chlorine mg/L
[TIMES]
 DURATION 4
 HYDRAULIC TIMESTEP 0:30
 QUALITY TIMESTEP 0:05
[END]
)";

struct Solved {
    std::vector<double> demands;   // J2, every hydraulic time
    std::vector<double> qualities; // J2, every quality time
    std::vector<long> times;
    bool operator==(const Solved&) const = default;
};

Solved runFromStart(long patternStart)
{
    const zarvo::test::TemporaryDirectory directory;
    const std::string input = directory.file("patterned.inp").string();
    zarvo::test::writeTextFile(input, patternedNetwork);
    ToolkitProject p;
    Solved solved;
    EXPECT_EQ(EN_open(p, input.c_str(), directory.file("patterned.rpt").string().c_str(), ""), 0);
    EXPECT_EQ(EN_settimeparam(p, EN_PATTERNSTART, patternStart), 0);
    EXPECT_EQ(EN_openH(p), 0);
    EXPECT_EQ(EN_initH(p, EN_SAVE), 0);
    long time = 0;
    long step = 0;
    do {
        EXPECT_EQ(EN_runH(p, &time), 0);
        solved.demands.push_back(p.nodeValue("J2", EN_DEMAND));
        solved.times.push_back(time);
        EXPECT_EQ(EN_nextH(p, &step), 0);
    } while (step > 0 && solved.times.size() < 100);
    EXPECT_EQ(EN_closeH(p), 0);
    EXPECT_EQ(EN_openQ(p), 0);
    EXPECT_EQ(EN_initQ(p, EN_NOSAVE), 0);
    do {
        EXPECT_EQ(EN_runQ(p, &time), 0);
        solved.qualities.push_back(p.nodeValue("J2", EN_QUALITY));
        EXPECT_EQ(EN_nextQ(p, &step), 0);
    } while (step > 0 && solved.qualities.size() < 100);
    EXPECT_EQ(EN_closeQ(p), 0);
    return solved;
}

} // namespace

// Patterns repeat, so a start a whole number of pattern cycles later gives
// the same run; the last such start before the time limit is summed with
// clocks of up to four hours.
TEST(TimeLimits, PatternStartNearTheLimitRunsAsAWholeNumberOfCyclesEarlier)
{
    const long cycle = 2 * 3600;
    const long early = 1800;
    const long late = early + cycle * ((INT32_MAX - early) / cycle);
    ASSERT_GT(late + 4 * 3600, long{INT32_MAX});
    const Solved expected = runFromStart(early);
    EXPECT_EQ(expected.times.size(), 9u);
    EXPECT_EQ(runFromStart(late), expected);
}
