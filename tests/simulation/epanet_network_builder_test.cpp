/*
 * Feeds networks from the builder fixture to EpanetNetworkBuilder and reads the outcome back from
 * three places: the returned status, the diagnostics kept by the project, and the engine itself
 * through its C interface. The registry filled during a build turns an entity's UUID into its
 * engine index, and the tests check that index by asking the engine what it holds there. Changes
 * to a network must come before the build call, and the registry is read after it.
 */
#include "simulation/epanet_network_builder.h"

#include "builder_fixture.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

// Goes from UUID to index through the registry and from index to ID through the engine, so a stale
// index shows up as another entity's ID.
template <typename Entity>
void expectNodesBothWays(const EpanetProject& project, const RecordList<Entity>& entities,
                         const UuidIndexTable& indices)
{
    // The loop looks up known entities alone; equal sizes rule out extra entries in the table.
    EXPECT_EQ(indices.size(), entities.size());
    for (const Entity& entity : entities)
        EXPECT_EQ(engineNodeId(project, indices.value(entity.uuid)), entity.id);
}

// Links need their own lookup because the engine numbers nodes and links separately: index 1 can
// be both a node and a link.
template <typename Entity>
void expectLinksBothWays(const EpanetProject& project, const RecordList<Entity>& entities,
                         const UuidIndexTable& indices)
{
    EXPECT_EQ(indices.size(), entities.size());
    for (const Entity& entity : entities)
        EXPECT_EQ(engineLinkId(project, indices.value(entity.uuid)), entity.id);
}

} // namespace

TEST(EpanetNetworkBuilder, RegistryMapsEveryEntityBothWays)
{
    BuilderFixture fixture;
    const NetworkHydraulic network = buildableNetwork();
    const HydraulicSimulationStatus status = fixture.build(network);
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    const EpanetIndexRegistry& registry = fixture.registry;
    // Junctions come first in the engine, although reservoirs were listed
    // first: the refresh reads the final numbering.
    expectNodesBothWays(fixture.project, network.junctions, registry.junctionIndices);
    expectNodesBothWays(fixture.project, network.reservoirs, registry.reservoirIndices);
    expectNodesBothWays(fixture.project, network.tanks, registry.tankIndices);
    expectLinksBothWays(fixture.project, network.pipes, registry.pipeIndices);
    expectLinksBothWays(fixture.project, network.pumps, registry.pumpIndices);
    expectLinksBothWays(fixture.project, network.valves, registry.valveIndices);
    // Engine indices start at 1, so 7 means six nodes are numbered ahead of this reservoir.
    EXPECT_EQ(registry.reservoirIndices.value(uuid(1)), 7);
    // Patterns, simple controls and rules are numbered apart from one another, which is why the
    // same index 1 turns up for all three.
    EXPECT_EQ(registry.patternIndices.value(uuid(20)), 1);
    EXPECT_EQ(registry.genericCurveIndices.size(), 1);
    EXPECT_EQ(registry.simpleControlIndices.value(uuid(30)), 1);
    EXPECT_EQ(registry.ruleIndices.value(uuid(31)), 1);
}

TEST(EpanetNetworkBuilder, EmptyNetworkBuildsToEmptyRegistry)
{
    BuilderFixture fixture;
    ASSERT_TRUE(fixture.build(NetworkHydraulic()).ok);
    const EpanetIndexRegistry& r = fixture.registry;
    // Pointers avoid copying the tables. A table added to the registry has to be listed here by
    // hand to be covered.
    for (const UuidIndexTable* map :
         {&r.patternIndices, &r.tankVolumeCurveIndices, &r.pumpHeadCurveIndices,
          &r.pumpEfficiencyCurveIndices, &r.valveHeadlossCurveIndices,
          &r.valveCharacteristicCurveIndices, &r.genericCurveIndices, &r.reservoirIndices,
          &r.junctionIndices, &r.tankIndices, &r.pipeIndices, &r.pumpIndices, &r.valveIndices,
          &r.simpleControlIndices, &r.ruleIndices})
        EXPECT_TRUE(map->isEmpty());
    EXPECT_TRUE(fixture.project.diagnostics().isEmpty());
}

