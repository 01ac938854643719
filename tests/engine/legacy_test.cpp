/*
 * Drives the EN functions, which work on one default project, and compares them with the EN_
 * functions, which take a project of their own. The comparing tests open report.inp on both sides
 * with separate report files, then match counts, values, saved hydraulics and whole reports.
 * Legacy values are floats, so the toolkit's doubles are narrowed before they are compared. The
 * remaining tests cover rollback, argument checks, error texts and the life of the scratch files.
 * The default project outlives a single call, so each test must leave it closed for the next.
 */
#include "report_tables.h"
#include "toolkit_project.h"

#include "test_support.h"

#include "engine/epanet2.h"
#include "engine/legacy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returns a string by value: c_str() on the result is good only until the end of the calling
// expression, so a pointer that is needed longer requires a named string.
std::string fixture(const char* name)
{
    return (std::filesystem::path(ZARVO_TEST_DATA_DIR) / name).string();
}

// The default project's three scratch files.
std::vector<std::string> scratchFiles()
{
    const EN_Project project = zarvo::engine::defaultproject();
    // The names are copied, so a test can still look for the old files after the project was
    // reopened or closed.
    return {project->hydScratchName, project->outScratchName, project->statsScratchName};
}

bool anyExists(const std::vector<std::string>& files)
{
    return std::any_of(files.begin(), files.end(), [](const std::string& name) {
        // An empty name counts as no file.
        return !name.empty() && std::filesystem::exists(name);
    });
}

// The legacy client of each test opens the default project and closes it at
// the end, whatever happened in between.
class LegacyClient : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has left the test body, and before directory_ is destroyed,
    // so the project is closed while its directory still exists.
    void TearDown() override { ENclose(); }

    // Must stay ahead of report_, whose initializer uses it; members are initialized in the order
    // of declaration.
    zarvo::test::TemporaryDirectory directory_;
    std::string report_ = directory_.file("legacy.rpt").string();
};

TEST_F(LegacyClient, ReadsTheSameNetworkAsTheToolkitInFloats)
{
    ASSERT_EQ(ENopen(fixture("report.inp").c_str(), report_.c_str(), ""), 0);
    ToolkitProject toolkit;
    ASSERT_EQ(EN_open(toolkit, fixture("report.inp").c_str(), directory_.file("toolkit.rpt").c_str(), ""), 0);

    for (const int object : {EN_NODECOUNT, EN_TANKCOUNT, EN_LINKCOUNT, EN_PATCOUNT, EN_CURVECOUNT}) {
        // The start values differ, so two calls that write nothing cannot pass as equal.
        int legacy = -1;
        int expected = -2;
        EXPECT_EQ(ENgetcount(object, &legacy), 0);
        EN_getcount(toolkit, object, &expected);
        EXPECT_EQ(legacy, expected) << object;
    }
    int nodes = 0;
    int links = 0;
    ENgetcount(EN_NODECOUNT, &nodes);
    ENgetcount(EN_LINKCOUNT, &links);
    // The loops below and the read of elevations[6] rely on this count, hence ASSERT.
    ASSERT_EQ(nodes, 7);
    ASSERT_EQ(links, 6);
    for (int i = 1; i <= nodes; ++i) {
        int legacyType = -1;
        int type = -2;
        ENgetnodetype(i, &legacyType);
        EN_getnodetype(toolkit, i, &type);
        EXPECT_EQ(legacyType, type);
        for (const int code : {EN_ELEVATION, EN_BASEDEMAND, EN_INITVOLUME, EN_MIXMODEL}) {
            float value = -1.0f;
            double expected = 0.0;
            const int error = ENgetnodevalue(i, code, &value);
            // The error codes are compared with each other, not with 0: a value refused by one
            // side must be refused by the other with the same code.
            EXPECT_EQ(error, EN_getnodevalue(toolkit, i, code, &expected));
            // Exact equality is intended: the legacy value must be the toolkit's double narrowed
            // once, with no tolerance.
            EXPECT_EQ(value, static_cast<float>(expected)) << i << " " << code;
        }
    }
    for (int k = 1; k <= links; ++k) {
        int from = 0, to = 0, expectedFrom = -1, expectedTo = -1;
        ENgetlinknodes(k, &from, &to);
        EN_getlinknodes(toolkit, k, &expectedFrom, &expectedTo);
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(expectedFrom, expectedTo));
        for (const int code : {EN_DIAMETER, EN_LENGTH, EN_ROUGHNESS}) {
            float value = -1.0f;
            double expected = 0.0;
            ENgetlinkvalue(k, code, &value);
            EN_getlinkvalue(toolkit, k, code, &expected);
            EXPECT_EQ(value, static_cast<float>(expected)) << k << " " << code;
        }
    }
    // The array counts from 0 and the nodes from 1, so elevations[6] belongs to node 7, which is
    // T1.
    std::vector<float> elevations(static_cast<std::size_t>(nodes));
    ASSERT_EQ(ENgetnodevalues(EN_ELEVATION, elevations.data()), 0);
    EXPECT_EQ(elevations[0], 10.0f);
    EXPECT_EQ(elevations[6], 40.0f);

    int index = 0;
    char id[EN_MAXID + 1] = {};
    EXPECT_EQ(ENgetnodeindex("T1", &index), 0);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(ENgetlinkid(5, id), 0);
    EXPECT_STREQ(id, "PU1");
    int units = -1;
    EXPECT_EQ(ENgetflowunits(&units), 0);
    EXPECT_EQ(units, EN_LPS);
    long step = 0;
    EXPECT_EQ(ENgettimeparam(EN_QUALSTEP, &step), 0);
    EXPECT_EQ(step, 300);
}

