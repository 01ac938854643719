/*
 * Runs built-in example networks through the EPANET engine and its MSX water-quality extension and
 * checks that the solutions are physically sound. The tests use three interfaces: the legacy
 * calls, which share one global project, the calls that take a project handle, and the MSX calls
 * on top of a network helper. The first two open files by path, so ExampleFile writes the example
 * into a temporary directory that also takes the engine's report and lasts as long as the object.
 */
#include "engine/epanet.h"
#include "engine/epanet2.h"
#include "engine/msx/epanetmsx.h"

#include "example_resources.h"
#include "hydraulic_checker.h"
#include "msx_network.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zarvo::test::TemporaryDirectory;

// An example written to a scratch file, for the engine's file-based calls.
class ExampleFile {
public:
    explicit ExampleFile(const char* resourceName)
        : path_(directory_.file(resourceName).string())
    {
        const std::string text = exampleText(QStringLiteral(":/examples/epanet/") + resourceName);
        EXPECT_FALSE(text.empty()) << resourceName;
        zarvo::test::writeTextFile(path_, text);
    }
    const char* path() const { return path_.c_str(); }
    std::string scratch(const char* name) const { return directory_.file(name).string(); }

private:
    // Must stay declared ahead of path_, whose initializer already uses the directory.
    TemporaryDirectory directory_;
    std::string path_;
};

// Smallest junction pressure of a steady legacy-toolkit solve.
double lowestJunctionPressure()
{
    int nodes = 0;
    EXPECT_EQ(ENgetcount(EN_NODECOUNT, &nodes), 0);
    // Starts above any real pressure; a network without junctions would return it unchanged.
    double lowest = 1e9;
    // The engine numbers nodes from 1, so the count itself is a valid index.
    for (int i = 1; i <= nodes; ++i) {
        int type = 0;
        ENgetnodetype(i, &type);
        if (type != EN_JUNCTION)
            continue;
        float pressure = 0;
        EXPECT_EQ(ENgetnodevalue(i, EN_PRESSURE, &pressure), 0);
        lowest = std::min(lowest, static_cast<double>(pressure));
    }
    return lowest;
}

} // namespace

TEST(BuiltinExampleEngine, Exnet3NeedsPressureDrivenDemandsToKeepPressuresPositive)
{
    const ExampleFile file("exnet-3.inp");
    const std::string report = file.scratch("exnet.rpt");
    ASSERT_EQ(ENopen(file.path(), report.c_str(), ""), 0);
    char title[EN_MAXMSG + 1] = {};
    char second[EN_MAXMSG + 1] = {};
    char third[EN_MAXMSG + 1] = {};
    ASSERT_EQ(ENgettitle(title, second, third), 0);
    EXPECT_NE(std::strstr(second, "negative pressures"), nullptr) << second;

    // Codes up to 6 are warnings, 6 being the one for negative pressures; higher codes are errors
    // and fail here.
    EXPECT_LE(ENsolveH(), 6);
    EXPECT_LT(lowestJunctionPressure(), 0.0) << "demand-driven";
    // Between 0 and 20 m the delivered share follows a square root: at 5 m a junction gets (5 /
    // 20)^0.5, half its demand. Low pressure thus cuts the outflow instead of turning negative.
    ASSERT_EQ(ENsetdemandmodel(EN_PDA, 0.0f, 20.0f, 0.5f), 0);
    EXPECT_EQ(ENsolveH(), 0);
    EXPECT_GE(lowestJunctionPressure(), 0.0) << "pressure-driven, 0 m minimum, 20 m required";
    ENclose();
}

