/*
 * Checks the report writers line by line against literal expected output. A fixture reads a small
 * network, and each test changes settings or results directly in the project, calls one writer and
 * compares the lines collected by the callback. The exact blanks matter, since column widths are
 * part of what is checked. The paging test instead detaches the callback and reads a real file
 * back, and the last test checks number and date formatting without a project.
 */
#include "decimal_comma_locale.h"
#include "read_network.h"
#include "test_support.h"

#include "engine/balances.h"
#include "engine/reportformat.h"
#include "engine/reportheading.h"
#include "engine/reporttables.h"
#include "engine/idtext.h"
#include "engine_test_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace zarvo::engine;

namespace {

using Lines = std::vector<std::string>;

std::string repeated(char c, int count)
{
    return std::string(static_cast<std::size_t>(count), c);
}

// The report fixture read into internal units; report lines are collected
// through the callback and cleared before each check.
class ReportLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The network is read anew for each test, so settings changed by one test do not reach the
        // next.
        read_ = readNetworkFile(fixture("report.inp"));
        ASSERT_EQ(read_->code, 0);
        // The summary prints this name, so it is set to the bare file name that the expected text
        // contains.
        strncpyz(project()->reader.inputFileName, "report.inp", maxFileNameLength);
        project()->report.reportOn = 1;
        // Lines collected while reading the network would otherwise come before the ones a test
        // compares.
        read_->reportLines.clear();
    }

    EngineProject* project() const { return read_->project.get(); }
    Lines& lines() const { return read_->reportLines; }

    // Results of one period for the fixture's 7 nodes and 6 links, each
    // value naming its element and block so that a misplaced one shows.
    static PeriodResults periodResults(int nodes, int links)
    {
        PeriodResults results;
        for (std::size_t j = 0; j < results.node.size(); ++j) {
            // Elements are numbered from 1, so each block has one extra entry and index 0 stays
            // unused.
            results.node[j].assign(static_cast<std::size_t>(nodes) + 1, 0.0f);
            // Node 3 gets 3.2 in block 2, for example. In the node table the blocks 0 to 3 appear
            // as demand, head, pressure and quality.
            for (int i = 1; i <= nodes; ++i) results.node[j][i] = static_cast<float>(i + j / 10.0);
        }
        // Link values start at zero, and a test fills in the ones it needs.
        for (auto& block : results.link) block.assign(static_cast<std::size_t>(links) + 1, 0.0f);
        return results;
    }

private:
    // Owns the project and the collected lines; project() and lines() hand out access that is
    // valid while the fixture lives.
    std::unique_ptr<ReadNetwork> read_;
};

TEST_F(ReportLines, HeadingBannerCarriesTheVersionAndSkipsTheCallbackForThePageLine)
{
    writelogo(project());
    const std::string stars = repeated('*', 66);
    const Lines expected = {stars,
        "*                           E P A N E T                          *",
        "*                   Hydraulic and Water Quality                  *",
        "*                   Analysis for Pipe Networks                   *",
        "*                          Version 2.3.06                        *", stars, ""};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(project()->report.pageNumber, 1);
    // The page line does not appear among the callback lines, yet the line counter has moved to 2.
    EXPECT_EQ(project()->report.lineNumber, 2);
    // Day, month, day of month, clock and year, then a new line.
    const std::string stamp = project()->report.dateStamp;
    // The length is checked first because the positions below rely on it: in "Www Mmm dd hh:mm:ss
    // yyyy" plus a newline, the colons stand at 13 and 16.
    ASSERT_EQ(stamp.size(), 25u);
    EXPECT_EQ(stamp.back(), '\n');
    EXPECT_EQ(stamp.substr(13, 1) + stamp.substr(16, 1), "::");
}