TEST_F(LegacyClient, SolvesAndKeepsHydraulicsLikeTheToolkit)
{
    const std::string network = fixture("report.inp");
    ASSERT_EQ(ENopen(network.c_str(), report_.c_str(), ""), 0);
    EXPECT_EQ(ENsolveH(), 0);
    const std::string legacyFile = directory_.file("legacy.hyd").string();
    // There are no hydraulics to save before ENsolveH has run.
    ASSERT_EQ(ENsavehydfile(legacyFile.c_str()), 0);

    ToolkitProject toolkit;
    ASSERT_EQ(EN_open(toolkit, network.c_str(), directory_.file("toolkit.rpt").c_str(), ""), 0);
    EXPECT_EQ(EN_solveH(toolkit), 0);
    const std::string toolkitFile = directory_.file("toolkit.hyd").string();
    ASSERT_EQ(EN_savehydfile(toolkit, toolkitFile.c_str()), 0);

    const std::string saved = zarvo::test::readTextFile(legacyFile);
    // Two empty files would be equal as well, so the size is checked first.
    EXPECT_GT(saved.size(), 32u);
    EXPECT_EQ(saved, zarvo::test::readTextFile(toolkitFile));
    for (int i = 1; i <= 7; ++i) {
        for (const int code : {EN_HEAD, EN_PRESSURE, EN_DEMAND}) {
            float value = 0.0f;
            double expected = 1.0;
            ENgetnodevalue(i, code, &value);
            EN_getnodevalue(toolkit, i, code, &expected);
            EXPECT_EQ(value, static_cast<float>(expected)) << i << " " << code;
        }
    }
    char text[EN_MAXMSG + 1] = {};
    // The parent directory does not exist, so the file cannot be created.
    EXPECT_EQ(ENsavehydfile(directory_.file("no/such/dir.hyd").c_str()), 305);
    ENgeterror(305, text, EN_MAXMSG);
    EXPECT_STREQ(text, "Error 305: cannot open hydraulics file");
}

TEST_F(LegacyClient, WholeRunReportsAsTheToolkitAndLeavesNoScratchFiles)
{
    const std::string network = fixture("report.inp");
    // ENepanet opens, solves and reports by itself, so no ENopen comes before it.
    ASSERT_EQ(ENepanet(network.c_str(), report_.c_str(), "", nullptr), 0);
    // Checked before TearDown closes the project, so it is the run itself that must have removed
    // the files.
    EXPECT_FALSE(anyExists(scratchFiles()));
    ToolkitProject toolkit;
    const std::string toolkitReport = directory_.file("toolkit.rpt").string();
    ASSERT_EQ(EN_runproject(toolkit, network.c_str(), toolkitReport.c_str(), "", nullptr), 0);
    const std::string legacy = zarvo::test::readTextFile(report_);
    // The two runs happen at different moments, so dates are taken out of both reports.
    EXPECT_EQ(withoutDates(legacy), withoutDates(zarvo::test::readTextFile(toolkitReport)));
    EXPECT_NE(legacy.find("Link Results at 6:00:00 hrs:"), std::string::npos);
}