// Every solved time of the examples with pumps and tanks obeys continuity
// at each junction and the head-loss law on each open pipe.
TEST(BuiltinExampleEngine, PumpedExamplesObeyThePhysicsAtEverySolvedTime)
{
    for (const char* name : {"tutorial-eps.inp", "tutorial-leakage.inp", "river-lake.inp"}) {
        SCOPED_TRACE(name);
        const ExampleFile file(name);
        EN_Project project = nullptr;
        ASSERT_EQ(EN_createproject(&project), 0);
        ASSERT_EQ(EN_open(project, file.path(), file.scratch("run.rpt").c_str(), ""), 0);
        long duration = 0;
        EN_gettimeparam(project, EN_DURATION, &duration);
        EXPECT_EQ(duration, 48 * 3600);
        ASSERT_EQ(EN_openH(project), 0);
        ASSERT_EQ(EN_initH(project, EN_NOSAVE), 0);
        long time = 0;
        long step = 0;
        int solved = 0;
        // EN_runH solves and returns the current time; EN_nextH then moves on and sets step, which
        // is 0 after the last solution. The bound of 500 solves ends a run that never gets there.
        do {
            ASSERT_EQ(EN_runH(project, &time), 0) << "no warnings at " << time;
            const std::vector<std::string> failures = zarvo::engine::test::checkhydraulics(project);
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(failures.empty()) << time << ": " << failures.front();
            ++solved;
            ASSERT_EQ(EN_nextH(project, &step), 0);
        } while (step > 0 && solved < 500);
        EXPECT_EQ(time, duration);
        EN_closeH(project);
        EN_deleteproject(project);
    }
}

// Chlorine decays faster in river water than in lake water; the two water
// shares are carried unchanged and always add up to the whole.
TEST(BuiltinExampleEngine, RiverLakeTracksBothWatersAndTheirChlorine)
{
    const std::string msx = exampleText(":/examples/epanet/river-lake.msx");
    ASSERT_FALSE(msx.empty());
    zarvo::msx::test::MsxNetwork network(exampleText(":/examples/epanet/river-lake.inp"), msx);
    // The species travel with the flows, so the hydraulics have to be solved before the
    // water-quality run.
    network.solveHydraulics();
    ASSERT_EQ(network.open(), 0);
    int species = 0;
    ASSERT_EQ(MSXgetcount(MSX_SPECIES, &species), 0);
    ASSERT_EQ(species, 3);
    const char* expected[] = {"CL2", "RIVER", "LAKE"};
    // The quality calls below address species by the numbers 1 to 3, so their order is pinned here
    // first.
    for (int s = 1; s <= 3; ++s) {
        // Zero-filled and passed as one shorter, so the text stays terminated.
        char id[32] = {};
        ASSERT_EQ(MSXgetID(MSX_SPECIES, s, id, sizeof(id) - 1), 0);
        EXPECT_STREQ(id, expected[s - 1]);
    }
    int nodes = 0;
    ASSERT_EQ(MSXgetcount(MSX_NODE, &nodes), 0);
    const double highestSource = 1.2;

    int steps = 0;
    double worstSum = 0.0;
    double highestChlorine = 0.0;
    bool mixed = false;
    network.run([&](double) {
        ++steps;
        for (int i = 1; i <= nodes; ++i) {
            double chlorine = 0;
            double river = 0;
            double lake = 0;
            MSXgetqual(MSX_NODE, i, 1, &chlorine);
            MSXgetqual(MSX_NODE, i, 2, &river);
            MSXgetqual(MSX_NODE, i, 3, &lake);
            // Shares are percentages: 37 of river and 63 of lake deviate by 0.
            worstSum = std::max(worstSum, std::fabs(river + lake - 100.0));
            highestChlorine = std::max(highestChlorine, chlorine);
            // The 10 percent margins keep a mere trace of the second water from counting as a
            // mixture.
            mixed = mixed || (river > 10.0 && river < 90.0);
        }
    });
    EXPECT_GT(steps, 48);
    EXPECT_LE(worstSum, 0.01);
    // With decay alone, no node can exceed the strongest source; 1e-9 covers rounding.
    EXPECT_LE(highestChlorine, highestSource + 1e-9);
    EXPECT_TRUE(mixed) << "some node draws from both intakes";
}