TEST_F(ReportLines, SummaryListsCountsAndOptionsInUserUnits)
{
    writesummary(project());
    // The counts add up to the 7 nodes and 6 links that other tests pass to periodResults: 5 + 1 +
    // 1 and 4 + 1 + 1.
    const Lines expected = {
        "Report fixture: a reservoir feeds three junctions and a tank",
        "through a pump and a pressure reducing valve",
        " ",
        "    Input Data File ................... report.inp",
        "    Number of Junctions................ 5",
        "    Number of Reservoirs............... 1",
        "    Number of Tanks ................... 1",
        "    Number of Pipes ................... 4",
        "    Number of Pumps ................... 1",
        "    Number of Valves .................. 1",
        "    Headloss Formula .................. Hazen-Williams",
        "    Nodal Demand Model ................ DDA",
        "    Hydraulic Timestep ................ 1.00 hrs",
        "    Hydraulic Accuracy ................ 0.001000",
        "    Headloss Error Limit .............. 0.050000 m",
        "    Status Check Frequency ............ 3",
        "    Maximum Trials Checked ............ 8",
        "    Damping Limit Threshold ........... 0.500000",
        "    Maximum Trials .................... 40",
        "    Quality Analysis .................. Age",
        "    Water Quality Time Step ........... 5.00 min",
        "    Water Quality Tolerance ........... 0.01 hrs",
        "    Specific Gravity .................. 1.00",
        "    Relative Kinematic Viscosity ...... 1.00",
        "    Relative Chemical Diffusivity ..... 1.00",
        "    Demand Multiplier ................. 1.50",
        "    Total Duration .................... 6.00 hrs",
        "    Reporting Criteria:",
        "       All Nodes",
        "       with Pressure below 60.00 METERS",
        "       Selected Links",
        " ",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(ReportLines, SummaryNamesTheQualityAnalysisOfEachKind)
{
    QualityState& quality = project()->quality;
    struct Case {
        int type;
        int duration;
        const char* line;
    };
    // The second case has an age analysis but a duration of zero, and is still reported as "None".
    const Case cases[] = {
        {QualityType::None, 3600, "    Quality Analysis .................. None"},
        {QualityType::Age, 0, "    Quality Analysis .................. None"},
        {QualityType::Chemical, 3600, "    Quality Analysis .................. Chlorine"},
        {QualityType::Trace, 3600, "    Quality Analysis .................. Trace From Node J2"},
    };
    strncpyz(quality.chemName, "Chlorine", maxIdLength);
    // Node 2 is J2, the name expected in the trace case.
    quality.traceNode = 2;
    for (const Case& c : cases) {
        // The writer appends to the collected lines, so without this a line from an earlier case
        // could satisfy the search.
        lines().clear();
        quality.qualityType = c.type;
        project()->times.duration = c.duration;
        writesummary(project());
        EXPECT_NE(std::find(lines().begin(), lines().end(), c.line), lines().end()) << c.line;
        const bool stepLine = std::any_of(lines().begin(), lines().end(),
            [](const std::string& line) { return line.find("Water Quality Time Step") != std::string::npos; });
        // The time step line must appear exactly when an analysis is chosen and the duration is
        // positive, so the zero-duration age case expects none.
        EXPECT_EQ(stepLine, c.type != QualityType::None && c.duration > 0) << c.line;
    }
}

TEST_F(ReportLines, FlowBalanceIsInFlowUnitsAndTheRatioUnscaled)
{
    FlowBalance& balance = project()->hydraulics.flowBalance;
    // Litres in a cubic foot. The balance is held in cubic feet per second, so dividing by this
    // makes 10.0 / 28.316846592 = 0.35315 print as 10.000 L/s.
    const double lpsPerCfs = 28.316846592;
    // Resetting the whole record makes the terms not set below, such as the demand deficit, print
    // as 0.000.
    balance = {};
    balance.totalInflow = 10.0 / lpsPerCfs;
    balance.consumerDemand = 9.0 / lpsPerCfs;
    balance.storageFlow = 1.0 / lpsPerCfs;
    balance.totalOutflow = 10.0 / lpsPerCfs;
    // A ratio has no unit. If it were converted like the flows, it would print as 28.317 instead
    // of 1.000.
    balance.ratio = 1.0;
    writeflowbalance(project());
    // The closing rule carries its own newline inside the string, unlike the opening one.
    const Lines expected = {"Hydraulic Flow Balance (L/s)", "================================",
        "Total Inflow:            10.000", "Consumer Demand:          9.000", "Demand Deficit:           0.000",
        "Emitter Flow:             0.000", "Leakage Flow:             0.000", "Total Outflow:           10.000",
        "Storage Flow:             1.000", "Flow Ratio:               1.000", "================================\n"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(ReportLines, MassBalanceUnitsFollowTheAnalysis)
{
    struct Case {
        int type;
        const char* units;
        const char* heading;
    };
    // The chemical cases cover a unit with leading blanks and capitals, which still gives mg, and
    // one that is neither mg nor ug, which leaves the heading without a unit. For age and trace
    // the unit comes from the analysis: "% from" still gives mg.
    const Case cases[] = {
        {QualityType::Age, "hrs", "Water Quality Mass Balance (hrs)"},
        {QualityType::Trace, "% from", "Water Quality Mass Balance (mg)"},
        {QualityType::Chemical, "  MG/L", "Water Quality Mass Balance (mg)"},
        {QualityType::Chemical, "ug/L", "Water Quality Mass Balance (ug)"},
        {QualityType::Chemical, "ppm", "Water Quality Mass Balance"},
    };
    QualityState& quality = project()->quality;
    // The values are in the order of the printed lines, from initial mass to segment count. Their
    // sizes differ widely to show the exponent form, while the ratio 0.987654 is rounded to five
    // decimals, 0.98765.
    quality.massBalance = {2.5, 1e-3, 123456.0, 0.0, 2.0, 0.987654, 17};
    for (const Case& c : cases) {
        lines().clear();
        quality.qualityType = c.type;
        strncpyz(quality.chemUnits, c.units, maxIdLength);
        writemassbalance(project());
        // Two heading lines and eight body lines. A wrong count stops the test here, before the
        // indexing below.
        ASSERT_EQ(lines().size(), 10u);
        EXPECT_EQ(lines()[0], c.heading);
    }
    // Holds the body of the last case, without its heading and rule. The masses do not change
    // between cases, so one comparison is enough.
    const Lines body(lines().begin() + 2, lines().end());
    const Lines expected = {"Initial Mass:       2.50000e+00", "Mass Inflow:        1.00000e-03",
        "Mass Outflow:       1.23456e+05", "Mass Reacted:       0.00000e+00", "Final Mass:         2.00000e+00",
        "Mass Ratio:         0.98765", "Total Segments:     17", "================================\n"};
    EXPECT_EQ(body, expected);
}

TEST_F(ReportLines, EnergyTableAddsTheDemandChargeOnce)
{
    PumpRecord& pump = project()->network.pumps[1];
    // The order follows the printed columns: usage, efficiency, energy per volume, average power,
    // peak power and cost per day.
    pump.reportedEnergy = {50.0, 75.0, 0.3, 12.5, 20.0, 48.0};
    project()->hydraulics.peakPower = 20.0;
    // The expected totals rest on this rate from the input file: 20 kW of peak power times 10
    // gives a demand charge of 200.00, and with the pump's 48.00 the total is 248.00.
    ASSERT_DOUBLE_EQ(project()->hydraulics.demandCharge, 10.0);
    writeenergy(project());
    const std::string dashes = repeated('-', 64);
    const std::string margin = repeated(' ', 38);
    const Lines expected = {" ", " ", "Energy Usage:", dashes,
        "           Usage   Avg.     Kw-hr      Avg.      Peak      Cost",
        "Pump      Factor Effic.       /m3        Kw        Kw      /day", dashes,
        "PU1        50.00  75.00      0.30     12.50     20.00     48.00", dashes,
        margin + " Demand Charge:    200.00", margin + " Total Cost:       248.00", " "};
    EXPECT_EQ(lines(), expected);

    // The lines of the first call must go, or the check for an empty report would fail.
    lines().clear();
    project()->report.energyOn = 0;
    writeenergy(project());
    EXPECT_TRUE(lines().empty());
}

TEST_F(ReportLines, NodeTableKeepsNodesWithinTheLimitsWithTheirPrecision)
{
    auto& fields = project()->report.fields;
    // Elevation comes from the network, not from the results, so enabling it adds a column ahead
    // of the four result blocks.
    fields[Quantity::Elevation].enabled = 1;
    fields[Quantity::Head].precision = 1;
    // Time is held in seconds, so 7200 becomes 2:00:00 in the title.
    project()->times.hydraulicTime = 7200;
    PeriodResults results = periodResults(7, 6);
    results.node[2][2] = 65.0f;  // J2's pressure is above the limit of 60
    results.node[0][3] = 2.5e6f; // J3's demand is written in exponent form
    writenodetable(project(), results);

    const std::string dashes = repeated('-', 66);
    const Lines heading = {" ", "Node Results at 2:00:00 hrs:", dashes,
        "                Elevation    Demand      Head  Pressure       AGE",
        "Node                    m       L/s         m    METERS       hrs", dashes};
    // J2 is missing because of its pressure. In J1's row, 1.1 shows the single decimal set for
    // head, while 1.20 and 1.30 keep two. Reservoirs and tanks end with a word that has no column
    // heading.
    const Lines rows = {"J1                  10.00      1.00       1.1      1.20      1.30",
        "J3                   8.00  2.50e+06       3.1      3.20      3.30",
        "J4                  19.00      4.00       4.1      4.20      4.30",
        "J5                   9.00      5.00       5.1      5.20      5.30",
        "R1                  20.00      6.00       6.1      6.20      6.30  Reservoir",
        "T1                  40.00      7.00       7.1      7.20      7.30  Tank", " "};
    Lines expected = heading;
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(lines(), expected);
}

TEST_F(ReportLines, LinkTableWritesSelectedLinksWithStatusWords)
{
    // Links whose flow is not above 5 are left out. Links not given a flow below stay at zero and
    // drop out too, leaving P1 and PU1.
    project()->report.fields[Quantity::Flow].aboveLimit = 5.0;
    PeriodResults results = periodResults(7, 6);
    auto& flow = results.link[0];
    auto& status = results.link[4];
    flow[1] = 9.0f;  // P1
    flow[2] = 3.0f;  // P2, below the flow limit of 5
    flow[5] = 40.0f; // PU1
    // Status codes are stored as floats and printed as words: 3 appears as "open" and 2 as
    // "closed".
    status[1] = 3.0f;
    status[5] = 2.0f;
    results.link[2][1] = 1.234f; // P1's head loss
    writelinktable(project(), results);

    const std::string dashes = repeated('-', 76);
    // A blank line, the title, a rule, two heading lines, a rule, two rows and a closing blank
    // line make nine.
    ASSERT_EQ(lines().size(), 9u);
    EXPECT_EQ(lines()[1], "Link Results at 0:00:00 hrs:");
    EXPECT_EQ(lines()[2], dashes);
    EXPECT_EQ(lines()[3], "                   Length  Diameter      Flow  Velocity  Headloss     State");
    EXPECT_EQ(lines()[4], "Link                    m        mm       L/s       m/s    /1000m          ");
    EXPECT_EQ(lines()[6], "P1                 800.00    250.00      9.00      0.00      1.23      open");
    EXPECT_EQ(lines()[7].substr(0, 15), "PU1            ");
    // The ID takes 15 characters and length and diameter take 10 each, so flow starts at 35. The
    // pump's length and diameter are left unchecked.
    EXPECT_EQ(lines()[7].substr(35), "     40.00      0.00      0.00    closed  Pump");
}

TEST_F(ReportLines, StatisticTitlesNameTheStatistic)
{
    const std::pair<int, const char*> cases[] = {{TimeStatistic::Average, "AVERAGE Node Results:"},
        {TimeStatistic::Maximum, "MAXIMUM Node Results:"}, {TimeStatistic::Range, "DIFFERENTIAL Node Results:"}};
    for (const auto& [statistic, title] : cases) {
        lines().clear();
        project()->report.timeStatistic = statistic;
        writeheader(project(), ReportTable::Nodes, false);
        ASSERT_GE(lines().size(), 2u);
        EXPECT_EQ(lines()[1], title);
    }
    lines().clear();
    project()->report.timeStatistic = TimeStatistic::Series;
    // With a duration of zero the title of a time series carries no time. The last argument of
    // writeheader adds "(continued)".
    project()->times.duration = 0;
    writeheader(project(), ReportTable::Links, true);
    EXPECT_EQ(lines()[1], "Link Results: (continued)");
}

// A report file with pages of 12 lines: a heading does not start within 11
// lines of a page's end, and rows that reach a page's end continue under a
// new heading.
TEST_F(ReportLines, PagedFileMovesHeadingsToTheNextPage)
{
    zarvo::test::TemporaryDirectory directory;
    const auto path = directory.file("paged.rpt");
    ReportSettings& report = project()->report;
    // Without a callback the lines go to the report file, where page breaks can be seen.
    report.reportCallback = nullptr;
    report.reportFile = std::fopen(path.c_str(), "w");
    ASSERT_NE(report.reportFile, nullptr);
    report.pageSize = 12;
    report.pageNumber = 1;
    report.lineNumber = 5;
    // All seven nodes are written, since their pressures of 1.2 to 7.2 are below the limit of 60.
    writenodetable(project(), periodResults(7, 6));
    // Closing flushes the buffered text before it is read back, and clearing the pointer keeps the
    // project from holding a closed file.
    std::fclose(report.reportFile);
    report.reportFile = nullptr;

    const std::string text = zarvo::test::readTextFile(path);
    // The form feed is part of the search, so a match is the start of a page and its position
    // marks where the page before it ends.
    const auto page2 = text.find("\f\n  Page 2 ");
    const auto page3 = text.find("\f\n  Page 3 ");
    ASSERT_NE(page2, std::string::npos);
    ASSERT_NE(page3, std::string::npos);
    // Seven blank lines fill page 1 before the heading moves on.
    std::string blanks;
    // Each blank line is a newline, the two-blank margin and the single blank that was written.
    for (int i = 0; i < 7; ++i) blanks += "\n   ";
    EXPECT_EQ(text.substr(0, page2), blanks + "\n");
    // Three rows fit under each heading: 7 nodes take pages 2 to 4.
    EXPECT_LT(text.find("Node Results at 0:00:00 hrs:\n"), page3);
    // The first heading is told apart by the newline right after its colon. The continued one must
    // come after page 3 begins.
    EXPECT_GT(text.find("Node Results at 0:00:00 hrs: (continued)"), page3);
    EXPECT_NE(text.find("\f\n  Page 4 "), std::string::npos);
    // Rows are spread 3, 3 and 1 over pages 2, 3 and 4.
    EXPECT_EQ(report.pageNumber, 4);
}

TEST(ReportFormat, NumbersUseAPointUnderADecimalCommaLocale)
{
    // Stays in effect for the whole test, so both the formatting calls and the final look at the
    // locale run under the decimal comma.
    DecimalCommaLocale locale;
    // Width counts as well as the point: 2.50e+06 has 8 characters and is padded to 10.
    EXPECT_EQ(formattext("%-.2f|%10.2e|%12.5e", 1.5, 2.5e6, 0.25), "1.50|  2.50e+06| 2.50000e-01");
    const std::string date = datetext();
    const std::string weekdays = "Mon Tue Wed Thu Fri Sat Sun";
    // The date must begin with an English weekday abbreviation. The full text is shown on failure.
    EXPECT_NE(weekdays.find(date.substr(0, 3)), std::string::npos) << date;
    // The process locale is left as it was.
    EXPECT_EQ(std::localeconv()->decimal_point[0], ',');
}

} // namespace
