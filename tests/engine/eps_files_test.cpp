// The binary hydraulics file of a whole run, read back with the layout
// reader and compared with what the toolkit reported at each solved time.

#include "eps_run.h"
#include "result_files.h"

#include "engine/project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zarvo::engine::test;

namespace {

constexpr double cmhPerCfs = 101.9406477312; // 3600 x 0.3048^3
constexpr double metresPerFoot = 0.3048;

// Values of one solved time as the toolkit gave them (CMH, m).
struct Reported {
    std::vector<double> demand, head, flow;
    std::vector<int> open;
    std::vector<double> setting; // internal form, as the file keeps it
};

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
        r.setting.push_back(run.handle->hydraulics.linkSetting[k]);
    }
    return r;
}

TEST(HydraulicsFileOfARun, HoldsEveryStepAsReported)
{
    EpsRun run("eps_controls.inp");
    std::vector<Reported> reported;
    const auto steps = run.run(EN_SAVE, [&](const Solved&) { reported.push_back(report(run)); });

    zarvo::test::TemporaryDirectory directory;
    const auto copy = directory.file("run.hyd");
    ASSERT_EQ(EN_savehydfile(run, copy.c_str()), 0);
    EXPECT_EQ(zarvo::test::readTextFile(copy), zarvo::test::readTextFile(run.handle->outputFiles.hydFileName));

    const HydFileContents file = readHydFile(copy);
    const int nodes = 5;
    const int links = 5;
    const std::size_t records = steps.size();
    EXPECT_EQ(file.size, 32 + records * (8 + 8 * nodes + 12 * links) + 1);
    EXPECT_EQ(file.header, (std::array<std::int32_t, 8>{516114521, 201, nodes, links, 2, 1, 0, 86400}));
    EXPECT_EQ(file.endMark, 26);
    ASSERT_EQ(file.records.size(), records);
    for (std::size_t r = 0; r < records; ++r) {
        SCOPED_TRACE(steps[r].time);
        const HydRecord& record = file.records[r];
        EXPECT_EQ(record.time, steps[r].time);
        EXPECT_EQ(record.nextStep, steps[r].step);
        for (int i = 0; i < nodes; ++i) {
            EXPECT_NEAR(record.demand[i] * cmhPerCfs, reported[r].demand[i], 1e-4 * (1 + std::fabs(reported[r].demand[i])));
            EXPECT_NEAR(record.head[i] * metresPerFoot, reported[r].head[i], 1e-5 * (1 + std::fabs(reported[r].head[i])));
        }
        for (int k = 0; k < links; ++k) {
            EXPECT_NEAR(record.flow[k] * cmhPerCfs, reported[r].flow[k], 1e-4 * (1 + std::fabs(reported[r].flow[k])));
            EXPECT_EQ(record.status[k] >= 3, reported[r].open[k] == 1);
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
    EXPECT_EQ(EN_openH(same), 107); // the file replaces solving

    EpsRun other("4tanks.inp");
    EXPECT_EQ(EN_usehydfile(other, copy.c_str()), 306);
}

std::vector<std::string> progressLines;
void collectProgress(char* line) { progressLines.emplace_back(line); }

TEST(HydraulicsFileOfARun, SolveHSavesTheSameRunAsStepping)
{
    EpsRun stepped("eps_controls.inp");
    const auto steps = stepped.run(EN_SAVE);
    EpsRun whole("eps_controls.inp");
    progressLines.clear();
    whole.handle->progressCallback = collectProgress;
    ASSERT_EQ(EN_solveH(whole), 0);
    EXPECT_EQ(whole.handle->outputFiles.savedHydraulics, 1);
    EXPECT_EQ(whole.handle->hydraulics.openHydraulics, 0);
    EXPECT_EQ(zarvo::test::readTextFile(whole.handle->outputFiles.hydFileName),
        zarvo::test::readTextFile(stepped.handle->outputFiles.hydFileName));
    ASSERT_EQ(progressLines.size(), steps.size());
    EXPECT_EQ(progressLines[1], "    Computing hydraulics at hour 1:00:00          ");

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

} // namespace
