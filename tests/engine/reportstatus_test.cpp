/*
 * Checks the status, warning and disconnection messages against exact text. The fixture brings the
 * hydraulic state to a quiet starting point; a test then changes a status, head or demand and
 * calls the writer directly. The writers compare with the previous status held in the project, so
 * the order of calls within a test matters. Heads and flows are set in the engine's internal
 * units, while the messages show metres.
 */
#include "decimal_comma_locale.h"
#include "read_network.h"

#include "engine/elements.h"
#include "engine/lookup.h"
#include "engine/report.h"
#include "engine/idtext.h"
#include "engine_test_files.h"
#include "us_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zarvo::engine;

namespace {

using Lines = std::vector<std::string>;


// The report fixture at 1:00:00 with every link open, nothing flowing in or
// out of the tanks and the statuses already reported.
class StatusLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        read_ = readNetworkFile(fixture("report.inp"));
        ASSERT_EQ(read_->code, 0);
        EngineProject* p = project();
        const NetworkData& network = p->network;
        HydraulicState& hyd = p->hydraulics;
        // Heads above the ground keep pressures positive, so a negative pressure warning appears
        // just where a test lowers a head.
        for (int i = 1; i <= network.nodeCount; ++i) hyd.nodeHead[i] = network.nodes[i].elevation + 10.0;
        for (int k = 1; k <= network.linkCount; ++k) hyd.linkStatus[k] = LinkStatus::Open;
        // One array serves links and tanks: links take 1 to linkCount, tanks follow from linkCount
        // + 1, and entry 0 is unused, hence the extra element.
        hyd.previousStatus.assign(network.linkCount + network.tankCount + 1, LinkStatus::Open);
        // Closed stands for a tank that neither fills nor empties, so a tank without flow counts
        // as unchanged.
        for (int i = 1; i <= network.tankCount; ++i) hyd.previousStatus[network.linkCount + i] = LinkStatus::Closed;
        p->times.hydraulicTime = 3600;
        read_->reportLines.clear();
    }

    EngineProject* project() const { return read_->project.get(); }
    HydraulicState& hyd() const { return project()->hydraulics; }
    Lines& lines() const { return read_->reportLines; }
    int node(const char* id) const { return findnode(project(), id); }
    int link(const char* id) const { return findlink(project(), id); }

private:
    std::unique_ptr<ReadNetwork> read_;
};

TEST_F(StatusLines, BalancedAndUnbalancedStepsUseThePointWhateverTheLocale)
{
    // Sets a decimal comma for the length of the test; numbers in the report must keep the point.
    DecimalCommaLocale locale;
    writehydstat(project(), 5, 0.0005);
    // The flow change is rounded to six decimals, 0.0123456 to 0.012346. Each call ends its block
    // with a line holding one blank.
    writehydstat(project(), 40, 0.0123456);
    const Lines expected = {"   1:00:00: Balanced after 5 trials", " ",
        "   1:00:00: Unbalanced after 40 trials (flow change = 0.012346)", " "};
    EXPECT_EQ(lines(), expected);
}

// The sentence has a singular and a plural form, so one and three deficient nodes are both tried.
// Each call writes three lines (balance, reduction, blank), which puts the reductions at 1 and 4.
TEST_F(StatusLines, PressureDrivenStepsTellTheDemandReduction)
{
    hyd().demandModel = DemandModel::PressureDriven;
    hyd().demandReduction = 12.345;
    hyd().deficientNodes = 1;
    writehydstat(project(), 3, 0.0);
    hyd().deficientNodes = 3;
    writehydstat(project(), 3, 0.0);
    ASSERT_EQ(lines().size(), 6u);
    EXPECT_EQ(lines()[1], "            1 node had its demand reduced by a total of 12.35%");
    EXPECT_EQ(lines()[4], "            3 nodes had demands reduced by a total of 12.35%");
}

