// The binary hydraulics and output files of a whole run, read back with the
// layout readers and compared with what the toolkit reported.

#include "eps_run.h"
#include "result_files.h"

#include "engine/project.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace zarvo::engine::test;

namespace {

// The hydraulics file holds flows in cubic feet per second and heads in feet, whatever units the
// network uses. These factors bring them to the toolkit's CMH and metres.
constexpr double cmhPerCfs = 101.9406477312; // 3600 x 0.3048^3
constexpr double metresPerFoot = 0.3048;

// Values of one solved time as the toolkit gave them (CMH, m).
struct Reported {
    std::vector<double> demand, head, flow;
    std::vector<int> open;
    std::vector<double> setting; // internal form, as the file keeps it
};

// Has to be called while the run stands at a solved time, since the toolkit hands out the values
// of the current solution. Toolkit indices start at 1 and the vectors at 0, so node i ends up in
// element i - 1.
Reported report(const EpsRun& run)
{
    Reported r;
    int nodes = 0;
    EN_getcount(run, EN_NODECOUNT, &nodes);
    for (int i = 1; i <= nodes; ++i) {
        double value = 0;
        EN_getnodevalue(run, i, EN_DEMAND, &value);
        r.demand.push_back(value);
        EN_getnodevalue(run, i, EN_HEAD, &value);
        r.head.push_back(value);
    }
    for (int k = 1; k <= run.links; ++k) {
        double value = 0;
        EN_getlinkvalue(run, k, EN_FLOW, &value);
        r.flow.push_back(value);
        EN_getlinkvalue(run, k, EN_STATUS, &value);
        r.open.push_back(static_cast<int>(value));
        // Taken straight from the project's own array, which shares the toolkit's 1-based index.
        // EN_SETTING would give it in user units, which the file doesn't hold.
        r.setting.push_back(run.handle->hydraulics.linkSetting[k]);
    }
    return r;
}

TEST(HydraulicsFileOfARun, HoldsEveryStepAsReported)
{
    EpsRun run("eps_controls.inp");
    std::vector<Reported> reported;
    // The callback collects one report per solved time, so reported[r], steps[r] and record r of
    // the file describe the same moment.
    const auto steps = run.run(EN_SAVE, [&](const Solved&) { reported.push_back(report(run)); });

    zarvo::test::TemporaryDirectory directory;
    const auto copy = directory.file("run.hyd");
    ASSERT_EQ(EN_savehydfile(run, copy.c_str()), 0);
    EXPECT_EQ(zarvo::test::readTextFile(copy), zarvo::test::readTextFile(run.handle->outputFiles.hydFileName));

    const HydFileContents file = readHydFile(copy);
    const int nodes = 5;
    const int links = 5;
    const std::size_t records = steps.size();
    // The header takes 32 bytes. Each record has two 4-byte times, two floats per node and three
    // 4-byte values per link, here 8 + 40 + 60 = 108 bytes, and one end byte closes the file.
    EXPECT_EQ(file.size, 32 + records * (8 + 8 * nodes + 12 * links) + 1);
    EXPECT_EQ(file.header, (std::array<std::int32_t, 8>{516114521, 201, nodes, links, 2, 1, 0, 86400}));
    EXPECT_EQ(file.endMark, 26);
    // Stops the test here if the count is off, because the loop below indexes the records by step.
    ASSERT_EQ(file.records.size(), records);
    for (std::size_t r = 0; r < records; ++r) {
        SCOPED_TRACE(steps[r].time);
        const HydRecord& record = file.records[r];
        EXPECT_EQ(record.time, steps[r].time);
        EXPECT_EQ(record.nextStep, steps[r].step);
        for (int i = 0; i < nodes; ++i) {
            // The file keeps 4-byte floats, so exact equality can't be asked for. The 1 + |value|
            // makes the tolerance absolute near zero and relative for large values: a demand of
            // 100 may differ by 0.0101.
            EXPECT_NEAR(record.demand[i] * cmhPerCfs, reported[r].demand[i], 1e-4 * (1 + std::fabs(reported[r].demand[i])));
            EXPECT_NEAR(record.head[i] * metresPerFoot, reported[r].head[i], 1e-5 * (1 + std::fabs(reported[r].head[i])));
        }
        for (int k = 0; k < links; ++k) {
            EXPECT_NEAR(record.flow[k] * cmhPerCfs, reported[r].flow[k], 1e-4 * (1 + std::fabs(reported[r].flow[k])));
            // The file stores a status code with several values, the toolkit only open or closed.
            // Codes from 3 up count as open.
            EXPECT_EQ(record.status[k] >= 3, reported[r].open[k] == 1);
            // Narrowed to the file's own width first, so that only rounding within a float is left
            // to compare.
            EXPECT_FLOAT_EQ(record.setting[k], static_cast<float>(reported[r].setting[k]));
        }
    }
}

TEST(HydraulicsFileOfARun, CanBeUsedByTheSameNetworkOnly)
{
    EpsRun run("eps_controls.inp");
    EXPECT_EQ(EN_savehydfile(run, "unused.hyd"), 104); // nothing saved yet
    run.run(EN_SAVE);
    zarvo::test::TemporaryDirectory directory;
    const auto copy = directory.file("run.hyd");
    ASSERT_EQ(EN_savehydfile(run, copy.c_str()), 0);

    EpsRun same("eps_controls.inp");
    EXPECT_EQ(EN_usehydfile(same, copy.c_str()), 0);
    // Opening the solver is refused once a hydraulics file is in use.
    EXPECT_EQ(EN_openH(same), 107); // the file replaces solving

    EpsRun other("4tanks.inp");
    // The file is tied to the size of the network that wrote it, and a different network gets an
    // error instead of wrong results.
    EXPECT_EQ(EN_usehydfile(other, copy.c_str()), 306);
}

// Lives outside the test because the callback is a plain function that receives nothing but the
// line, so it has no other place to put the text. Each line is copied into a string.
std::vector<std::string> progressLines;
void collectProgress(char* line) { progressLines.emplace_back(line); }

TEST(HydraulicsFileOfARun, SolveHSavesTheSameRunAsStepping)
{
    EpsRun stepped("eps_controls.inp");
    const auto steps = stepped.run(EN_SAVE);
    EpsRun whole("eps_controls.inp");
    // The list outlives a single test, so old lines have to go before the count below means
    // anything.
    progressLines.clear();
    whole.handle->progressCallback = collectProgress;
    ASSERT_EQ(EN_solveH(whole), 0);
    EXPECT_EQ(whole.handle->outputFiles.savedHydraulics, 1);
    EXPECT_EQ(whole.handle->hydraulics.openHydraulics, 0);
    // Compared byte for byte: solving in one call and stepping by hand must write the same
    // records.
    EXPECT_EQ(zarvo::test::readTextFile(whole.handle->outputFiles.hydFileName),
        zarvo::test::readTextFile(stepped.handle->outputFiles.hydFileName));
    // One line per solved time, so the second belongs to hour 1. The blanks at its end are part of
    // the text and have to match.
    ASSERT_EQ(progressLines.size(), steps.size());
    EXPECT_EQ(progressLines[1], "    Computing hydraulics at hour 1:00:00          ");

    // The run can take its own saved file as input, and from then on it refuses to solve again.
    EXPECT_EQ(EN_usehydfile(whole, whole.handle->outputFiles.hydFileName), 0);
    EXPECT_EQ(EN_solveH(whole), 107);
}

TEST(HydraulicsFileOfARun, NotSavedWithoutTheSaveFlag)
{
    EpsRun run("eps_controls.inp");
    run.run(EN_NOSAVE);
    EXPECT_EQ(run.handle->outputFiles.savedHydraulics, 0);
    EXPECT_EQ(EN_savehydfile(run, "unused.hyd"), 104);
}

// Node and link results as the toolkit gave them at one report time, in
// the output file's order of blocks.
struct PeriodReported {
    std::array<std::vector<double>, 3> node; // demand, head, pressure
    std::array<std::vector<double>, 6> link; // flow, velocity, head loss,
                                             // quality, status, setting
};

PeriodReported reportPeriod(const EpsRun& run)
{
    PeriodReported r;
    int nodes = 0;
    EN_getcount(run, EN_NODECOUNT, &nodes);
    // The order has to follow the node blocks of PeriodReported, since j picks both the code and
    // the block.
    const int nodeCodes[] = {EN_DEMAND, EN_HEAD, EN_PRESSURE};
    for (int j = 0; j < 3; ++j) {
        for (int i = 1; i <= nodes; ++i) {
            double value = 0;
            EN_getnodevalue(run, i, nodeCodes[j], &value);
            r.node[j].push_back(value);
        }
    }
    for (int k = 1; k <= run.links; ++k) {
        double value = 0;
        int type = 0;
        EN_getlinktype(run, k, &type);
        for (int code : {EN_FLOW, EN_VELOCITY}) {
            EN_getlinkvalue(run, k, code, &value);
            // Works because the two codes are consecutive: flow lands in block 0 and velocity in
            // block 1.
            r.link[code - EN_FLOW].push_back(value);
        }
        // Pipes report their loss per 1000 length units.
        EN_getlinkvalue(run, k, EN_HEADLOSS, &value);
        double length = 0;
        EN_getlinkvalue(run, k, EN_LENGTH, &length);
        // A loss of 0.5 m over a pipe of 250 m is stored as 0.5 x 1000 / 250 = 2. Other link types
        // keep their plain loss, as a length means nothing for them.
        r.link[2].push_back(type == EN_PIPE ? value * 1000 / length : value);
        // The run has no quality analysis, so this block is zero. It still has to be filled to
        // keep status and setting in their places.
        r.link[3].push_back(0);
        EN_getlinkvalue(run, k, EN_STATUS, &value);
        r.link[4].push_back(value);
        EN_getlinkvalue(run, k, EN_SETTING, &value);
        r.link[5].push_back(value);
    }
    return r;
}

TEST(OutputFileOfARun, PeriodsHoldWhatTheToolkitReportedAtEachReportTime)
{
    EpsRun run("eps_controls.inp");
    std::vector<PeriodReported> reported;
    const auto steps = run.run(EN_SAVE, [&](const Solved& s) {
        // The solver also stops between report times, for instance when a tank level switches the
        // pump. The output file has only the full hours, so other times are left out.
        if (s.time % 3600 == 0) reported.push_back(reportPeriod(run));
    });
    EXPECT_EQ(EN_report(run), 106); // no output file yet
    // Builds the output file from the saved hydraulics, which is why the run above uses EN_SAVE.
    ASSERT_EQ(EN_saveH(run), 0);

    const OutFileContents out = readOutFile(run.handle->outputFiles.outFileName);
    const int n = 5, l = 5, t = 2, p = 1, periods = 25;
    // The one-day run reports hours 0 to 24, which makes 25 periods. Each takes 16 bytes per node
    // and 32 per link, so the size is 1400 + 25 x 240 = 7400 bytes.
    EXPECT_EQ(out.size, 916u + 36 * n + 52 * l + 8 * t + 28 * p + periods * (16 * n + 32 * l));
    EXPECT_EQ(out.prologue[7], EN_NONE);
    EXPECT_EQ(out.prologue[9], EN_CMH);
    EXPECT_EQ(out.prologue[10], EN_METERS);
    EXPECT_EQ(out.titles[0], "Pump filling a tank, switched by its level; a branch closed by the clock");
    EXPECT_EQ(out.nodeIds, (std::vector<std::string>{"J1", "J2", "J3", "R1", "T1"}));
    EXPECT_EQ(out.periodCount, periods);
    EXPECT_EQ(out.warningFlag, 0);
    ASSERT_EQ(out.periods.size(), reported.size());
    for (std::size_t period = 0; period < reported.size(); ++period) {
        SCOPED_TRACE(period);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(out.periods[period].node[j][i], reported[period].node[j][i],
                    1e-5 * (1 + std::fabs(reported[period].node[j][i]))) << "node block " << j;
        for (int j = 0; j < 6; ++j) {
            for (int k = 0; k < l; ++k) {
                double value = out.periods[period].link[j][k];
                // Block 4 is the status, which the file keeps as a code, with 3 and up meaning
                // open. It is reduced to the toolkit's 1 or 0 before the comparison.
                if (j == 4) value = value >= 3 ? 1 : 0; // open or closed
                EXPECT_NEAR(value, reported[period].link[j][k], 1e-4 * (1 + std::fabs(reported[period].link[j][k])))
                    << "link block " << j << " link " << k + 1;
            }
        }
    }

    // The pump ran for the hours the run had it open.
    double hoursOn = 0;
    // Link indices start at 1 and the status list at 0, hence the - 1. Dividing by 3600.0 keeps
    // the fractions of hours from steps cut short by a control.
    for (const Solved& s : steps)
        if (s.status[run.link("PU1") - 1]) hoursOn += s.step / 3600.0;
    ASSERT_EQ(out.pumps.size(), 1u);
    EXPECT_EQ(out.pumps[0].link, run.link("PU1"));
    // The first pump value is the share of time on line in percent: 12 of 24 hours would give 50.
    EXPECT_NEAR(out.pumps[0].values[0], 100 * hoursOn / 24, 1e-3);
    EXPECT_EQ(EN_report(run), 0);
}

TEST(OutputFileOfARun, SinglePeriodRunHasOneRecordAndOnePeriod)
{
    EpsRun run("eps_controls.inp");
    // Has to come before solving. With no duration only time zero is solved, so the single record
    // has no next step, yet the output file still holds one full period.
    ASSERT_EQ(EN_settimeparam(run, EN_DURATION, 0), 0);
    ASSERT_EQ(EN_solveH(run), 0);
    const HydFileContents hyd = readHydFile(run.handle->outputFiles.hydFileName);
    ASSERT_EQ(hyd.records.size(), 1u);
    EXPECT_EQ(hyd.records[0].nextStep, 0);
    EXPECT_EQ(hyd.endMark, 26);
    ASSERT_EQ(EN_saveH(run), 0);
    const OutFileContents out = readOutFile(run.handle->outputFiles.outFileName);
    EXPECT_EQ(out.periods.size(), 1u);
    EXPECT_EQ(out.periodCount, 1);
    EXPECT_FLOAT_EQ(out.pumps[0].values[0], 100); // its one hour on line
}

} // namespace
