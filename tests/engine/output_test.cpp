/*
 * Sets up a four-node network with a hand-made hydraulic state, lets the engine write its
 * hydraulics and results files, and reads them back with separate test readers. No solver runs, so
 * each expected number follows from the state by hand. The results file is built in a fixed order:
 * open, save and count each period, then the final step, which adds the energy figures and reduces
 * the periods to one when a time statistic is set. Engine arrays count from 1, the arrays read
 * from the files from 0.
 */
#include "result_files.h"
#include "store_fixture.h"

#include "engine/hydfile.h"
#include "engine/output.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace zarvo::engine;
using zarvo::engine::test::readHydFile;
using zarvo::engine::test::readOutFile;

namespace {

// Feet of water to psi: J2 with head 150 and elevation 20 has 130 ft, or 56.329 psi.
constexpr double psiPerFoot = 0.4333;
// The flow factor these files are written with.
constexpr double outputFlowFactor = 448.831;

// Reservoir R1 (head 100) -> pipe P1 -> J1 (head 90) -> pump PU1 -> J2
// (head 150) -> PRV V1 -> tank T1 (head 140); pipe P2 from J2 to T1 is
// closed. Flows in cfs; pressures in psi, flows and demands in gpm.
class ResultFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of these calls fixes the indices: J1, J2, T1, R1 are nodes 1 to 4 and P1, PU1,
        // V1, P2 links 1 to 4. The lists in setState and the expected file contents depend on it.
        // R1 has area 0, which makes it a reservoir.
        j1 = net.addJunction("J1", 10);
        j2 = net.addJunction("J2", 20);
        t1 = net.addTank("T1", 50, 100);
        r1 = net.addTank("R1", 0, 0);
        p1 = net.addLink("P1", LinkType::Pipe, r1, j1, 100);
        pu1 = net.addLink("PU1", LinkType::Pump, j1, j2, 1);
        v1 = net.addLink("V1", LinkType::Prv, j2, t1);
        p2 = net.addLink("P2", LinkType::Pipe, j2, t1, 100);
        NetworkData& network = net.network();
        // The pump is left out, so its diameter is 0 in the file. A length of 1000 ft makes a
        // pipe's head drop equal to its loss per 1000 ft.
        for (int k : {p1, v1, p2}) {
            network.links[k].length = 1000;
            network.links[k].diameter = 1;
        }
        auto& factors = project()->unitFactors;
        factors[Quantity::Pressure] = psiPerFoot;
        factors[Quantity::Flow] = factors[Quantity::Demand] = outputFlowFactor;
        setState();

        project()->times.duration = 86400;
        project()->times.reportStep = 3600;
        std::strcpy(project()->title[0], "Result files");
        OutputFileState& files = project()->outputFiles;
        std::strcpy(files.hydFileName, directory.file("run.hyd").c_str());
        std::strcpy(files.outFileName, directory.file("run.out").c_str());
        std::strcpy(project()->statsScratchName, directory.file("stats.tmp").c_str());
    }

    // Runs before the members are destroyed, so both files are closed while the directory object
    // still exists. The results file may already have been closed by writeOutput.
    void TearDown() override
    {
        closeoutfile(project());
        if (project()->outputFiles.hydFile) std::fclose(project()->outputFiles.hydFile);
    }

    void setState()
    {
        // Slot 0 is a filler in each list. The demands add up to 0 (0.5 + 1.5 - 2), with inflow
        // from the reservoir as a negative demand.
        HydraulicState& h = hyd();
        h.nodeHead = {0, 90, 150, 140, 100};
        h.nodeDemand = {0, 0, 0.5, 1.5, -2};
        h.linkFlow = {0, 2, 2, 1.5, QZERO};
        h.linkStatus = {0, LinkStatus::Open, LinkStatus::Open, LinkStatus::Active, LinkStatus::Closed};
        // The valve setting is a pressure held in feet, about 69.24 ft for 30 psi; the others are
        // roughness or pump speed and have no unit factor.
        h.linkSetting = {0, 100, 1, 30 / psiPerFoot, 100};
    }

    EngineProject* project() { return net.project(); }
    HydraulicState& hyd() { return project()->hydraulics; }

    // Output file with the given periods, saved from the current state
    // after change(period) for each.
    template <class Change>
    void writeOutput(int periods, Change change)
    {
        ASSERT_EQ(openoutfile(project()), 0);
        // Saving a period does not count it, so the count is raised here; the final step needs it
        // to know how much to reduce. With 0 periods the loop is skipped and the file holds just
        // the network and energy parts.
        for (int p = 0; p < periods; ++p) {
            change(p);
            ASSERT_EQ(saveoutput(project()), 0);
            ++project()->report.periodCount;
        }
        ASSERT_EQ(savefinaloutput(project()), 0);
        closeoutfile(project());
    }

    zarvo::test::TemporaryDirectory directory;
    test::StoreNetwork net{4, 4};
    int j1 = 0, j2 = 0, t1 = 0, r1 = 0, p1 = 0, pu1 = 0, v1 = 0, p2 = 0;
};