TEST_F(StatusLines, TankStatusIsReportedWhenItChangesOnly)
{
    const int tank = node("T1");
    // T1 stands at 40 m, so a head of 43 m is reported as a level of 3.00 m.
    hyd().nodeHead[tank] = (40.0 + 3.0) / ft;
    hyd().nodeDemand[tank] = 0.01;
    hyd().nodeDemand[node("R1")] = 0.01;
    writehydstat(project(), 0, 0.0);
    // Repeats the same state. The first call has stored the new statuses, so this one adds just
    // its blank line.
    writehydstat(project(), 0, 0.0);
    // A negative demand is flow out of the tank, which turns filling into emptying. The reservoir
    // is unchanged and stays silent.
    hyd().nodeDemand[tank] = -0.001;
    writehydstat(project(), 0, 0.0);
    const Lines expected = {"   1:00:00: Reservoir R1 is filling", "   1:00:00: Tank T1 is filling at 3.00 m", " ",
        " ", "   1:00:00: Tank T1 is emptying at 3.00 m", " "};
    EXPECT_EQ(lines(), expected);
}

TEST_F(StatusLines, TankAtItsTopOverflows)
{
    const int tank = node("T1");
    // Tanks and reservoirs are numbered after the junctions: with 5 junctions, node 7 is entry 2
    // of the tank array.
    const TankRecord& record = project()->network.tanks[tank - project()->network.junctionCount];
    hyd().nodeHead[tank] = record.maxHead;
    // Inflow at the maximum head is what makes the tank overflow rather than fill.
    hyd().nodeDemand[tank] = 0.5;
    writehydstat(project(), 0, 0.0);
    EXPECT_EQ(lines().front(), "   1:00:00: Tank T1 is overflowing at 6.00 m");
}

TEST_F(StatusLines, LinkStatusChangesNameBothStatesAfterTheStart)
{
    hyd().linkStatus[link("P2")] = LinkStatus::Closed;
    writehydstat(project(), 0, 0.0);
    // At time 0 the message gives the new state alone. P2 is not named again, because the first
    // call recorded it as closed.
    project()->times.hydraulicTime = 0;
    hyd().linkStatus[link("PU1")] = LinkStatus::TempClosed;
    writehydstat(project(), 0, 0.0);
    const Lines expected = {"   1:00:00: Pipe P2 changed from open to closed", " ",
        "   0:00:00: Pump PU1 temporarily closed", " "};
    EXPECT_EQ(lines(), expected);
}

TEST_F(StatusLines, SettingAndSwitchLinesOfFullStatus)
{
    const int valve = link("V1");
    hyd().linkSetting[valve] = 30.0 / ft; // 30 m
    // Equal old and new statuses mean that the setting has changed, so the line gives the setting,
    // converted back to 30.00 m.
    writestatchange(project(), valve, LinkStatus::Active, LinkStatus::Active);
    // Temporarily closed and closed both count as closed: no line.
    writestatchange(project(), link("P1"), LinkStatus::TempClosed, LinkStatus::Closed);
    // ExceedsMaxFlow counts as open, so going to closed is a real switch and gets a line.
    writestatchange(project(), link("P1"), LinkStatus::ExceedsMaxFlow, LinkStatus::Closed);
    // Trial 0 writes the heading of the list instead of a trial line. The line break at its end is
    // part of the text.
    writerelerr(project(), 0, 0.0);
    writerelerr(project(), 3, 0.25);
    const Lines expected = {"            PRV V1 setting changed to 30.00", "            Pipe P1 switched from open to closed",
        "   1:00:00: Balancing the network:\n", "            Trial  3: relative flow change = 0.250000"};
    EXPECT_EQ(lines(), expected);
}

