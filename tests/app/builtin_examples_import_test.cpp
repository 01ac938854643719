/*
 * Imports the built-in examples through the simulation manager and checks the network and its
 * simulated results against separate calculations. The fixture's importExample fills the shared
 * data, which the tests read back, and runToEnd simulates that network and returns the timeline
 * stored with it. The free helpers supply the other side of the comparisons: rows counted in the
 * raw file, tank areas, and an allowance for water that passes links reported as closed. The
 * balances rest on one sign rule, that a positive net demand at a tank or reservoir is water
 * flowing into it.
 */
#include "app/builtin_examples.h"
#include "simulation/simulation_manager.h"

#include "example_resources.h"
#include "hydraulic_checker.h"
#include "qstring_printer.h"
#include "simulation_manager_fixture.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using zarvo::engine::test::PipeSi;
using zarvo::engine::test::pipeheadloss;

// Data rows of one section of an input file: neither blank nor comments.
int sectionRows(const QString& text, const QString& section)
{
    int rows = 0;
    bool inside = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Any header switches counting on or off, so a section that occurs twice is counted in
        // both places.
        if (line.startsWith(QLatin1Char('[')))
            inside = line.compare(section, Qt::CaseInsensitive) == 0;
        else if (inside && !line.isEmpty() && !line.startsWith(QLatin1Char(';')))
            ++rows;
    }
    return rows;
}

class BuiltinExampleImportTest : public SimulationManagerTest {
protected:
    void importExample(const QString& fileName)
    {
        // A failed ASSERT leaves only this method: the test is marked as failed, but its caller
        // carries on with the data as it stands.
        const BuiltinExampleRevision& revision = example(fileName);
        ASSERT_FALSE(revision.resourcePath.isEmpty()) << fileName.toStdString();
        manager->importNetworkProjectResource(revision.resourcePath, revision.fileName);
        ASSERT_EQ(takeEvents(), QStringList({"Imported"})) << fileName.toStdString();
        EXPECT_TRUE(takeMessageBoxes().isEmpty()) << fileName.toStdString() << " imports cleanly";
    }

    // The reference leads into the shared data, so results must be read before the next import or
    // run replaces them.
    const HydraulicSimulationResultTimeline& runToEnd()
    {
        manager->run({});
        EXPECT_TRUE(waitForFinish());
        // Drops the run's events; a later importExample expects to find its own "Imported" and
        // nothing else.
        takeEvents();
        EXPECT_TRUE(data.simulationResultTimeline().has_value());
        EXPECT_EQ(data.simulationResultTimeline()->validity, 0);
        return *data.simulationResultTimeline();
    }
};

double tankArea(const HydraulicNodeTank& tank)
{
    // A tank is an upright cylinder: 10 m across gives 78.54 square metres.
    return std::numbers::pi / 4.0 * tank.diameterM * tank.diameterM;
}

const HydraulicNodeTank& tankNamed(const NetworkHydraulic& network, const QString& id)
{
    for (const HydraulicNodeTank& tank : network.tanks)
        if (tank.id == id)
            return tank;
    // Static, so that the reference returned for an unknown id stays valid; its default values
    // then show up in the caller's checks.
    static const HydraulicNodeTank none;
    return none;
}

// A closed link still passes dh / 1e8 cfs (dh in feet) through the solver's
// closing resistance while its flow is reported as 0; the margin covers heads
// that moved in the last trial.
double closedLinkFlowM3PerH(double headDifferenceM)
{
    const double cubicMetresPerCubicFoot = 0.028316846592;
    // For 30.48 m, or 100 ft, this is 1e-6 cubic feet per second, about 1.02e-4 m3/h, and 1.12e-4
    // with the ten percent margin.
    return 1.1 * std::fabs(headDifferenceM) / 0.3048 / 1e8 * cubicMetresPerCubicFoot * 3600.0;
}

// What the closed pipes and pumps of one result pass unreported.
double closedLinksFlow(const NetworkHydraulic& network, const HydraulicSimulationResult& result)
{
    // A link may end at any kind of node, so the heads of all three kinds go into one table.
    QHash<QUuid, double> heads;
    for (const auto& node : result.junctions) heads.insert(node.uuid, node.headM);
    for (const auto& node : result.reservoirs) heads.insert(node.uuid, node.headM);
    for (const auto& node : result.tanks) heads.insert(node.uuid, node.headM);
    QHash<QUuid, double> flows;
    for (const auto& link : result.pipes) flows.insert(link.uuid, link.flowM3PerH);
    for (const auto& link : result.pumps) flows.insert(link.uuid, link.flowM3PerH);
    double unreported = 0.0;
    const auto add = [&](const auto& link) {
        // Exactly zero stands for closed. A link absent from the results reads as zero too and is
        // counted. Magnitudes are added regardless of direction, so the sum is an upper bound that
        // suits a tolerance.
        if (flows.value(link.uuid) == 0.0)
            unreported += closedLinkFlowM3PerH(heads.value(link.node1Uuid) - heads.value(link.node2Uuid));
    };
    std::for_each(network.pipes.begin(), network.pipes.end(), add);
    std::for_each(network.pumps.begin(), network.pumps.end(), add);
    return unreported;
}

} // namespace