TEST_F(ResultFiles, HydraulicsFileRecordsAndSteps)
{
    project()->outputFiles.hydFileMode = FileMode::Save;
    ASSERT_EQ(openhydfile(project()), 0);
    ASSERT_EQ(savehyd(project(), 0), 0);
    ASSERT_EQ(savehydstep(project(), 3600), 0);
    hyd().nodeHead[j1] = 95;
    ASSERT_EQ(savehyd(project(), 3600), 0);
    ASSERT_EQ(savehydstep(project(), 0), 0);

    const auto file = readHydFile(directory.file("run.hyd"));
    const int n = 4, l = 4, records = 2;
    // A record takes 4 bytes each for time and next step, two floats per node and three per link:
    // 8 + 32 + 48 = 88. With the 32-byte header and the one-byte end mark the file has 32 + 2 x 88
    // + 1 = 209 bytes.
    EXPECT_EQ(file.size, 32u + records * (8 + 8 * n + 12 * l) + 1);
    EXPECT_EQ(file.endMark, 26);
    ASSERT_EQ(file.records.size(), 2u);
    const test::HydRecord& first = file.records[0];
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(first.nextStep, 3600);
    EXPECT_EQ(first.demand, (std::vector<float>{0, 0.5f, 1.5f, -2}));
    EXPECT_EQ(first.head, (std::vector<float>{90, 150, 140, 100}));
    EXPECT_EQ(first.flow, (std::vector<float>{2, 2, 1.5f, 0})); // closed P2 carries nothing
    EXPECT_EQ(first.status, (std::vector<float>{3, 3, 4, 2}));
    EXPECT_FLOAT_EQ(first.setting[2], static_cast<float>(30 / psiPerFoot));
    EXPECT_EQ(file.records[1].time, 3600);
    EXPECT_EQ(file.records[1].head[0], 95);
    EXPECT_EQ(file.records[1].nextStep, 0);

    // Read back into the engine from the first record.
    std::FILE* handle = project()->outputFiles.hydFile;
    // The same handle was used for writing, and C requires a repositioning call before a stream
    // changes from writing to reading.
    std::fseek(handle, project()->outputFiles.hydFileHeaderEnd, SEEK_SET);
    // Cleared so that the values checked below can come only from the file. Size 5 keeps slot 0.
    hyd().nodeHead.assign(5, 0);
    hyd().linkStatus.assign(5, 0);
    EngineTime time = -1;
    EngineTime step = -1;
    // The read functions return 1 for success and 0 at the end, the reverse of the save functions,
    // where 0 means no error.
    ASSERT_EQ(readhyd(project(), &time), 1);
    ASSERT_EQ(readhydstep(project(), &step), 1);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(step, 3600);
    EXPECT_EQ(hyd().nodeHead[j2], 150);
    EXPECT_EQ(hyd().linkStatus[v1], LinkStatus::Active);
    EXPECT_EQ(hyd().linkFlow[p2], 0);
    ASSERT_EQ(readhyd(project(), &time), 1);
    ASSERT_EQ(readhydstep(project(), &step), 1);
    EXPECT_EQ(hyd().nodeHead[j1], 95);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(readhyd(project(), &time), 0); // only the end mark is left
}

