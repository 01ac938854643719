/*
 * Runs networks through the toolkit calls and judges them mostly by the text of the report. Each
 * test writes its input and results into a temporary directory, often a fixture with extra
 * sections put in by withSection, and takes the report apart into lines and tables. These are
 * compared with a second run made another way, with hydraulic formulas, or with statistics
 * computed from other tables. Printed numbers are rounded, which sets the tolerances, and dates
 * are masked wherever two reports are compared as text.
 */
#include "decimal_comma_locale.h"
#include "report_tables.h"
#include "toolkit_project.h"

#include "test_support.h"
#include "read_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(ZARVO_TEST_DATA_DIR) / name;
}

// The input text with extra lines as the last section before [END].
std::string withSection(const std::string& text, const std::string& section)
{
    // The section has to come before [END], where reading stops. Without that mark it goes to the
    // end, after a line break in case the last line has none.
    const auto end = text.find("[END]");
    if (end == std::string::npos) return text + "\n" + section;
    return text.substr(0, end) + section + "\n" + text.substr(end);
}

struct SteppedRun {
    int code = 0;
    // times and trials run in parallel: entry i of both belongs to the same solution.
    std::vector<long> times;  // hydraulic times solved
    std::vector<int> trials;  // trials of each of them
};

// A run through the step-by-step calls in the order the toolkit documents:
// hydraulics saved, water quality saved to the output file, the report.
SteppedRun stepThrough(EN_Project p)
{
    SteppedRun run;
    // Codes up to 100 are warnings: they are remembered and the run goes on. Higher ones are
    // errors and end it. Codes 0, 6, 0 therefore leave 6, while 110 makes keep return false and
    // becomes the result.
    auto keep = [&run](int code) {
        run.code = std::max(run.code, code);
        return code <= 100;
    };
    // EN_SAVE keeps the hydraulic results, which the water quality run further down reads.
    if (!keep(EN_openH(p)) || !keep(EN_initH(p, EN_SAVE))) return run;
    long step = 0;
    // The loop tests at its end because the solution at time 0 is always needed. EN_nextH sets
    // step to 0 once the last period is done.
    do {
        long time = 0;
        if (!keep(EN_runH(p, &time))) return run;
        double trials = 0;
        // Read before EN_nextH moves on, while the statistic still belongs to the solution just
        // made.
        EN_getstatistic(p, EN_ITERATIONS, &trials);
        run.times.push_back(time);
        run.trials.push_back(static_cast<int>(trials));
        if (!keep(EN_nextH(p, &step))) return run;
    } while (step > 0);
    EN_closeH(p);
    if (!keep(EN_openQ(p)) || !keep(EN_initQ(p, EN_SAVE))) return run;
    // step is still 0 from the hydraulic loop, which does no harm here: EN_nextQ sets it before it
    // is tested.
    do {
        long time = 0;
        if (!keep(EN_runQ(p, &time)) || !keep(EN_nextQ(p, &step))) return run;
    } while (step > 0);
    EN_closeQ(p);
    keep(EN_report(p));
    return run;
}

class FixtureRun : public ::testing::TestWithParam<const char*> {
protected:
    // The fixture with full status lines and every node and link reported.
    std::string input()
    {
        const auto path = directory_.file("network.inp");
        const std::string text = zarvo::test::readTextFile(fixture(GetParam()));
        zarvo::test::writeTextFile(path, withSection(text, "[REPORT]\n STATUS FULL\n NODES ALL\n LINKS ALL\n"));
        return path.string();
    }

    std::string file(const char* name) const { return directory_.file(name).string(); }

    zarvo::test::TemporaryDirectory directory_;
};