TEST_F(BuiltinExampleImportTest, EveryExampleImportsWithItsFilesCounts)
{
    for (const BuiltinExampleRevision& revision : builtinExampleRevisions()) {
        SCOPED_TRACE(revision.fileName.toStdString());
        const QString text = QString::fromStdString(exampleText(revision.resourcePath));
        ASSERT_FALSE(text.isEmpty());
        importExample(revision.fileName);
        const NetworkHydraulic& network = data.networkHydraulic();
        EXPECT_EQ(network.junctions.size(), sectionRows(text, "[JUNCTIONS]"));
        EXPECT_EQ(network.reservoirs.size(), sectionRows(text, "[RESERVOIRS]"));
        EXPECT_EQ(network.tanks.size(), sectionRows(text, "[TANKS]"));
        EXPECT_EQ(network.pipes.size(), sectionRows(text, "[PIPES]"));
        EXPECT_EQ(network.pumps.size(), sectionRows(text, "[PUMPS]"));
        EXPECT_EQ(network.valves.size(), sectionRows(text, "[VALVES]"));
        // Without this, an importer that found no junctions and a count that missed the section
        // would agree at zero.
        EXPECT_GT(network.junctions.size(), 0);
    }
}

TEST_F(BuiltinExampleImportTest, ExamplesOfOursLieOnTheMapInDegrees)
{
    for (const QString fileName : {"river-lake.inp", "tutorial-eps.inp", "4tanks.inp"}) {
        SCOPED_TRACE(fileName.toStdString());
        importExample(fileName);
        for (const HydraulicNodeJunction& junction : data.networkHydraulic().junctions) {
            EXPECT_LT(std::fabs(junction.coordinate.longitude), 180.0);
            EXPECT_LT(std::fabs(junction.coordinate.latitude), 90.0);
            // Zero lies within both ranges above, so a junction left at zero needs a check of its
            // own.
            EXPECT_NE(junction.coordinate.longitude, 0.0);
        }
    }
    // The loop ended with 4tanks.inp, so the data still holds that network.
    const HydraulicNodeJunction& j1 = data.networkHydraulic().junctions.first();
    EXPECT_DOUBLE_EQ(j1.coordinate.longitude, 18.1920);
    EXPECT_DOUBLE_EQ(j1.coordinate.latitude, 11.98119);
}

TEST_F(BuiltinExampleImportTest, Ky4LandsInKentucky)
{
    importExample("ky4.inp");
    const NetworkHydraulic& network = data.networkHydraulic();
    ASSERT_FALSE(network.junctions.isEmpty());
    for (const HydraulicNodeJunction& junction : network.junctions) {
        // The box is the state's extent with a small margin. ASSERT stops at the first junction
        // outside instead of reporting a large network one by one.
        ASSERT_GT(junction.coordinate.longitude, -89.6) << junction.id.toStdString();
        ASSERT_LT(junction.coordinate.longitude, -81.9) << junction.id.toStdString();
        ASSERT_GT(junction.coordinate.latitude, 36.4) << junction.id.toStdString();
        ASSERT_LT(junction.coordinate.latitude, 39.2) << junction.id.toStdString();
    }
}