TEST_F(ResultFiles, OutputFileNetworkAndPeriods)
{
    writeOutput(2, [](int) {});
    const auto out = readOutFile(directory.file("run.out"));
    const int n = 4, l = 4, t = 2, p = 1, periods = 2;
    // With these counts: 916 + 144 + 208 + 16 + 28 for the network and energy parts, plus 2 x (64
    // + 128) for the periods, 1696 bytes. A period holds four floats per node and eight per link.
    EXPECT_EQ(out.size, 916u + 36 * n + 52 * l + 8 * t + 28 * p + periods * (16 * n + 32 * l));
    // After the first two numbers come the counts of nodes, tanks, links, pumps and valves; the
    // last two are the report step and the duration from SetUp.
    EXPECT_EQ(out.prologue, (std::array<std::int32_t, 15>{516114521, 20012, 4, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0, 3600, 86400}));
    EXPECT_EQ(out.titles[0], "Result files");
    EXPECT_EQ(out.nodeIds, (std::vector<std::string>{"J1", "J2", "T1", "R1"}));
    EXPECT_EQ(out.linkIds, (std::vector<std::string>{"P1", "PU1", "V1", "P2"}));
    EXPECT_EQ(out.startNodes, (std::vector<std::int32_t>{4, 1, 2, 2}));
    EXPECT_EQ(out.linkTypes, (std::vector<std::int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(out.tankNodes, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(out.tankAreas, (std::vector<float>{100, 0}));
    EXPECT_EQ(out.elevations, (std::vector<float>{10, 20, 50, 0}));
    EXPECT_EQ(out.diameters, (std::vector<float>{1, 0, 1, 1})); // none for the pump
    EXPECT_EQ(out.periodCount, 2);
    EXPECT_EQ(out.magic, 516114521);
    ASSERT_EQ(out.periods.size(), 2u);

    // Tables are indexed by quantity first, then by item. Nodes have demand, head, pressure,
    // quality; links have flow, velocity, head loss, quality, status, setting, reaction rate,
    // friction factor.
    const test::OutPeriod& period = out.periods[1];
    EXPECT_FLOAT_EQ(period.node[0][1], 0.5 * outputFlowFactor);
    EXPECT_FLOAT_EQ(period.node[2][1], (150 - 20) * psiPerFoot);
    EXPECT_FLOAT_EQ(period.link[0][0], 2 * outputFlowFactor);
    EXPECT_FLOAT_EQ(period.link[1][0], 2 / (std::numbers::pi / 4)); // ft/s in a 1 ft pipe
    EXPECT_EQ(period.link[1][1], 0);                                   // none for a pump
    EXPECT_FLOAT_EQ(period.link[2][0], 10);  // 10 ft per 1000 ft
    EXPECT_FLOAT_EQ(period.link[2][1], -60); // a pump's head gain is a negative loss
    EXPECT_FLOAT_EQ(period.link[2][2], 10);
    EXPECT_EQ(period.link[2][3], 0); // closed pipe
    EXPECT_EQ(period.link[4], (std::vector<float>{3, 3, 4, 2}));
    EXPECT_FLOAT_EQ(period.link[5][2], 30); // PRV setting back in psi
    EXPECT_FLOAT_EQ(period.link[5][1], 1);  // pump speed
    EXPECT_EQ(period.link[6], (std::vector<float>{0, 0, 0, 0}));

    // Darcy-Weisbach: f = h 2g D / (L v^2) for P1.
    const double v = 2 / (std::numbers::pi / 4);
    // With v about 2.546 ft/s this is 643.48 / 6484.6, about 0.0992. The closed pipe has no
    // velocity to divide by and gets 0.
    EXPECT_NEAR(period.link[7][0], 10 * 2 * 32.174 / (1000 * v * v), 1e-4);
    EXPECT_EQ(period.link[7][3], 0);
}

TEST_F(ResultFiles, MissingValveSettingIsReportedAsZero)
{
    // The marker stands for a valve without a setting; it must not be scaled and written as if it
    // were a pressure.
    hyd().linkSetting[v1] = missingValue;
    writeOutput(1, [](int) {});
    EXPECT_EQ(readOutFile(directory.file("run.out")).periods[0].link[5][2], 0);
}

TEST_F(ResultFiles, PumpEnergySection)
{
    PumpRecord& pump = net.network().pumps[1];
    pump.energy = {12, 9, 24, 120, 15, 30, 0, 0};
    hyd().peakPower = 15;
    hyd().demandCharge = 2;
    writeOutput(0, [](int) {});
    const auto first = readOutFile(directory.file("run.out"));
    ASSERT_EQ(first.pumps.size(), 1u);
    EXPECT_EQ(first.pumps[0].link, pu1);
    // 12 of 24 hours on line at 75 %; 2 kW per cfs is 2 kWh per 3600 ft3.
    const double kwhPerMillionGallons = 2 * 1e6 / 7.48051948 / 3600;
    // From the totals above: 12 / 24 h = 50 %, 9 / 12 = 75 %, 24 / 12 = 2 kW per cfs (about 74.27
    // kWh per million gallons), 120 / 12 = 10 kW on average, peak 15 kW, cost 30 for one day.
    const std::array<float, 6> expected = {50, 75, static_cast<float>(kwhPerMillionGallons), 10, 15, 30};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(first.pumps[0].values[i], expected[i], 1e-4 * expected[i]) << i;
    // Peak power times the charge: 15 x 2.
    EXPECT_EQ(first.demandCharge, 30);

    // Writing it again for the same run changes nothing.
    writeOutput(0, [](int) {});
    const auto second = readOutFile(directory.file("run.out"));
    EXPECT_EQ(second.pumps[0].values, first.pumps[0].values);
    // Scaled figures go to reportedEnergy and the running totals stay as they were. If 50 replaced
    // the 12 hours, the second file would start from wrong totals.
    EXPECT_EQ(pump.reportedEnergy[0], 50);

    // A single-period run counts its one hour without dividing.
    project()->times.duration = 0;
    pump.energy = {1, 0.75, 2, 10, 10, 3, 0, 0};
    writeOutput(0, [](int) {});
    const auto single = readOutFile(directory.file("run.out"));
    EXPECT_FLOAT_EQ(single.pumps[0].values[0], 100);
    EXPECT_FLOAT_EQ(single.pumps[0].values[1], 75);
    // Cost is given per day, so 3 for the single hour becomes 3 x 24 = 72.
    EXPECT_FLOAT_EQ(single.pumps[0].values[5], 72);
}

TEST_F(ResultFiles, NetworkWithoutPumpsHasOnlyTheDemandCharge)
{
    net.network().pumpCount = 0;
    writeOutput(0, [](int) {});
    const auto out = readOutFile(directory.file("run.out"));
    EXPECT_TRUE(out.pumps.empty());
    // 1284 bytes: the 28 bytes of the pump's energy entry are gone, although PU1 is still among
    // the links.
    EXPECT_EQ(out.size, 916u + 36 * 4 + 52 * 4 + 8 * 2);
}

TEST_F(ResultFiles, AverageOverPeriods)
{
    project()->report.timeStatistic = TimeStatistic::Average;
    const double demands[] = {1, 2, 6};
    writeOutput(3, [&](int p) { hyd().nodeDemand[j2] = demands[p]; });
    const auto out = readOutFile(directory.file("run.out"));
    ASSERT_EQ(out.periods.size(), 1u);
    // The three saved periods are replaced by one, and the count in the file follows: (1 + 2 + 6)
    // / 3 = 3.
    EXPECT_EQ(out.periodCount, 1);
    EXPECT_NEAR(out.periods[0].node[0][1], 3 * outputFlowFactor, 1e-3);
    EXPECT_NEAR(hyd().nodeDemand[j2], 3, 1e-6); // the average is now the engine's value
}

TEST_F(ResultFiles, RangeOfStatusesAndFlows)
{
    project()->report.timeStatistic = TimeStatistic::Range;
    writeOutput(3, [&](int p) {
        hyd().linkStatus[p1] = p == 1 ? LinkStatus::Closed : LinkStatus::Open;
        hyd().linkFlow[pu1] = p == 2 ? -3 : 2; // flows count by magnitude
    });
    const auto out = readOutFile(directory.file("run.out"));
    ASSERT_EQ(out.periods.size(), 1u);
    // In a range, a status tells whether it changed: P1 opened and closed and is written as 3
    // (open), while the links that stayed the same get 2 (closed), even the pump that was open
    // throughout.
    EXPECT_EQ(out.periods[0].link[4], (std::vector<float>{3, 2, 2, 2}));
    // Magnitudes run from 2 to 3, a range of 1 cfs; with signs it would be 5.
    EXPECT_NEAR(out.periods[0].link[0][1], 1 * outputFlowFactor, 1e-3);
    EXPECT_FLOAT_EQ(out.periods[0].node[1][0], 0); // heads did not change
}

TEST_F(ResultFiles, AverageOfNoPeriodsIsZero)
{
    project()->report.timeStatistic = TimeStatistic::Average;
    writeOutput(0, [](int) {});
    const auto out = readOutFile(directory.file("run.out"));
    // The averaged period is written even when nothing was saved, with zeros instead of a division
    // by the period count of 0.
    ASSERT_EQ(out.periods.size(), 1u);
    EXPECT_EQ(out.periods[0].node[1], (std::vector<float>{0, 0, 0, 0}));
}

} // namespace
