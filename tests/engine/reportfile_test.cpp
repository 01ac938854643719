/*
 * Checks the results report that is built from a saved binary output file, and the copying and
 * clearing of the text report file. The first fixture sets heads and flows by hand, saves them
 * through openoutfile and saveoutput, and then has writeresults or writereport read them back. The
 * expected rows can therefore be worked out on paper, without running the solver. The second
 * fixture needs no network, just an open stream and the name it was opened under, which must refer
 * to the same file.
 */
#include "read_network.h"
#include "test_support.h"

#include "engine/lookup.h"
#include "engine/output.h"
#include "engine/reportfile.h"
#include "engine/reportline.h"
#include "engine/idtext.h"
#include "engine_test_files.h"
#include "us_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace zarvo::engine;

namespace {

using Lines = std::vector<std::string>;

// Litres per second in one cubic foot per second. The hydraulic state holds flows in cubic feet
// per second, so 4 L/s is stored as 4 / 28.3168 = 0.1413 and printed again as 4.00.
constexpr double lpsPerCfs = 28.316846592;

// Matches whole lines, so column widths and padding are tested along with the numbers.
bool contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The report fixture with two reporting periods saved to a real output file
// from hand-set hydraulic states: every node at head 50 m in the first
// period and 70 m in the second, except J4 (the pump outlet) 2 m higher, so
// that pipe P1 (J4 -> J1, 800 m) loses 2.5 m per 1000 m.
class ReportFromOutputFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        read_ = readNetworkFile(fixture("report.inp"));
        ASSERT_EQ(read_->code, 0);
        EngineProject* p = project();
        p->quality.qualityType = QualityType::None;
        p->report.reportOn = 1;
        // Without the quality column a node row ends after the pressure, which the expected rows
        // rely on.
        p->report.fields[Quantity::Quality].enabled = 0;
        strncpyz(p->outputFiles.outFileName, directory_.file("results.out").c_str(), maxFileNameLength);
        ASSERT_EQ(openoutfile(p), 0);
        for (const double head : {50.0, 70.0}) {
            setstate(head);
            ASSERT_EQ(saveoutput(p), 0);
        }
        // Set by hand to match the two passes of the loop above; it has to follow that loop if a
        // head is added.
        p->report.periodCount = 2;
        // Drops what was captured while the input was read, so that the tests see just the lines
        // of the report.
        read_->reportLines.clear();
    }
    void TearDown() override { closeoutfile(project()); }

    // The project stays owned by read_; the pointer must not outlive the fixture.
    EngineProject* project() const { return read_->project.get(); }
    Lines& lines() const { return read_->reportLines; }
    int node(const char* id) const { return findnode(project(), id); }
    int link(const char* id) const { return findlink(project(), id); }

    // Fills the state that the next saveoutput stores. Node and link arrays count from 1, and
    // dividing by ft turns metres into the feet the engine keeps.
    void setstate(double headMetres)
    {
        HydraulicState& hyd = project()->hydraulics;
        for (int i = 1; i <= project()->network.nodeCount; ++i) {
            hyd.nodeHead[i] = headMetres / ft;
            hyd.nodeDemand[i] = 0.0;
        }
        // Has to come after the loop, which would otherwise overwrite J4 with the common head and
        // leave P1 without a head loss.
        hyd.nodeHead[node("J4")] = (headMetres + 2.0) / ft;
        hyd.nodeDemand[node("J1")] = 4.0 / lpsPerCfs;
        for (int k = 1; k <= project()->network.linkCount; ++k) {
            hyd.linkStatus[k] = LinkStatus::Open;
            hyd.linkFlow[k] = 0.0;
        }
        hyd.linkFlow[link("P1")] = 9.0 / lpsPerCfs;
        // The loop has opened the links; the closed pump gives the table a row with the other
        // status word.
        hyd.linkStatus[link("PU1")] = LinkStatus::Closed;
    }

    // Declared before read_, so it is destroyed after it: the project is gone before the directory
    // is removed.
    zarvo::test::TemporaryDirectory directory_;
    std::unique_ptr<ReadNetwork> read_;
};