// Tanks drain towards the low reservoir: what leaves them feeds the
// junctions and flows on into the reservoir, and each pipe loses the head
// that Hazen-Williams gives for its flow.
TEST_F(BuiltinExampleImportTest, FourTanksBalanceInTheirSteadyState)
{
    importExample("4tanks.inp");
    const NetworkHydraulic& network = data.networkHydraulic();
    ASSERT_EQ(network.junctions.size(), 5);
    ASSERT_EQ(network.reservoirs.size(), 1);
    ASSERT_EQ(network.tanks.size(), 4);
    ASSERT_EQ(network.pipes.size(), 11);
    double baseDemand = 0.0;
    for (const HydraulicNodeJunction& junction : network.junctions)
        for (const HydraulicDemand& demand : junction.demands)
            baseDemand += demand.baseDemandM3PerH;
    // In m3/h, which equals 7 litres per second.
    EXPECT_NEAR(baseDemand, 25.2, 1e-9);

    const HydraulicSimulationResultTimeline& timeline = runToEnd();
    ASSERT_EQ(timeline.results.size(), 1);
    const HydraulicSimulationResult& steady = timeline.results.first();
    double tankOutflow = 0.0;
    // Net demand is negative for a draining tank, so subtracting it adds up what the tanks give.
    for (const HydraulicSimulationResultNodeTank& tank : steady.tanks)
        tankOutflow -= tank.netDemandM3PerH;
    ASSERT_EQ(steady.reservoirs.size(), 1);
    const double reservoirInflow = steady.reservoirs.first().netDemandM3PerH;
    EXPECT_GT(reservoirInflow, 0.0) << "the reservoir lies below every tank";
    // If the reservoir took in 10 m3/h, the tanks would have to give 35.2.
    EXPECT_NEAR(tankOutflow, 25.2 + reservoirInflow, 1e-6);

    QHash<QUuid, double> heads;
    for (const auto& node : steady.junctions) heads.insert(node.uuid, node.headM);
    for (const auto& node : steady.reservoirs) heads.insert(node.uuid, node.headM);
    for (const auto& node : steady.tanks) heads.insert(node.uuid, node.headM);
    QHash<QUuid, double> flows;
    for (const auto& link : steady.pipes) flows.insert(link.uuid, link.flowM3PerH);
    ASSERT_EQ(flows.size(), network.pipes.size());
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        const double flow = flows.value(pipe.uuid);
        // A measured length, where present, takes precedence over the pipe's other length; the
        // diameter goes from millimetres to metres.
        const PipeSi si{pipe.measuredLengthM.value_or(pipe.lengthM), pipe.diameterMm / 1000.0,
                        pipe.roughnessHw, pipe.minorLoss};
        // The flow becomes m3/s, so 36 m3/h enters as 0.01. Its sign is kept: water running from
        // node 2 to node 1 should give a negative loss, matching the head difference below.
        const double expected = pipeheadloss(EN_HW, si, flow / 3600.0, 1e-6);
        const double actual = heads.value(pipe.node1Uuid) - heads.value(pipe.node2Uuid);
        // One percent plus 0.1 mm: a loss of 2 m may differ by 0.0201 m, and a pipe with hardly
        // any flow still has some room.
        EXPECT_NEAR(actual, expected, 0.01 * std::fabs(expected) + 1e-4) << pipe.id.toStdString();
    }
}

// At every reported time the well's pump delivers what the junctions use,
// what leaks and what fills the tanks; each tank holds area x level.
TEST_F(BuiltinExampleImportTest, TutorialsBalanceAtEveryReportedTime)
{
    for (const QString fileName : {"tutorial-eps.inp", "tutorial-leakage.inp"}) {
        SCOPED_TRACE(fileName.toStdString());
        importExample(fileName);
        const NetworkHydraulic& network = data.networkHydraulic();
        ASSERT_EQ(network.reservoirs.size(), 1);
        ASSERT_EQ(network.pumps.size(), 1);
        ASSERT_EQ(network.tanks.size(), 2);
        const HydraulicSimulationResultTimeline& timeline = runToEnd();
        // Hourly results over 48 h, counting both ends, make 49; additional times in between are
        // accepted.
        ASSERT_GE(timeline.results.size(), 49) << "48 h reported hourly";
        EXPECT_EQ(timeline.results.last().timeS, 48 * 3600);
        double leaked = 0.0;
        bool pumpRan = false;
        bool pumpStopped = false;
        for (const HydraulicSimulationResult& result : timeline.results) {
            SCOPED_TRACE(result.timeS);
            const double source = result.pumps.first().flowM3PerH;
            double demand = 0.0;
            double leakage = 0.0;
            for (const HydraulicSimulationResultNodeJunction& junction : result.junctions) {
                demand += junction.deliveredDemandM3PerH;
                leakage += junction.leakageFlowM3PerH;
            }
            double filling = 0.0;
            for (const HydraulicSimulationResultNodeTank& tank : result.tanks) {
                // Negative while a tank drains, so a draining tank lowers the amount the pump has
                // to cover.
                filling += tank.netDemandM3PerH;
                const double area = tankArea(tankNamed(network, tank.id));
                // The tolerance scales with the contents: 500 m3 may be off by 0.0005 m3.
                EXPECT_NEAR(tank.volumeM3, area * tank.levelM, 1e-6 * tank.volumeM3)
                    << tank.id.toStdString();
            }
            (source > 0.0 ? pumpRan : pumpStopped) = true;
            // A pump flow of 100 could split into 60 used, 35 stored and 5 leaked. With the pump
            // stopped, the tanks cover the rest, as in 0 = 60 - 65 + 5. Water passing closed links
            // is part of the node balances but not of the reported flows, so the tolerance has to
            // include it.
            EXPECT_NEAR(source, demand + filling + leakage, 1e-6 + closedLinksFlow(network, result));
            leaked += leakage;
        }
        EXPECT_TRUE(pumpRan && pumpStopped) << "the controls switch the pump";
        // Checks both directions: the leakage example must lose water, and the other must lose
        // none at all.
        EXPECT_EQ(leaked > 0.0, fileName == "tutorial-leakage.inp");
    }
}
