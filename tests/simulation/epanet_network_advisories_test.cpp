/*
 * Checks the warnings that collectEpanetNetworkAdvisories draws from a network model, without
 * running a simulation. Two subjects are covered: tanks whose minimum level is not below their
 * maximum, and pump efficiency curves with points below 1 percent. The tests fill in the tanks or
 * curves they need, collect the list and compare its size, texts and the fields that tie a warning
 * to its entity. Warnings follow the order of the entities in the model, which is why they can be
 * addressed by index.
 */
#include "simulation/adapter/epanet_network_advisories.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace validator_fixture;
using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;

namespace {

std::string storageDetail(const std::string& minimum, const std::string& maximum)
{
    return "MinLevel (" + minimum + " m) is not below MaxLevel (" + maximum
           + " m), so the tank cannot rise or fall between them. It will behave as a fixed-head node for the whole "
             "run and any link that would need to fill or drain it stays closed. This is occasionally intentional, "
             "but usually means MaxLevel (or MinLevel) was never set to the tank's real operating range.";
}

HydraulicNodeTank tankWithLevels(const QString& id, int uuidNumber, double minimum, double maximum)
{
    HydraulicNodeTank tank;
    tank.id = id;
    tank.uuid = uuid(uuidNumber);
    tank.waterLevelMinimumM = minimum;
    tank.waterLevelMaximumM = maximum;
    return tank;
}

TEST(NetworkAdvisories, TankWithoutStorageRangeIsAWarning)
{
    NetworkHydraulic network = validNetwork();
    // One tank per case: T1 has a range from 1 to 3, T2 has equal levels, and in T3 and T4 the
    // minimum lies above the maximum. T4 is disabled below and must not be mentioned, which leaves
    // T2 and T3.
    network.tanks = {tankWithLevels("T1", 8, 1.0, 3.0), tankWithLevels("T2", 9, 2.0, 2.0),
                     tankWithLevels("T3", 10, 2.5, 2.0), tankWithLevels("T4", 11, 3.0, 1.0)};
    network.tanks[3].metadata.enabled = false;

    const QList<HydraulicSimulationDiagnostic> advisories = collectEpanetNetworkAdvisories(network);
    // Fatal, since the lines below index the list and a shorter one would be read out of range.
    ASSERT_EQ(advisories.size(), 2);
    EXPECT_EQ(advisories[0].message, "Tank T2 has no usable storage range");
    EXPECT_EQ(advisories[0].details, QStringList {QString::fromStdString(storageDetail("2", "2"))});
    EXPECT_EQ(advisories[1].message, "Tank T3 has no usable storage range");
    EXPECT_EQ(advisories[1].details, QStringList {QString::fromStdString(storageDetail("2.5", "2"))});
    EXPECT_EQ(advisories[0].severity, HydraulicSimulationDiagnosticSeverity::Warning);
    EXPECT_EQ(advisories[0].stage, Stage::BuildNetwork);
    EXPECT_EQ(advisories[0].operation, Operation::SetEntityMetadata);
    EXPECT_EQ(advisories[0].entityType, EntityType::Tank);
    EXPECT_EQ(advisories[0].entityId, "T2");
    EXPECT_EQ(advisories[0].entityUuid, uuid(9));
    EXPECT_EQ(advisories[0].backend, "EPANET");
}

TEST(NetworkAdvisories, NaNLevelHasNoRangeAndLevelsReadBack)
{
    NetworkHydraulic network;
    // Every ordered comparison with NaN is false. The check must therefore ask whether the minimum
    // is below the maximum and warn if not; asking whether the maximum is at or below the minimum
    // would miss this tank.
    network.tanks = {tankWithLevels("T1", 8, 0.1, std::numeric_limits<double>::quiet_NaN())};
    const QList<HydraulicSimulationDiagnostic> advisories = collectEpanetNetworkAdvisories(network);
    ASSERT_EQ(advisories.size(), 1);
    EXPECT_EQ(advisories[0].details, QStringList {QString::fromStdString(storageDetail("0.1", "nan"))});
}

TEST(NetworkAdvisories, OneTankIsAdvisedOnce)
{
    NetworkHydraulic network;
    const HydraulicNodeTank flat = tankWithLevels("T1", 8, 2.0, 2.0);
    network.tanks = {flat, flat};
    EXPECT_EQ(collectEpanetNetworkAdvisories(network).size(), 1);
    // Both tanks keep the ID T1, so it is the UUID that decides whether a tank was already
    // advised.
    network.tanks[1].uuid = uuid(9);
    EXPECT_EQ(collectEpanetNetworkAdvisories(network).size(), 2);
}

TEST(NetworkAdvisories, EfficienciesBelowOnePercentAreAWarningPerCurve)
{
    NetworkHydraulic network;
    HydraulicCurvePumpEfficiency zeros;
    zeros.id = QStringLiteral("PE1");
    zeros.uuid = uuid(20);
    // Points are pairs of flow and efficiency in percent. The one at zero flow does not count, so
    // three zeros give "2 of its 3 points".
    zeros.points = {{0.0, 0.0}, {10.0, 0.0}, {20.0, 0.0}};
    HydraulicCurvePumpEfficiency measured;
    measured.id = QStringLiteral("E2");
    measured.uuid = uuid(21);
    // 0.0 and 0.99 are below the limit, exactly 1.0 is not: 2 of 4 points.
    measured.points = {{1.1, 0.0}, {48.0, 0.99}, {57.0, 1.0}, {60.0, 75.0}};
    HydraulicCurvePumpEfficiency fine = measured;
    fine.id = QStringLiteral("E3");
    fine.uuid = uuid(22);
    // The only low point lies at zero flow, so this curve gets no warning at all.
    fine.points = {{0.0, 0.0}, {10.0, 80.0}};
    network.curvesPumpEfficiency = {zeros, measured, fine};

    const QList<HydraulicSimulationDiagnostic> advisories = collectEpanetNetworkAdvisories(network);
    ASSERT_EQ(advisories.size(), 2);
    EXPECT_EQ(advisories[0].message, "Pump efficiency curve PE1 has efficiencies below 1 percent");
    EXPECT_EQ(advisories[0].details,
              QStringList {"2 of its 3 points are below 1 percent at a flow above zero; the engine counts them as 1 "
                           "percent when it computes pump power, energy and cost."});
    EXPECT_EQ(advisories[0].severity, HydraulicSimulationDiagnosticSeverity::Warning);
    EXPECT_EQ(advisories[0].entityType, EntityType::Curve);
    EXPECT_EQ(advisories[0].entityUuid, uuid(20));
    EXPECT_EQ(advisories[1].message, "Pump efficiency curve E2 has efficiencies below 1 percent");
    EXPECT_TRUE(advisories[1].details.first().startsWith("2 of its 4 points"));
}

} // namespace