TEST_F(ReportFromOutputFile, EachPeriodGetsItsTablesAtItsClockTime)
{
    ASSERT_EQ(writeresults(project()), 0);
    EXPECT_TRUE(contains(lines(), "Node Results at 0:00:00 hrs:"));
    EXPECT_TRUE(contains(lines(), "Node Results at 1:00:00 hrs:"));
    EXPECT_TRUE(contains(lines(), "Link Results at 1:00:00 hrs:"));
    // The clock moves on by one hour per period: 0 for the first table, 3600 for the second, 7200
    // once both are done.
    EXPECT_EQ(project()->times.hydraulicTime, 7200);

    // Pressure = head - elevation; at 70 m, J3 (8 m) and J5 (9 m) exceed the
    // pressure limit of 60 and are left out.
    EXPECT_TRUE(contains(lines(), "J1                   4.00     50.00     40.00"));
    // J1 lies at 10 m, so its pressure is exactly 60 here. The limit leaves out values above it,
    // not the limit itself, and the row stays.
    EXPECT_TRUE(contains(lines(), "J1                   4.00     70.00     60.00"));
    EXPECT_TRUE(contains(lines(), "J3                   0.00     50.00     42.00"));
    EXPECT_FALSE(contains(lines(), "J3                   0.00     70.00     62.00"));
    EXPECT_TRUE(contains(lines(), "T1                   0.00     70.00     30.00  Tank"));

    // P1: 9 L/s in a 250 mm pipe is 0.009 / (pi 0.25^2 / 4) = 0.18 m/s.
    EXPECT_TRUE(contains(lines(), "P1                 800.00    250.00      9.00      0.18      2.50      open"));
    // The pump row is found by its ID and compared from column 35 on. The ID takes 15 characters
    // and length and diameter 10 each, so those two columns are left untested.
    const auto pump = std::find_if(lines().begin(), lines().end(),
        [](const std::string& line) { return line.rfind("PU1 ", 0) == 0; });
    // Stops the test when no row was found, since the next line dereferences the iterator.
    ASSERT_NE(pump, lines().end());
    EXPECT_EQ(pump->substr(35), "      0.00      0.00      0.00    closed  Pump");
    // Only the selected links are written.
    EXPECT_EQ(std::count_if(lines().begin(), lines().end(),
                  [](const std::string& line) { return line.rfind("P3 ", 0) == 0; }),
        0);
}

// The first writeresults uses the stream the fixture left open, and the second has to find the
// file by outFileName. Equal lines prove that both ways read the same data.
TEST_F(ReportFromOutputFile, OutputFileIsClosedAfterwardsAndReopenedByName)
{
    ASSERT_EQ(writeresults(project()), 0);
    EXPECT_EQ(project()->outputFiles.outFile, nullptr);
    // A copy is needed, because lines() returns a reference to the vector that is cleared next.
    const Lines first = lines();
    lines().clear();
    ASSERT_EQ(writeresults(project()), 0);
    EXPECT_EQ(lines(), first);

    // The stream is null by now, so the name decides: a name without a file gives code 106.
    strncpyz(project()->outputFiles.outFileName, directory_.file("missing.out").c_str(), maxFileNameLength);
    EXPECT_EQ(writeresults(project()), 106);
}

TEST_F(ReportFromOutputFile, ATruncatedOutputFileIsNotReportedAsComplete)
{
    // Closing first brings buffered data to the disk, so that the cut below is the last change to
    // the file.
    closeoutfile(project());
    // Leaves 40 bytes after outEnergyEnd. One period takes four floats a node and eight a link, so
    // not even the first of the two periods is complete.
    std::filesystem::resize_file(directory_.file("results.out"), project()->outputFiles.outEnergyEnd + 40);
    EXPECT_EQ(writeresults(project()), 106);
}

// Tries the two conditions one at a time: fields enabled but nothing selected, then nodes selected
// but every field off.
TEST_F(ReportFromOutputFile, NothingIsReadWithoutSelectionsOrFields)
{
    ReportSettings& report = project()->report;
    report.nodeSelection = 0;
    report.linkSelection = 0;
    EXPECT_EQ(writeresults(project()), 0);
    report.nodeSelection = 1;
    for (ReportField& field : report.fields) field.enabled = 0;
    EXPECT_EQ(writeresults(project()), 0);
    EXPECT_TRUE(lines().empty());
    // A stream that is still open shows that writeresults returned before it reached the file,
    // since a full run leaves it null.
    EXPECT_NE(project()->outputFiles.outFile, nullptr);
}

// A missing stream and a switched-off report are tried separately. Both count as success with code
// 0, not as errors.
TEST_F(ReportFromOutputFile, WholeReportWithoutAFileOrSwitchWritesNothing)
{
    ReportSettings& report = project()->report;
    report.reportFile = nullptr;
    EXPECT_EQ(writereport(project()), 0);
    EXPECT_TRUE(lines().empty());
    report.reportFile = stdout;
    report.reportOn = 0;
    EXPECT_EQ(writereport(project()), 0);
    EXPECT_TRUE(lines().empty());
}