TEST_F(LegacyClient, ValuesArriveAsTheNearestFloat)
{
    const std::string input = directory_.file("one.inp").string();
    zarvo::test::writeTextFile(input,
        "[OPTIONS]\n UNITS LPS\n[JUNCTIONS]\n J 100.1 0.3\n[RESERVOIRS]\n R 120\n[PIPES]\n P R J 100 100 100\n");
    ASSERT_EQ(ENopen(input.c_str(), report_.c_str(), ""), 0);
    float elevation = 0.0f;
    float demand = 0.0f;
    ASSERT_EQ(ENgetnodevalue(1, EN_ELEVATION, &elevation), 0);
    ASSERT_EQ(ENgetbasedemand(1, 1, &demand), 0);
    // Compared with the float literal, not within a tolerance: any rounding in unit conversion
    // must be small enough to vanish when the double is narrowed.
    EXPECT_EQ(elevation, 100.1f);
    EXPECT_EQ(demand, 0.3f);
    // Starts at a value other than 0, so the check below proves that the failing call overwrote
    // it. The network has two nodes, and 9 is none of them.
    float value = 5.0f;
    EXPECT_EQ(ENgetnodevalue(9, EN_ELEVATION, &value), 203);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(LegacyClient, BatchSettingRollsBackToTheOldValues)
{
    ASSERT_EQ(ENopen(fixture("report.inp").c_str(), report_.c_str(), ""), 0);
    // A negative length is refused: the links before it get their old
    // lengths back.
    const std::vector<float> diameters = {100, 100, 100, 100, 100, 100};
    std::vector<float> lengths = {1, 2, 3, 4, 0, 0};
    int failed = -1;
    // One value is read for each of the six links. On success the failed index is set to 0, on
    // refusal to the number of the link, counted from 1.
    EXPECT_EQ(ENsetlinkvalues(EN_DIAMETER, diameters.data(), &failed), 0);
    EXPECT_EQ(failed, 0);
    // Element 2 belongs to link 3, so links 1 and 2 come before the refusal and must return from 1
    // and 2 to 800 and 600.
    lengths[2] = -3.0f;
    EXPECT_NE(ENsetlinkvalues(EN_LENGTH, lengths.data(), &failed), 0);
    EXPECT_EQ(failed, 3);
    std::vector<float> after(6);
    ASSERT_EQ(ENgetlinkvalues(EN_LENGTH, after.data()), 0);
    EXPECT_EQ(after[0], 800.0f);
    EXPECT_EQ(after[1], 600.0f);
    // The rollback undoes the refused call alone; the diameters set by the earlier call stay.
    ASSERT_EQ(ENgetlinkvalues(EN_DIAMETER, after.data()), 0);
    EXPECT_EQ(after[3], 100.0f);
}

TEST_F(LegacyClient, PatternAndCurveArraysAreChecked)
{
    float x = 0;
    char id[EN_MAXID + 1] = {};
    int count = 0;
    // No network is open at this point, and the call must still answer with an error.
    EXPECT_EQ(ENgetcurve(0, id, &count, &x, &x), 206);

    ASSERT_EQ(ENopen(fixture("report.inp").c_str(), report_.c_str(), ""), 0);
    // A null array gives the code of the object, 205 for a pattern and 206 for a curve, while a
    // length below 1 gives 202.
    EXPECT_EQ(ENsetpattern(1, nullptr, 3), 205);
    const float one = 1.0f;
    EXPECT_EQ(ENsetpattern(1, &one, -5), 202) << "a negative length sizes no buffer";
    EXPECT_EQ(ENsetpattern(1, &one, 0), 202);
    EXPECT_EQ(ENsetcurve(1, nullptr, &x, 1), 206);
    const float xs[] = {10.0f, 20.0f, 30.0f};
    const float ys[] = {50.0f, 45.0f, 35.0f};
    EXPECT_EQ(ENsetcurve(1, xs, ys, 0), 202);
    EXPECT_EQ(ENsetcurve(1, xs, ys, -3), 202);
    ASSERT_EQ(ENsetcurve(1, xs, ys, 3), 0);
    // ENgetcurve takes no buffer size, so the caller must provide room for all points of the
    // curve, three here.
    float readX[3] = {};
    float readY[3] = {};
    ASSERT_EQ(ENgetcurve(1, id, &count, readX, readY), 0);
    EXPECT_STREQ(id, "C1");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(readY[2], 35.0f);
    EXPECT_EQ(ENgetcurve(2, id, &count, readX, readY), 206);

    int pattern = 0;
    ASSERT_EQ(ENaddpattern("DAY"), 0);
    ASSERT_EQ(ENgetpatternindex("DAY", &pattern), 0);
    const float factors[] = {0.5f, 1.5f};
    ASSERT_EQ(ENsetpattern(pattern, factors, 2), 0);
    float average = 0.0f;
    ASSERT_EQ(ENgetaveragepatternvalue(pattern, &average), 0);
    // (0.5 + 1.5) / 2 = 1.
    EXPECT_EQ(average, 1.0f);
}

TEST_F(LegacyClient, ErrorTextsNeedNoNetwork)
{
    char text[EN_MAXMSG + 1] = {};
    EXPECT_EQ(ENgeterror(303, text, EN_MAXMSG), 0);
    EXPECT_STREQ(text, "Error 303: cannot open report file");
    int version = 0;
    ENgetversion(&version);
    EXPECT_EQ(version, 20306);
}

TEST_F(LegacyClient, ScratchFilesAreMadeAfreshAndRemovedOnClose)
{
    ASSERT_EQ(ENopen(fixture("report.inp").c_str(), report_.c_str(), ""), 0);
    const auto first = scratchFiles();
    for (const std::string& name : first) EXPECT_TRUE(std::filesystem::exists(name)) << name;
    // Opens again without closing first, so this call has to clean up after the earlier one.
    ASSERT_EQ(ENopen(fixture("report.inp").c_str(), report_.c_str(), ""), 0);
    const auto second = scratchFiles();
    for (const std::string& name : second) EXPECT_TRUE(std::filesystem::exists(name)) << name;
    // Together with the check above this shows that the second set has new names: a reused name
    // would have to exist and be gone at once.
    EXPECT_FALSE(anyExists(first));
    EXPECT_EQ(ENclose(), 0);
    EXPECT_FALSE(anyExists(second));
    // Closing what is already closed is no error; TearDown does it once more.
    EXPECT_EQ(ENclose(), 0);
}

} // namespace
