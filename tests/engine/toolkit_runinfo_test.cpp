// Run statistics, the next-event forecast and the choice of hydraulics file
// through the toolkit. The hydraulic state is set by hand as a solved step
// would leave it.

#include "toolkit_project.h"

#include "engine/project.h"
#include "test_support.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace {

// A tank feeding a junction through one pipe, in litres per second, while the hydraulic state is
// held in feet and cubic feet per second. Tests write that state directly and read it back through
// the toolkit, so both unit systems meet here.
class RunInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EN_init(project, "", "", EN_LPS, EN_HW), 0);
        project.addNode("J1", EN_JUNCTION);
        tank = project.addNode("T", EN_TANK);
        pipe = project.addLink("P", EN_PIPE, "T", "J1");
    }

    zarvo::engine::HydraulicState& state() { return project.handle->hydraulics; }

    ToolkitProject project;
    int tank = 0;
    int pipe = 0;
};

TEST_F(RunInfo, StatisticsInUserUnits)
{
    state().iterations = 7;
    state().maxHeadError = 0.5;    // ft
    state().maxFlowChange = 0.01;  // cfs
    state().leakageLoss = 2.5;
    // Head error and flow change are converted from feet and cfs, giving 0.1524 m and about 0.283
    // L/s; iterations and leakage loss come back as stored.
    const std::pair<int, double> expected[] = {
        {EN_ITERATIONS, 7},
        {EN_MAXHEADERROR, 0.5 * 0.3048},
        {EN_MAXFLOWCHANGE, 0.01 * 28.316846592},
        {EN_LEAKAGELOSS, 2.5},
    };
    for (const auto& [code, value] : expected) {
        double result = -1;
        ASSERT_EQ(EN_getstatistic(project, code, &result), 0) << code;
        EXPECT_NEAR(result, value, 1e-9) << code;
    }
    double result = -1;
    EXPECT_EQ(EN_getstatistic(project, 8, &result), 251);
    // An unknown code also overwrites the result: it was -1 before the call.
    EXPECT_EQ(result, 0);
}

TEST_F(RunInfo, NextEventIsTheEarliestOfTankControlAndStep)
{
    // A 10 m wide tank, 5 m from full, filling at 0.2 m3/s.
    ASSERT_EQ(EN_settankdata(project, tank, 0, 5, 0, 10, 10, 0, ""), 0);
    // The only tank, so its record is number 1, while its node index is held in tank.
    zarvo::engine::TankRecord& record = project.handle->network.tanks[1];
    // No hydraulic run has been initialized, so the test itself puts the tank at its starting
    // level; volume and head must agree.
    record.volume = record.initialVolume;
    state().nodeHead[tank] = record.initialHead;
    // Net inflow in cfs: 0.2 m3/s is about 7.06 cfs. A positive demand at a tank means it is
    // filling.
    state().nodeDemand[tank] = 0.2 / 0.028316846592;
    ASSERT_EQ(EN_settimeparam(project, EN_HYDSTEP, 3600), 0);
    // Area 25 pi m2 times 5 m is about 392.7 m3, which at 0.2 m3/s takes 1963 s, well inside the
    // 3600 s step.
    const long fillSeconds = std::lround(5 * std::numbers::pi * 25 / 0.2);

    int type = -1;
    long duration = -1;
    int element = -1;
    EXPECT_EQ(EN_timetonextevent(project, &type, &duration, &element), 0);
    EXPECT_EQ(type, EN_STEP_TANKEVENT);
    EXPECT_EQ(duration, fillSeconds);
    // What element holds depends on the type: a node index for a tank event, a control index for a
    // control event, and 0 for a plain step.
    EXPECT_EQ(element, tank);

    // A timer closing the open pipe sooner wins.
    int control = 0;
    ASSERT_EQ(EN_addcontrol(project, EN_TIMER, pipe, 0, 0, 600, &control), 0);
    // The pipe has to be open, since a control that would change nothing does not limit the step.
    state().linkStatus[pipe] = 3;
    EXPECT_EQ(EN_timetonextevent(project, &type, &duration, &element), 0);
    EXPECT_EQ(type, EN_STEP_CONTROLEVENT);
    EXPECT_EQ(duration, 600);
    EXPECT_EQ(element, control);

    // Nothing before the end of the step.
    state().nodeDemand[tank] = 0;
    // With no tank flow and the timer disabled, neither earlier event remains and the full
    // hydraulic step is returned.
    ASSERT_EQ(EN_setcontrolenabled(project, control, 0), 0);
    EXPECT_EQ(EN_timetonextevent(project, &type, &duration, &element), 0);
    EXPECT_EQ(type, EN_STEP_HYD);
    EXPECT_EQ(duration, 3600);
    EXPECT_EQ(element, 0);
}

// Writes just eight 32-bit integers in the machine's own byte order, with no results after them.
// The node and link counts are the third and fourth, and the tests vary these to make a file fit
// the project or not.
void writeHeader(const std::filesystem::path& path, std::int32_t nodes, std::int32_t links)
{
    const std::int32_t header[] = {516114521, 201, nodes, links, 1, 0, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
}

TEST_F(RunInfo, UsingAHydraulicsFile)
{
    zarvo::test::TemporaryDirectory directory;
    const std::string matching = directory.file("matching.hyd").string();
    const std::string other = directory.file("other.hyd").string();
    writeHeader(matching, 2, 1);
    // One node more than the project's two, which is enough for the file to be refused with 306.
    writeHeader(other, 3, 1);

    EXPECT_EQ(EN_savehydfile(project, directory.file("copy.hyd").c_str()), 104); // nothing saved yet
    ASSERT_EQ(EN_usehydfile(project, other.c_str()), 306);
    // A refused file must leave the project as it was: scratch mode, no saved hydraulics and no
    // file name.
    EXPECT_EQ(project.handle->outputFiles.hydFileMode, zarvo::engine::FileMode::Scratch);
    EXPECT_EQ(project.handle->outputFiles.savedHydraulics, 0);
    EXPECT_STREQ(project.handle->outputFiles.hydFileName, "");

    ASSERT_EQ(EN_usehydfile(project, matching.c_str()), 0);
    EXPECT_EQ(project.handle->outputFiles.savedHydraulics, 1);

    // The saved file can be copied as it is.
    const std::string copy = directory.file("copy.hyd").string();
    ASSERT_EQ(EN_savehydfile(project, copy.c_str()), 0);
    EXPECT_EQ(zarvo::test::readTextFile(copy), zarvo::test::readTextFile(matching));
    // The directory "none" does not exist, so the copy cannot be created.
    EXPECT_EQ(EN_savehydfile(project, directory.file("none/copy.hyd").c_str()), 305);

    // Sets the flag by hand to stand for an open hydraulic solver, during which changing the file
    // is refused with 108. It is cleared again before the project is deleted.
    state().openHydraulics = 1;
    EXPECT_EQ(EN_usehydfile(project, matching.c_str()), 108);
    state().openHydraulics = 0;
    // Created but never initialized or opened, so there is no network to compare the header with.
    ToolkitProject empty;
    EXPECT_EQ(EN_usehydfile(empty, matching.c_str()), 102);
}

} // namespace
