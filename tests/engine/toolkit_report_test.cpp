/*
 * Exercises the toolkit's reporting calls on a network opened from a fixture file. The fixture
 * opens the project first and then installs a callback that gathers report lines in lines_, so
 * tests can look at output without reading the report file. Tests that need file contents close
 * the project or save the network first and read the text back. Several tests also check that
 * calls made after closing return 102.
 */
#include "toolkit_project.h"

#include "test_support.h"
#include "read_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string fixture(const char* name)
{
    return (std::filesystem::path(ZARVO_TEST_DATA_DIR) / name).string();
}

class ToolkitReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EN_open(project_, fixture("report.inp").c_str(), report_.c_str(), ""), 0);
        // Installed after opening, so the heading and summary written by EN_open go to the report
        // file and not to lines_.
        EN_setreportcallback(project_, collectReportLine);
        EN_setreportcallbackuserdata(project_, &lines_);
    }

    // Declared before the project, so it is destroyed after it: the project is deleted while its
    // report's directory still exists. The initializer of report_ also needs it.
    zarvo::test::TemporaryDirectory directory_;
    std::string report_ = directory_.file("run.rpt").string();
    ToolkitProject project_;
    Lines lines_;
};

TEST_F(ToolkitReport, OpeningWritesTheHeadingAndSummaryToTheReportFile)
{
    EN_setreportcallback(project_, nullptr);
    // The file is read after closing, when the report has been written out in full.
    EN_close(project_);
    const std::string text = zarvo::test::readTextFile(report_);
    EXPECT_EQ(text.rfind("  Page 1 ", 0), 0u);
    EXPECT_NE(text.find("\n  *                          Version 2.3.06                        *"), std::string::npos);
    EXPECT_NE(text.find("\n      Number of Junctions................ 5"), std::string::npos);
}

TEST_F(ToolkitReport, WriteLineReachesTheCallbackOnce)
{
    EXPECT_EQ(EN_writeline(project_, "a line of its own"), 0);
    EXPECT_EQ(lines_, Lines{"a line of its own"});
    EN_close(project_);
    EXPECT_EQ(EN_writeline(project_, "too late"), 102);
}

TEST_F(ToolkitReport, ReportNeedsSavedResults)
{
    EXPECT_EQ(EN_report(project_), 106);
    EXPECT_TRUE(lines_.empty());
    ASSERT_EQ(EN_solveH(project_), 0);
    // Solving alone is not enough: the report is still refused with 106 until EN_saveH has
    // succeeded.
    EXPECT_EQ(EN_report(project_), 106);
    ASSERT_EQ(EN_saveH(project_), 0);
    // Drops whatever the solve and save may have sent to the callback, so the searches below see
    // lines from EN_report.
    lines_.clear();
    EXPECT_EQ(EN_report(project_), 0);
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Node Results at 6:00:00 hrs:"), lines_.end());
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Energy Usage:"), lines_.end());
}

TEST_F(ToolkitReport, StatusLevelIsZeroToTwo)
{
    double level = -1;
    EXPECT_EQ(EN_setstatusreport(project_, 2), 0);
    EN_getoption(project_, EN_STATUS_REPORT, &level);
    EXPECT_EQ(level, 2.0);
    // Both sides of the range are refused with 251, and the level set before stays at 2.
    EXPECT_EQ(EN_setstatusreport(project_, 3), 251);
    EXPECT_EQ(EN_setstatusreport(project_, -1), 251);
    EN_getoption(project_, EN_STATUS_REPORT, &level);
    EXPECT_EQ(level, 2.0);
}

TEST_F(ToolkitReport, SetReportParsesOneReportLine)
{
    EXPECT_EQ(EN_setreport(project_, "NODES J1 J2"), 0);
    EXPECT_EQ(EN_setreport(project_, "Pressure PRECISION 4"), 0);
    EXPECT_EQ(EN_setreport(project_, "NODES NOWHERE"), 250);
    EXPECT_EQ(EN_setreport(project_, "Velocity SOMEHOW 3"), 250);
    EXPECT_EQ(EN_setreport(project_, std::string(1024, 'x').c_str()), 250);
    // 8 characters plus 1015 blanks make 1023, the longest line shown to be accepted; the 1024
    // characters above are refused.
    EXPECT_EQ(EN_setreport(project_, ("NODES J3" + std::string(1015, ' ')).c_str()), 0);
}

TEST_F(ToolkitReport, ResetReportClearsSelectionsAndSettings)
{
    ASSERT_EQ(EN_setreport(project_, "ENERGY YES"), 0);
    ASSERT_EQ(EN_resetreport(project_), 0);
    // Set after the reset, so the saved section must show links selected again while the node
    // selection stays empty.
    ASSERT_EQ(EN_setreport(project_, "LINKS ALL"), 0);
    // The fixture selected P1, P2 and PU1, asked for lengths and limited
    // pressures; the saved [REPORT] section shows the defaults instead.
    const std::string saved = directory_.file("saved.inp").string();
    ASSERT_EQ(EN_saveinpfile(project_, saved.c_str()), 0);
    const std::string text = zarvo::test::readTextFile(saved);
    const auto begin = text.find("[REPORT]");
    // Cuts out the section up to the next bracket, so that names such as P1 elsewhere in the saved
    // network cannot affect the checks. Searching from begin + 1 skips the section's own bracket.
    const std::string report = text.substr(begin, text.find('[', begin + 1) - begin);
    for (const char* line : {" ENERGY              NO\n", " NODES               NONE\n", " LINKS               ALL\n",
             " Length              NO\n", " Pressure            PRECISION 2\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
    // No pressure limit and no single selected link may survive the reset.
    EXPECT_EQ(report.find("BELOW"), std::string::npos) << report;
    EXPECT_EQ(report.find("P1"), std::string::npos) << report;
    EN_close(project_);
    EXPECT_EQ(EN_resetreport(project_), 102);
    EXPECT_EQ(EN_setreport(project_, "NODES ALL"), 102);
}

} // namespace