// A secondary report name makes writereport produce a complete report in that file even with
// reportOn at 0. Afterwards the primary stream, the switch and the page and line counters must be
// as before.
TEST_F(ReportFromOutputFile, SecondReportFileGetsHeadingSummaryAndTables)
{
    ReportSettings& report = project()->report;
    // Without the callback the lines go to the file, where the test reads them back.
    report.reportCallback = nullptr;
    report.reportFile = stdout;
    report.reportOn = 0;
    // Values a fresh report would not have, so that a counter left changed is noticed. The second
    // file must still start at page 1.
    report.pageNumber = 3;
    report.lineNumber = 17;
    const auto path = directory_.file("second.rpt");
    strncpyz(report.secondaryReportName, path.c_str(), maxFileNameLength);
    project()->network.pumps[1].reportedEnergy = {50.0, 75.0, 0.3, 12.5, 20.0, 48.0};

    ASSERT_EQ(writereport(project()), 0);
    const std::string text = zarvo::test::readTextFile(path);
    EXPECT_EQ(text.rfind("  Page 1 ", 0), 0u);
    for (const char* expected : {"Version 2.3.06", "Number of Junctions................ 5", "Energy Usage:",
             "PU1        50.00  75.00", "Node Results at 1:00:00 hrs:", "Link Results at 0:00:00 hrs:"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(report.reportFile, stdout);
    EXPECT_EQ(report.reportOn, 0);
    EXPECT_EQ(report.pageNumber, 3);
    EXPECT_EQ(report.lineNumber, 17);

    // The parent directory does not exist, so the file cannot be created and the code is 303.
    strncpyz(report.secondaryReportName, directory_.file("no/such/dir.rpt").c_str(), maxFileNameLength);
    EXPECT_EQ(writereport(project()), 303);
}

// A report file written line by line, copied and cleared.
class ReportFileOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        strncpyz(project_.report.reportFileName, path_.c_str(), maxFileNameLength);
        project_.report.reportFile = std::fopen(path_.c_str(), "w");
        ASSERT_NE(project_.report.reportFile, nullptr);
        // A line is written as a line break, two spaces and the text. The file therefore starts
        // with a break and ends without one.
        writeline(&project_, "first line");
    }
    void TearDown() override
    {
        // The last test closes the stream itself and sets it to null, which keeps it from being
        // closed twice here.
        if (project_.report.reportFile) std::fclose(project_.report.reportFile);
    }

    std::string text() const
    {
        // The text may still sit in the stream's buffer, and readTextFile opens the file anew and
        // sees just what has reached the disk.
        std::fflush(project_.report.reportFile);
        return zarvo::test::readTextFile(path_);
    }

    zarvo::test::TemporaryDirectory directory_;
    // Initialised from directory_, which must therefore be declared above it.
    std::filesystem::path path_ = directory_.file("primary.rpt");
    EngineProject project_;
};

// The line written after the copy must land directly behind the first one, so copying may not move
// or close the report's own stream.
TEST_F(ReportFileOperations, CopyHoldsTheReportSoFarAndTheReportGoesOn)
{
    const auto copy = directory_.file("copy.rpt");
    ASSERT_EQ(copyreport(&project_, copy.c_str()), 0);
    EXPECT_EQ(zarvo::test::readTextFile(copy), "\n  first line");
    writeline(&project_, "second line");
    EXPECT_EQ(text(), "\n  first line\n  second line");
}

// Opening the report as its own target would empty it before it was read. Both refusals give 303
// and leave the text as it was.
TEST_F(ReportFileOperations, CopyOntoTheReportItselfIsRefusedAndLosesNothing)
{
    EXPECT_EQ(copyreport(&project_, path_.c_str()), 303);
    EXPECT_EQ(copyreport(&project_, directory_.file("no/such/dir.rpt").c_str()), 303);
    EXPECT_EQ(text(), "\n  first line");
}

TEST_F(ReportFileOperations, ClearingLeavesOnlyTheHeading)
{
    ASSERT_EQ(clearreport(&project_), 0);
    const std::string cleared = text();
    // The heading must begin at the very start of the file, with the page count back at 1.
    EXPECT_EQ(cleared.rfind("  Page 1 ", 0), 0u);
    EXPECT_EQ(cleared.find("first line"), std::string::npos);
    EXPECT_NE(cleared.find("Version 2.3.06"), std::string::npos);
}

TEST_F(ReportFileOperations, WithoutAReportFileNothingHappens)
{
    // Closed here because TearDown skips a null stream.
    std::fclose(project_.report.reportFile);
    project_.report.reportFile = nullptr;
    EXPECT_EQ(clearreport(&project_), 0);
    EXPECT_EQ(copyreport(&project_, directory_.file("copy.rpt").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(directory_.file("copy.rpt")));
}

} // namespace