TEST(EpanetNetworkBuilder, CollectsEveryFailureAndKeepsTheFirst)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    // Two pipes the engine refuses, and a pipe whose leakage is refused up
    // front; none of them stops the build.
    validator_fixture::pipe(network, "P1").diameterMm = -1.0;
    validator_fixture::pipe(network, "P2").diameterMm = -2.0;
    validator_fixture::pipe(network, "P3").leakAreaMm2Per100M = -1.0;
    const HydraulicSimulationStatus status = fixture.build(network);
    EXPECT_FALSE(status.ok);
    // The leakage check on P3 runs before the engine is given P1 and P2, so its network-wide
    // message comes first and becomes the status.
    EXPECT_EQ(status.message,
              QStringLiteral("Network contains invalid hydraulic leakage configuration"));
    const QStringList messages = fixture.diagnosticMessages();
    // P1 and P2 fail once each; P3 adds nothing to this count.
    EXPECT_EQ(messages.count(QStringLiteral("Failed to set pipe data")), 2);
    EXPECT_EQ(messages.count(QStringLiteral("Pipe fixed leakage area must be finite and non-negative")),
              1);
    // Failed pipes stay in the engine and are found again by ID.
    EXPECT_EQ(fixture.registry.pipeIndices.size(), 3);
    // Everything after the pipes was still built.
    EXPECT_EQ(fixture.registry.ruleIndices.size(), 1);
    for (const HydraulicSimulationDiagnostic& diagnostic : fixture.project.diagnostics())
        EXPECT_EQ(diagnostic.severity, HydraulicSimulationDiagnosticSeverity::Error);
}

TEST(EpanetNetworkBuilder, NodeNamespaceIsSharedAndLinkNamespacesAreNot)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    // A reservoir takes a junction's ID and a pump takes a pipe's. The builder reports the first
    // clash as a duplicate itself, while the second shows up just as a failed add.
    network.reservoirs[0].id = QStringLiteral("J1");
    network.pumps[0].id = QStringLiteral("P2");
    const HydraulicSimulationStatus status = fixture.build(network);
    EXPECT_EQ(status.message, QStringLiteral("Reservoir ID is duplicated"));
    EXPECT_EQ(status.stage, Stage::AddReservoir);
    EXPECT_EQ(status.operation, Operation::ResolveEntity);
    const QStringList messages = fixture.diagnosticMessages();
    EXPECT_TRUE(messages.contains(QStringLiteral("Failed to add reservoir")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Failed to add pump")));
    EXPECT_FALSE(messages.contains(QStringLiteral("Pump ID is duplicated")));
}

TEST(EpanetNetworkBuilder, CommentsAndTagsUseTheRefreshedIndices)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    // The reservoir's engine index differs from its place in the input, so text written with an
    // early index would land on another node.
    network.reservoirs[0].metadata.comment = QStringLiteral("source");
    network.tanks[0].metadata.tags = {QStringLiteral("storage")};
    ASSERT_TRUE(fixture.build(network).ok);
    std::array<char, 256> text{};
    ASSERT_EQ(EN_getcomment(fixture.project.handle(), EN_NODE,
                            fixture.registry.reservoirIndices.value(uuid(1)), text.data()),
              0);
    EXPECT_STREQ(text.data(), "source");
    ASSERT_EQ(EN_gettag(fixture.project.handle(), EN_NODE,
                        fixture.registry.tankIndices.value(uuid(8)), text.data()),
              0);
    EXPECT_STREQ(text.data(), "storage");
}

TEST(EpanetNetworkBuilder, AStopRequestEndsTheBuildBetweenEntities)
{
    BuilderFixture fixture;
    const NetworkHydraulic network = buildableNetwork();
    // With two junctions or fewer, the third poll would not fall among the junctions.
    ASSERT_GT(network.junctions.size(), 2);
    int polls = 0;
    // Polls 1 and 2 return false and poll 3 returns true. The counter is captured by reference so
    // that the test can read it after the build.
    EpanetNetworkBuilder builder(fixture.project, fixture.registry, [&polls] { return ++polls >= 3; });
    builder.build(network);
    // Two junctions were registered, then the build asked no more and added nothing.
    EXPECT_EQ(polls, 3);
    // Starting at -1 shows that the 0 expected below was written by the engine.
    int nodes = -1;
    ASSERT_EQ(EN_getcount(fixture.project.handle(), EN_NODECOUNT, &nodes), 0);
    EXPECT_EQ(nodes, 0);
    EXPECT_TRUE(fixture.registry.junctionIndices.isEmpty());
}