// Several checks can fire in one call, and a later one replaces the code of an earlier one. Trials
// and valve together give 5; negative pressure and an unbalanced system give 1.
TEST_F(StatusLines, WarningsTakeTheCodeOfTheLastCheckThatFires)
{
    // Warnings tell the hydraulic clock even when no status line has.
    const int valve = link("V1");
    hyd().linkStatus[valve] = LinkStatus::CannotDeliverFlow;
    EXPECT_EQ(writehydwarn(project(), 41, 0.0005), 5);
    const Lines expected = {"WARNING: Maximum trials exceeded at 1:00:00 hrs. System may be unstable.",
        "WARNING: PRV V1 open but cannot deliver flow at 1:00:00 hrs.", " "};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(project()->warningFlag, 5);

    lines().clear();
    hyd().linkStatus[valve] = LinkStatus::Open;
    // A head of 0 lies below the ground at J2, and the demand set next makes it a node that has to
    // be supplied.
    hyd().nodeHead[node("J2")] = 0.0;
    hyd().nodeDemand[node("J2")] = 0.1;
    EXPECT_EQ(writehydwarn(project(), 41, 0.5), 1);
    const Lines unbalanced = {"WARNING: Negative pressures at 1:00:00 hrs.",
        "WARNING: System unbalanced at 1:00:00 hrs. EXECUTION HALTED.", " "};
    EXPECT_EQ(lines(), unbalanced);

    lines().clear();
    // Takes away the negative pressure of the step before, so that the reversed pump flow is the
    // first warning.
    hyd().nodeHead[node("J2")] = hyd().nodeHead[node("J1")];
    hyd().linkFlow[link("PU1")] = -0.1;
    EXPECT_EQ(writehydwarn(project(), 3, 0.0005), 4);
    EXPECT_EQ(lines().front(), "WARNING: Pump PU1 closed because cannot deliver head at 1:00:00 hrs.");

    lines().clear();
    // Switching messages off silences the lines but not the result: the code is still 1.
    project()->report.messagesOn = 0;
    EXPECT_EQ(writehydwarn(project(), 41, 0.5), 1);
    EXPECT_TRUE(lines().empty());
}

// A reservoir behind a closed pipe and 12 junctions in a row behind it.
TEST(DisconnectedNodes, TenAreNamedAndTheRestCounted)
{
    std::string text = "[RESERVOIRS]\n R 100\n[JUNCTIONS]\n";
    for (int i = 1; i <= 12; ++i) text += " J" + std::to_string(i) + " 0 1\n";
    text += "[PIPES]\n P0 R J1 100 100 100 0 CLOSED\n";
    // Joins neighbours with 11 pipes. P0 was read first and is link 1, so P1 to P11 are links 2 to
    // 12.
    for (int i = 1; i < 12; ++i)
        text += " P" + std::to_string(i) + " J" + std::to_string(i) + " J" + std::to_string(i + 1) + " 100 100 100\n";
    auto read = readNetworkText(text);
    ASSERT_EQ(read->code, 0);
    EngineProject* project = read->project.get();
    // The adjacency lists have to be built before disconnected is called.
    ASSERT_EQ(buildadjlists(project), 0);
    HydraulicState& hyd = project->hydraulics;
    for (int i = 1; i <= 12; ++i) hyd.nodeDemand[i] = 0.01;
    hyd.linkStatus[1] = LinkStatus::Closed;
    for (int k = 2; k <= 12; ++k) hyd.linkStatus[k] = LinkStatus::Open;
    project->report.messagesOn = 1;
    // These messages quote the stored clock text, not the hydraulic time, so it is set by hand.
    strncpyz(project->report.clockText, "2:00:00", maxIdLength);
    read->reportLines.clear();

    // The result counts all 12 nodes although 10 are named; the remaining 12 - 10 = 2 go into the
    // summary line.
    EXPECT_EQ(disconnected(project), 12);
    Lines expected;
    for (int i = 1; i <= 10; ++i) expected.push_back("WARNING: Node J" + std::to_string(i) + " disconnected at 2:00:00 hrs");
    expected.push_back("WARNING: 2 additional nodes disconnected at 2:00:00 hrs");
    expected.push_back("WARNING: System disconnected because of Link P0");
    EXPECT_EQ(read->reportLines, expected);

    // The node lines do not depend on the messages flag.
    project->report.messagesOn = 0;
    read->reportLines.clear();
    EXPECT_EQ(disconnected(project), 12);
    // Keeps the ten node lines and drops the last two, the count of further nodes and the link to
    // blame.
    expected.resize(10);
    EXPECT_EQ(read->reportLines, expected);
}

} // namespace
