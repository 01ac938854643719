/*
 * Tests the bundle that turns a network into an engine project, together with the copy of the
 * network, the index registry and the report lines that go with it. prepare() is the single step
 * that fills these parts, and its failures and advisories are kept as diagnostics on the project.
 * The tests follow it through success, failed validation, a failure on a demand point that leaves
 * a single diagnostic, and a bundle that was never prepared.
 */
#include "simulation/epanet_prepared_project.h"

#include "builder_fixture.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

// Passed as a function in place of the current date, so the result does not depend on the day the
// test runs.
QDate preparationDay()
{
    return QDate(2026, 6, 15);
}

// A tank whose levels leave no storage: an advisory, never a failure.
void flattenTank(NetworkHydraulic& network)
{
    HydraulicNodeTank& tank = validator_fixture::tank(network, "T1");
    // Both levels are set to the same value, so the initial level does not fall below the minimum.
    tank.waterLevelMinimumM = 5.0;
    tank.waterLevelInitialM = 5.0;
}

} // namespace

TEST(EpanetPreparedProject, BuildsAnInitialisedEngineProject)
{
    EpanetPreparedProject prepared(preparationDay);
    NetworkHydraulic network = buildableNetwork();
    flattenTank(network);
    // A seventh junction that is disabled; it must be absent from both the prepared copy and the
    // registry.
    HydraulicNodeJunction spare = validator_fixture::makeJunction("J9", 9, 18.3);
    spare.metadata.enabled = false;
    network.junctions.append(spare);
    const HydraulicSimulationStatus status = prepared.prepare(network);
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    // The registry refers to the prepared copy, which holds enabled entities only.
    EXPECT_EQ(prepared.network().junctions.size(), 6);
    EXPECT_EQ(prepared.indices().junctionIndices.size(), 6);
    EXPECT_FALSE(prepared.indices().junctionIndices.contains(uuid(9)));
    int nodes = 0;
    ASSERT_EQ(EN_getcount(prepared.project().handle(), EN_NODECOUNT, &nodes), 0);
    // The engine counts tanks and reservoirs as nodes too: six junctions and two others.
    EXPECT_EQ(nodes, 8);
    EXPECT_FALSE(prepared.reportCollector().lines().isEmpty());
    // An advisory does not make prepare() fail, but it is still recorded as a warning.
    ASSERT_EQ(prepared.project().diagnostics().size(), 1);
    const HydraulicSimulationDiagnostic& advisory = prepared.project().diagnostics().first();
    EXPECT_EQ(advisory.severity, HydraulicSimulationDiagnosticSeverity::Warning);
    EXPECT_EQ(advisory.message, QStringLiteral("Tank T1 has no usable storage range"));

    // A bundle can be prepared once. The second call is refused even though the network is the
    // same.
    const HydraulicSimulationStatus again = prepared.prepare(network);
    EXPECT_EQ(again.message, QStringLiteral("EPANET project already exists"));
    EXPECT_EQ(again.stage, Stage::CreateBackendContext);
}

TEST(EpanetPreparedProject, ValidationFailuresComeFirstAndNoEngineProjectIsMade)
{
    EpanetPreparedProject prepared(preparationDay);
    NetworkHydraulic network = buildableNetwork();
    flattenTank(network);
    // A duplicate ID and two negative diameters give at least three errors, and the flat tank adds
    // one warning.
    validator_fixture::junction(network, "J1").id = QStringLiteral("J2");
    validator_fixture::pipe(network, "P1").diameterMm = -5.0;
    validator_fixture::pipe(network, "P2").diameterMm = -5.0;
    const HydraulicSimulationStatus status = prepared.prepare(network);
    EXPECT_FALSE(status.ok);
    const QList<HydraulicSimulationDiagnostic>& diagnostics = prepared.project().diagnostics();
    ASSERT_GE(diagnostics.size(), 4);
    EXPECT_EQ(diagnostics.first().message, status.message);
    // The count doubles as an index: if an error followed a warning, some error would sit at or
    // after this position and the loop below would find it.
    const qsizetype errors = std::count_if(
        diagnostics.cbegin(), diagnostics.cend(), [](const HydraulicSimulationDiagnostic& d) {
            return d.severity == HydraulicSimulationDiagnosticSeverity::Error;
        });
    // Every advisory follows every failure.
    for (qsizetype i = errors; i < diagnostics.size(); ++i)
        EXPECT_EQ(diagnostics.at(i).severity, HydraulicSimulationDiagnosticSeverity::Warning);
    EXPECT_GE(errors, 3);
    EXPECT_EQ(diagnostics.last().message, QStringLiteral("Tank T1 has no usable storage range"));
    // Validation failed before the engine was reached, so there is no handle, no index and no
    // report line.
    EXPECT_EQ(prepared.project().handle(), nullptr);
    EXPECT_TRUE(prepared.indices().junctionIndices.isEmpty());
    EXPECT_TRUE(prepared.reportCollector().lines().isEmpty());
}

TEST(EpanetPreparedProject, ProjectionFailureIsOneError)
{
    EpanetPreparedProject prepared(preparationDay);
    NetworkHydraulic network = buildableNetwork();
    HydraulicDemandPoint point;
    point.id = QStringLiteral("D1");
    point.uuid = uuid(70);
    point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
    point.attachedPipeUuid = uuid(12);   // P3 ends at the tank
    point.pipePosition = 0.5;
    point.demands = {{QString(), 1.0, HydraulicTimePatternMode::Constant, {}, {}, {}}};
    network.demandPoints = {point};
    const HydraulicSimulationStatus status = prepared.prepare(network);
    EXPECT_EQ(status.entityType, EntityType::DemandPoint);
    ASSERT_EQ(prepared.project().diagnostics().size(), 1);
    EXPECT_EQ(prepared.project().diagnostics().first().severity,
              HydraulicSimulationDiagnosticSeverity::Error);
}

TEST(EpanetPreparedProject, UnpreparedBundleTouchesNoEngine)
{
    // Built with no date function and const, so only the read accessors are used.
    const EpanetPreparedProject prepared;
    EXPECT_EQ(prepared.project().handle(), nullptr);
    EXPECT_TRUE(prepared.network().junctions.isEmpty());
}