// Both projects read the same input and differ only in the names of their result files. The return
// codes, the reports without their dates and the whole output files must agree.
TEST_P(FixtureRun, WholeRunEqualsTheStepByStepCalls)
{
    const std::string network = input();
    ToolkitProject whole;
    const int code = EN_runproject(whole, network.c_str(), file("whole.rpt").c_str(), file("whole.out").c_str(), nullptr);

    ToolkitProject stepped;
    ASSERT_EQ(EN_open(stepped, network.c_str(), file("stepped.rpt").c_str(), file("stepped.out").c_str()), 0);
    const SteppedRun run = stepThrough(stepped);
    EN_close(stepped);

    EXPECT_EQ(code, run.code);
    const std::string report = zarvo::test::readTextFile(file("whole.rpt"));
    EXPECT_EQ(withoutDates(report), withoutDates(zarvo::test::readTextFile(file("stepped.rpt"))));
    EXPECT_EQ(zarvo::test::readTextFile(file("whole.out")), zarvo::test::readTextFile(file("stepped.out")));

    // One status line per hydraulic time, with the trials of that solution.
    const Lines lines = reportLines(report);
    for (std::size_t i = 0; i < run.times.size(); ++i) {
        const long t = run.times[i];
        // Builds the clock as the report prints it, with hours unpadded and minutes and seconds in
        // two digits: 14783 s is 4:06:23.
        const std::string clock = std::to_string(t / 3600) + ":" + (t % 3600 / 60 < 10 ? "0" : "")
            + std::to_string(t % 3600 / 60) + ":" + (t % 60 < 10 ? "0" : "") + std::to_string(t % 60);
        // The clock is set flush right in ten columns, so 4:06:23 gets three blanks before it. A
        // clock longer than ten characters would make the count of blanks wrap around.
        const std::string balanced = std::string(10 - clock.size(), ' ') + clock + ": Balanced after "
            + std::to_string(run.trials[i]) + " trials";
        // A count of exactly 1 catches a repeated status line as well as a missing one.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), balanced), 1) << balanced;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, FixtureRun,
    ::testing::Values("4tanks.inp", "controls.inp", "eps_controls.inp", "eps_rules.inp", "features.inp",
        "leakage.inp", "pda.inp", "pipe_cm.inp", "pipe_dw.inp", "pipe_hw.inp", "pumps.inp", "report.inp",
        "valves.inp"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // Test names may not contain a dot, so the extension is cut off: pipe_dw.inp becomes
        // pipe_dw.
        std::string name = info.param;
        return name.substr(0, name.find('.'));
    });

// The report fixture with every node and link and every pipe quantity, no
// pressure limit, run whole into a report file.
class ReportedRun : public ::testing::Test {
protected:
    std::string runReport(const std::string& extra = "")
    {
        std::string text = zarvo::test::readTextFile(fixture("report.inp"));
        // These patterns must match the fixture's lines to the blank: without a match
        // regex_replace returns the text unchanged and reports nothing.
        text = std::regex_replace(text, std::regex(" LINKS P1 P2 PU1\n"), " LINKS ALL\n");
        // With the limit in place, nodes at a higher pressure would be left out of the tables and
        // the lookups by id would miss them.
        text = std::regex_replace(text, std::regex(" Pressure BELOW 60\n"), "");
        const auto network = directory_.file("network.inp");
        const auto report = directory_.file("network.rpt");
        // extra continues the [REPORT] section but may open another one, as the statistics test
        // does with [TIMES].
        zarvo::test::writeTextFile(network, withSection(text, "[REPORT]\n" + extra));
        ToolkitProject project;
        // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a string.
        EXPECT_EQ(EN_runproject(project, network.c_str(), report.c_str(), "", nullptr), 0);
        return zarvo::test::readTextFile(report);
    }

    zarvo::test::TemporaryDirectory directory_;
};

TEST_F(ReportedRun, TablesObeyPhysics)
{
    const Lines lines = reportLines(runReport(" Elevation YES\n Reaction NO\n"));
    const auto nodes = resultTables(lines, "Node");
    const auto links = resultTables(lines, "Link");
    ASSERT_EQ(nodes.size(), 7u); // 0:00 to 6:00
    ASSERT_EQ(links.size(), 7u);
    EXPECT_EQ(nodes[3].title, "Node Results at 3:00:00 hrs:");

    struct Pipe {
        const char* id;
        const char* from;
        const char* to;
        double length, diameter, roughness;
    };
    // Lengths and diameters in metres, roughness as Hazen-Williams C. The values repeat those of
    // the fixture and must change with it.
    const Pipe pipes[] = {{"P1", "J4", "J1", 800, 0.25, 120}, {"P2", "J1", "J2", 600, 0.2, 110},
        {"P3", "J2", "T1", 400, 0.15, 100}, {"P4", "J1", "J5", 300, 0.15, 100}};
    const double tankArea = std::numbers::pi * 12 * 12 / 4;

    for (std::size_t t = 0; t < nodes.size(); ++t) {
        const ResultTable& n = nodes[t];
        const ResultTable& l = links[t];
        // The three values are rounded separately for printing, so the difference can be off by a
        // hundredth; 0.011 leaves room for that.
        for (const auto& [id, cells] : n.rows)
            EXPECT_NEAR(n.value(id, "Pressure"), n.value(id, "Head") - n.value(id, "Elevation"), 0.011) << id;
        // Continuity at J1: in by P1, out by P2 and P4, and its demand.
        EXPECT_NEAR(l.value("P1", "Flow") - l.value("P2", "Flow") - l.value("P4", "Flow"), n.value("J1", "Demand"),
            0.02) << n.title;
        // The valve is the only supply of J3, so its flow equals the demand there.
        EXPECT_NEAR(l.value("V1", "Flow"), n.value("J3", "Demand"), 0.01);
        for (const Pipe& pipe : pipes) {
            // Flows are printed in L/s. For P1, 13.5 L/s is 0.0135 m3/s through 0.0491 m2, a
            // velocity of 0.275 m/s.
            const double q = l.value(pipe.id, "Flow") / 1000.0; // m3/s
            const double area = std::numbers::pi * pipe.diameter * pipe.diameter / 4;
            EXPECT_NEAR(l.value(pipe.id, "Velocity"), std::fabs(q) / area, 0.006) << pipe.id;
            const double drop = std::fabs(n.value(pipe.from, "Head") - n.value(pipe.to, "Head"));
            // A closed pipe carries no flow while the heads at its ends may differ, so the head
            // loss checks hold for open pipes only.
            if (l.text(pipe.id, "State") != "open") continue;
            // Head loss is printed per 1000 m of pipe. The tolerance covers the rounded heads:
            // 0.01 m over the 300 m of P4 is already 0.033.
            EXPECT_NEAR(l.value(pipe.id, "Headloss"), 1000 * drop / pipe.length, 0.05) << pipe.id << " " << n.title;
            // At small flows the rounding of the printed flow weighs too much for the formula
            // below. At 13.5 L/s in P1 that formula gives a drop of about 0.355 m, with a
            // tolerance of about 0.013 m.
            if (std::fabs(q) < 0.005) continue;
            // Hazen-Williams in metres: 10.67 L Q^1.852 / (C^1.852 D^4.871).
            const double hazenWilliams = 10.67 * pipe.length * std::pow(std::fabs(q), 1.852)
                / (std::pow(pipe.roughness, 1.852) * std::pow(pipe.diameter, 4.871));
            // Within 0.5 %, beyond the rounding of the two printed heads.
            EXPECT_NEAR(drop, hazenWilliams, 0.011 + 0.005 * hazenWilliams) << pipe.id << " " << n.title;
        }
        // The tank's level follows its net inflow over the hour steps
        // before it fills at 4:06:23.
        if (t < 4) {
            // A tank's pressure is its water level, and its demand is the net inflow. 5 L/s over
            // one hour is 18 m3, which raises the 113.1 m2 surface by 0.159 m. With t below 4 the
            // last step compared is 3:00 to 4:00, so the table at t + 1 exists.
            const double rise = nodes[t + 1].value("T1", "Pressure") - n.value("T1", "Pressure");
            EXPECT_NEAR(rise, n.value("T1", "Demand") / 1000.0 * 3600 / tankArea, 0.011) << n.title;
        }
    }
}

TEST_F(ReportedRun, FlowBalanceMatchesTheDemandsByHand)
{
    const Lines lines = reportLines(runReport());
    const auto heading = std::find(lines.begin(), lines.end(), "Hydraulic Flow Balance (L/s)");
    ASSERT_NE(heading, lines.end());
    // Makes sure that the rows read by offset from the heading exist.
    ASSERT_GE(lines.end() - heading, 11);
    // Column 19 lies behind the label of each row read here, and stod skips the blanks left before
    // the number.
    auto number = [&](int row) { return std::stod(heading[row].substr(19)); };
    // (4 + 3 + 2) L/s times the demand multiplier of 1.5, every hour.
    EXPECT_EQ(heading[3], "Consumer Demand:         13.500");
    EXPECT_NEAR(number(2), number(3) + number(8), 0.002); // inflow = demand + storage
    EXPECT_NEAR(number(7), number(2), 0.002);             // outflow = inflow
    EXPECT_EQ(heading[9], "Flow Ratio:               1.000");
}

TEST_F(ReportedRun, ADecimalCommaLocaleChangesNoCharacter)
{
    // The reference report is made before the locale changes. The locale object then lasts to the
    // end of the test and covers the whole second run, both reading and writing.
    const std::string plain = withoutDates(runReport());
    DecimalCommaLocale locale;
    EXPECT_EQ(withoutDates(runReport()), plain);
}

// Each statistic equals the one computed from the hourly tables.
TEST_F(ReportedRun, StatisticsSummariseTheHourlyTables)
{
    const auto hourly = resultTables(reportLines(runReport()), "Node");
    ASSERT_EQ(hourly.size(), 7u);
    struct Case {
        const char* keyword;
        const char* title;
    };
    // The title is listed next to the keyword because it cannot be derived from it: RANGE is
    // printed as DIFFERENTIAL.
    for (const Case c : {Case{"AVERAGE", "AVERAGE Node Results:"}, Case{"MINIMUM", "MINIMUM Node Results:"},
             Case{"MAXIMUM", "MAXIMUM Node Results:"}, Case{"RANGE", "DIFFERENTIAL Node Results:"}}) {
        const auto tables =
            resultTables(reportLines(runReport(std::string("[TIMES]\n STATISTIC ") + c.keyword + "\n")), "Node");
        // A statistic replaces the seven hourly tables by a single one.
        ASSERT_EQ(tables.size(), 1u) << c.keyword;
        EXPECT_EQ(tables[0].title, c.title);
        for (const char* id : {"J1", "J2", "T1"}) {
            for (const char* column : {"Demand", "Head", "Pressure"}) {
                std::vector<double> values;
                for (const ResultTable& table : hourly) values.push_back(table.value(id, column));
                const auto [low, high] = std::minmax_element(values.begin(), values.end());
                // The difference is the value for RANGE, and the branches below replace it for the
                // other keywords.
                double expected = *high - *low;
                // One side is made a std::string so that the characters are compared and not two
                // pointers.
                if (c.keyword == std::string("AVERAGE")) {
                    double sum = 0;
                    for (double v : values) sum += v;
                    // A plain mean is enough because the tables are evenly spaced, each standing
                    // for one reporting time.
                    expected = sum / values.size();
                } else if (c.keyword == std::string("MINIMUM")) {
                    expected = *low;
                } else if (c.keyword == std::string("MAXIMUM")) {
                    expected = *high;
                }
                EXPECT_NEAR(tables[0].value(id, column), expected, 0.011) << c.keyword << " " << id << " " << column;
            }
        }
    }
}

// With a callback the report comes line by line and unpaged: the same lines
// as an unpaged report file, even with a page size set.
TEST(ReportCallback, ReceivesEachLineOnceWithoutPaging)
{
    zarvo::test::TemporaryDirectory directory;
    const std::string network = fixture("report.inp").string();
    auto run = [&](EN_Project p, const char* reportName) {
        EXPECT_EQ(EN_open(p, network.c_str(), directory.file(reportName).c_str(), ""), 0);
        EXPECT_EQ(EN_solveH(p), 0);
        EXPECT_EQ(EN_solveQ(p), 0);
        EXPECT_EQ(EN_report(p), 0);
        // Closed before the report is read, so that the file is complete.
        EN_close(p);
        return zarvo::test::readTextFile(directory.file(reportName));
    };
    ToolkitProject fileProject;
    const std::string whole = run(fileProject, "file.rpt");
    // A page size of 0 never breaks a page.
    EXPECT_EQ(whole.find('\f'), std::string::npos);

    ToolkitProject callbackProject;
    Lines received;
    // collectReportLine appends to received through this pointer, so the vector has to live until
    // EN_close.
    EN_setreportcallbackuserdata(callbackProject, &received);
    // The lambda is called on the spot, so opening holds what the report file contains after the
    // project is closed.
    const std::string opening = [&] {
        EXPECT_EQ(EN_open(callbackProject, network.c_str(), directory.file("callback.rpt").c_str(), ""), 0);
        // Set only after EN_open, so the lines written while opening go to the file and the later
        // ones to the callback.
        EN_setreportcallback(callbackProject, collectReportLine);
        // Would break the report into pages of ten lines if paging applied to the callback.
        EXPECT_EQ(EN_setreport(callbackProject, "PAGESIZE 10"), 0);
        EXPECT_EQ(EN_solveH(callbackProject), 0);
        EXPECT_EQ(EN_solveQ(callbackProject), 0);
        EXPECT_EQ(EN_report(callbackProject), 0);
        EN_close(callbackProject);
        return zarvo::test::readTextFile(directory.file("callback.rpt"));
    }();

    // The file got only what was written before the callback came; the
    // callback got, line by line, what the unpaged file holds after it. The
    // two runs may fall in different seconds: dates are masked first.
    const std::string wholeUndated = withoutDates(whole);
    const std::string openingUndated = withoutDates(opening);
    // rfind from position 0 finds the text only at the very start, so this tests for a prefix. The
    // substr below depends on it.
    ASSERT_EQ(wholeUndated.rfind(openingUndated, 0), 0u);
    std::string joined;
    // The callback gets bare lines, while the file puts a line break and two blanks before each.
    // Adding them back makes the two texts comparable.
    for (const std::string& line : received) joined += "\n  " + line;
    EXPECT_EQ(withoutDates(joined), wholeUndated.substr(openingUndated.size()));
    // Guards against a match between two nearly empty reports.
    EXPECT_GT(received.size(), 100u);
}

TEST(RunProject, CodesWarningsAndProgress)
{
    zarvo::test::TemporaryDirectory directory;
    ToolkitProject project;
    const std::string report = directory.file("run.rpt").string();
    // An input file that cannot be opened gives 302. The same project is then used for the next
    // run, so a failed run must leave it usable.
    EXPECT_EQ(EN_runproject(project, directory.file("missing.inp").c_str(), report.c_str(), "", nullptr), 302);

    // A junction above its source has negative pressure: warning 6.
    const auto network = directory.file("high.inp");
    // The reservoir's head is 10 and J lies at 50, so the pressure at J is about -40 even before
    // friction.
    zarvo::test::writeTextFile(network,
        "[RESERVOIRS]\n R 10\n[JUNCTIONS]\n J 50 1\n[PIPES]\n P R J 100 100 100\n");
    // Static, because the progress callback is a plain function pointer and its lambda can capture
    // nothing. It is cleared because a static keeps its lines when the test is repeated in one
    // process.
    static Lines progress;
    progress.clear();
    EXPECT_EQ(EN_runproject(project, network.c_str(), report.c_str(), "",
                  [](char* message) { progress.push_back(message); }),
        6);
    const std::string text = zarvo::test::readTextFile(report);
    EXPECT_NE(text.find("WARNING: Negative pressures at 0:00:00 hrs."), std::string::npos) << text;
    // The message is matched with its padding of trailing blanks.
    EXPECT_NE(std::find(progress.begin(), progress.end(), "    Writing output report ...                     "),
        progress.end());
    // The input sets no duration, so there is a single hydraulic solution at time 0.
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(),
                  [](const std::string& m) { return m.rfind("    Computing hydraulics at hour", 0) == 0; }),
        1);
    // The run leaves nothing open.
    int count = -1;
    // 102 is the toolkit's answer when no network is open, here after a run that ended with a
    // warning.
    EXPECT_EQ(EN_getcount(project, EN_NODECOUNT, &count), 102);
}

// A second input file names the hydraulics file that a first project
// saved: its run reads the hydraulics from that file and reports the same
// results as solving them.
TEST(RunProject, UsesTheHydraulicsFileItsInputNames)
{
    zarvo::test::TemporaryDirectory directory;
    const std::string text = zarvo::test::readTextFile(fixture("eps_controls.inp"));
    const auto hydraulics = directory.file("saved.hyd");
    {
        // The inner block ends the first project before another one reads the hydraulics file it
        // saved.
        ToolkitProject first;
        ASSERT_EQ(EN_open(first, fixture("eps_controls.inp").c_str(), directory.file("first.rpt").c_str(), ""), 0);
        ASSERT_EQ(EN_solveH(first), 0);
        ASSERT_EQ(EN_savehydfile(first, hydraulics.c_str()), 0);
        EN_close(first);
    }
    // The two inputs differ only in the HYDRAULICS USE line, so a difference in the results can
    // only come from the hydraulics file.
    const auto solving = directory.file("solving.inp");
    zarvo::test::writeTextFile(solving, withSection(text, "[REPORT]\n NODES ALL\n LINKS ALL\n"));
    const auto using_ = directory.file("using.inp");
    zarvo::test::writeTextFile(using_,
        withSection(text, "[REPORT]\n NODES ALL\n LINKS ALL\n[OPTIONS]\n HYDRAULICS USE " + hydraulics.string() + "\n"));

    ToolkitProject solved;
    ASSERT_EQ(EN_runproject(solved, solving.c_str(), directory.file("solving.rpt").c_str(), "", nullptr), 0);
    ToolkitProject used;
    ASSERT_EQ(EN_runproject(used, using_.c_str(), directory.file("using.rpt").c_str(), "", nullptr), 0);
    const Lines solvedLines = reportLines(zarvo::test::readTextFile(directory.file("solving.rpt")));
    const Lines usedLines = reportLines(zarvo::test::readTextFile(directory.file("using.rpt")));
    const auto solvedTables = resultTables(solvedLines, "Node");
    const auto usedTables = resultTables(usedLines, "Node");
    // Without this check two reports with no tables would pass as equal.
    ASSERT_GT(usedTables.size(), 1u);
    ASSERT_EQ(usedTables.size(), solvedTables.size());
    // The rows must be equal exactly, with no tolerance: saved hydraulics may not change a printed
    // result.
    for (std::size_t t = 0; t < usedTables.size(); ++t)
        EXPECT_EQ(usedTables[t].rows, solvedTables[t].rows) << usedTables[t].title;

    // A file that cannot be used is reported and the run solves instead.
    const auto missing = directory.file("missing.inp");
    zarvo::test::writeTextFile(missing,
        withSection(text, "[REPORT]\n NODES ALL\n[OPTIONS]\n HYDRAULICS USE " + directory.file("none.hyd").string() + "\n"));
    ToolkitProject fallback;
    // The code is 0 although the report holds an error line, since solving takes the place of the
    // file.
    ASSERT_EQ(EN_runproject(fallback, missing.c_str(), directory.file("missing.rpt").c_str(), "", nullptr), 0);
    const Lines fallbackLines = reportLines(zarvo::test::readTextFile(directory.file("missing.rpt")));
    EXPECT_EQ(std::count_if(fallbackLines.begin(), fallbackLines.end(),
                  [](const std::string& line) { return line.rfind("Error 305:", 0) == 0; }),
        1);
    EXPECT_EQ(resultTables(fallbackLines, "Node").size(), solvedTables.size());
}

// Status lines of actions carry the clock of the moment they act, in the
// first run of a project and in a second one.
TEST(RunProject, ActionLinesTellTheTimeOfTheAction)
{
    zarvo::test::TemporaryDirectory directory;
    const auto network = directory.file("actions.inp");
    // The timer control acts at 2.25 hours, which is 2:15:00, and the rule opens the same pipe
    // again at 3:30.
    zarvo::test::writeTextFile(network,
        withSection(zarvo::test::readTextFile(fixture("eps_controls.inp")),
            "[CONTROLS]\n LINK P4 CLOSED AT TIME 2.25\n"
            "[RULES]\nRULE LATE\nIF SYSTEM TIME >= 3:30\nTHEN PIPE P4 STATUS IS OPEN\n"
            "[REPORT]\n STATUS YES\n"));
    const auto report = directory.file("actions.rpt");
    ToolkitProject project;
    ASSERT_EQ(EN_open(project, network.c_str(), report.c_str(), ""), 0);
    ASSERT_EQ(EN_solveH(project), 0);
    // The second run has to start from the initial state again. If P4 kept its status or the clock
    // its time, the lines counted below would not come twice.
    ASSERT_EQ(EN_solveH(project), 0);
    EN_close(project);
    const Lines lines = reportLines(zarvo::test::readTextFile(report));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   2:15:00: Pipe P4 changed by timer control"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   3:30:00: Pipe P4 changed by rule LATE"), 2);
}

} // namespace
