/*
 * Tests the shared parts of network validation: range checks on doubles, lookups of UUID
 * references, the UUID sets of nodes and links, and the list that gathers failures. The numeric
 * and reference tests run their calls under one identity, junction J1 with the owner UUID, so a
 * single helper can compare the returned status field by field and take just the operation,
 * message and details as arguments. The network tests build small records with generated UUIDs and
 * compare the resulting sets against those same records.
 */
#include "simulation/adapter/epanet_network_validator_support.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkValidatorSupport;

namespace {

// The two UUIDs differ, so a status that swapped the referring record with the one referred to
// would not match. The text of target is repeated in the expected "Referenced UUID" details below
// and must change with it.
const QUuid owner = QUuid::fromString(QStringLiteral("{0b9c3b1e-6f2d-4d3a-8a51-7c0e5b2f9d10}"));
const QUuid target = QUuid::fromString(QStringLiteral("{5a1d7f3c-2b4e-4c6a-9e8f-1d2c3b4a5f60}"));

// Identity is fixed to junction J1 and owner, so this fits only checks called with those values.
// The backend code is 0 because these failures come from validation and not from an engine call.
void expectBuildFailure(const HydraulicSimulationStatus& status, Operation operation,
                        const QString& message, const QStringList& details)
{
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.stage, Stage::BuildNetwork);
    EXPECT_EQ(status.operation, operation);
    EXPECT_EQ(status.property, Property::None);
    EXPECT_EQ(status.entityType, EntityType::Junction);
    EXPECT_EQ(status.entityId, QStringLiteral("J1"));
    EXPECT_EQ(status.entityUuid, owner);
    EXPECT_EQ(status.message, message);
    EXPECT_EQ(status.details, details);
    EXPECT_EQ(status.backend, QStringLiteral("EPANET"));
    EXPECT_EQ(status.backendCode, 0);
}

// Works for any record with id, uuid and metadata.enabled. Each call creates a new UUID, so a test
// that needs a duplicate has to copy a record or assign the UUID by hand.
template <typename Entity>
Entity entity(const char* id, bool enabled = true)
{
    Entity record;
    record.id = QString::fromUtf8(id);
    record.uuid = QUuid::createUuid();
    record.metadata.enabled = enabled;
    return record;
}

} // namespace

// Each row pairs one check with values it must accept and values it must reject, and the wording
// after the field name in the details is the part that differs between checks.
TEST(ValidatorNumericChecks, BoundsAndNonFiniteValues)
{
    using Check = HydraulicSimulationStatus (*)(double, EntityType, const QString&, const QUuid&,
                                                const QString&);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The finite check has no range of its own, so the largest double must pass with either sign.
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        const char* name;
        Check check;
        const char* reason;
        QList<double> passing;
        // Only finite rejects are listed here. It stays empty for the finite check, since NaN and
        // the infinities are added to every row in the loop.
        QList<double> failing;
    };
    // Bounds are inclusive and have no tolerance: 180.0 passes, while nextafter(180.0, 200.0), the
    // very next double, fails. Negative zero compares equal to zero, so it passes the non-negative
    // check and fails the positive one. The 1e-300 values show that tiny numbers are not rounded
    // to zero.
    const Case cases[] = {
        {"finite", validateFinite, "must be finite", {0.0, -largest, largest}, {}},
        {"longitude", validateLongitudeDeg, "must be finite and between -180 and 180 degrees",
         {-180.0, 180.0, 0.0}, {std::nextafter(180.0, 200.0), -180.5}},
        {"latitude", validateLatitudeDeg, "must be finite and between -90 and 90 degrees",
         {-90.0, 90.0}, {90.000001, -91.0}},
        {"non-negative", validateFiniteNonNegative, "must be finite and non-negative",
         {0.0, -0.0, 3.5}, {-1e-300}},
        {"positive", validateFinitePositive, "must be finite and positive", {1e-300, 7.0},
         {0.0, -0.0, -2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (double value : c.passing) {
            const HydraulicSimulationStatus status =
                c.check(value, EntityType::Junction, QStringLiteral("J1"), owner,
                        QStringLiteral("junction.elevation_m"));
            EXPECT_TRUE(status.ok) << value;
            EXPECT_TRUE(status.message.isEmpty());
        }
        // The rows are const, so the non-finite values go into a copy.
        QList<double> failing = c.failing;
        failing << nan << inf << -inf;
        for (double value : failing) {
            // The assertions sit in the helper and would report its lines alone; the trace adds
            // which value was being checked.
            SCOPED_TRACE(value);
            expectBuildFailure(c.check(value, EntityType::Junction, QStringLiteral("J1"), owner,
                                       QStringLiteral("junction.elevation_m")),
                               Operation::SetEntityMetadata,
                               QStringLiteral("J1 contains an invalid numeric value"),
                               {QStringLiteral("junction.elevation_m: %1").arg(c.reason)});
        }
    }
}

// The operation in a numeric failure is derived from the entity type alone. Types without an
// operation of their own, including MultiSpeciesSolver and None, get SetEntityMetadata.
TEST(ValidatorNumericChecks, OperationFollowsTheEntityType)
{
    const std::pair<EntityType, Operation> cases[] = {
        {EntityType::Pattern, Operation::AddPattern},
        {EntityType::Curve, Operation::AddCurve},
        {EntityType::Control, Operation::AddControl},
        {EntityType::Rule, Operation::AddRule},
        {EntityType::HydraulicSolver, Operation::ConfigureHydraulics},
        {EntityType::QualitySolver, Operation::ConfigureQuality},
        {EntityType::Report, Operation::ConfigureReport},
        {EntityType::Junction, Operation::SetEntityMetadata},
        {EntityType::Pipe, Operation::SetEntityMetadata},
        {EntityType::DemandPoint, Operation::SetEntityMetadata},
        {EntityType::MultiSpeciesSolver, Operation::SetEntityMetadata},
        {EntityType::Network, Operation::SetEntityMetadata},
        {EntityType::None, Operation::SetEntityMetadata},
    };
    for (const auto& [type, operation] : cases) {
        EXPECT_EQ(numericValidationOperation(type), operation) << int(type);
        // The full status must carry the same operation as the bare mapping, even with an empty
        // ID, field and reason and a null UUID.
        EXPECT_EQ(invalidNumeric(type, QString(), QUuid(), QString(), QString()).operation,
                  operation);
    }
}

// The pattern and curve checks share a signature and must behave alike, so one set of expectations
// runs over both.
TEST(ValidatorReferences, KnownReferences)
{
    const QString missing = QStringLiteral("J1 references a missing demand pattern");
    const QStringList detail{
        QStringLiteral("Referenced UUID: 5a1d7f3c-2b4e-4c6a-9e8f-1d2c3b4a5f60")};
    for (auto check : {validatePatternReference, validateCurveReference}) {
        const auto run = [check](const ThrowingSet<QUuid>& known, const QUuid& reference, bool optional) {
            return check(known, reference, EntityType::Junction, QStringLiteral("J1"), owner,
                         QStringLiteral("demand pattern"), optional);
        };
        EXPECT_TRUE(run({target}, target, false).ok);
        // A null reference is accepted only when the reference is optional; the next call repeats
        // it as a required one and fails.
        EXPECT_TRUE(run({}, QUuid(), true).ok);
        expectBuildFailure(run({}, QUuid(), false), Operation::ResolveEntity,
                           QStringLiteral("J1 has no demand pattern UUID"), {});
        // Optional excuses a null reference, not one that names an unknown UUID.
        expectBuildFailure(run({}, target, true), Operation::ResolveEntity, missing, detail);
        // The set is filled here, but with another UUID, so membership is what counts and not
        // whether the set is empty.
        expectBuildFailure(run({owner}, target, false), Operation::ResolveEntity, missing, detail);
    }
}

// This check takes two sets, which lets it tell a reference that exists but is disabled from one
// that does not exist at all.
TEST(ValidatorReferences, EnabledReferences)
{
    const auto run = [](const ThrowingSet<QUuid>& all, const ThrowingSet<QUuid>& enabled,
                        const QUuid& reference, bool optional) {
        return validateReference(all, enabled, reference, EntityType::Junction,
                                 QStringLiteral("J1"), owner, QStringLiteral("start node"),
                                 optional);
    };
    const QStringList detail{
        QStringLiteral("Referenced UUID: 5a1d7f3c-2b4e-4c6a-9e8f-1d2c3b4a5f60")};
    EXPECT_TRUE(run({target}, {target}, target, false).ok);
    EXPECT_TRUE(run({}, {}, QUuid(), true).ok);
    expectBuildFailure(run({}, {}, QUuid(), false), Operation::ResolveEntity,
                       QStringLiteral("J1 has no start node UUID"), {});
    expectBuildFailure(run({}, {}, target, false), Operation::ResolveEntity,
                       QStringLiteral("J1 references a missing start node"), detail);
    // The target is in the first set and not in the second, so it is reported as disabled, and
    // being optional does not help.
    expectBuildFailure(run({target}, {}, target, true), Operation::ResolveEntity,
                       QStringLiteral("J1 references a disabled start node"), detail);
}

TEST(ValidatorNetworkSets, UuidsOfEveryNodeAndLinkEnabledOrNot)
{
    NetworkHydraulic network;
    network.junctions = {entity<HydraulicNodeJunction>("J1"),
                         entity<HydraulicNodeJunction>("J2", false)};
    network.reservoirs = {entity<HydraulicNodeReservoir>("R1")};
    network.tanks = {entity<HydraulicNodeTank>("T1", false)};
    // A second record with the UUID of J1: the list now has three junctions, yet the sets below
    // still count that UUID once.
    network.junctions.append(network.junctions.first());
    network.pipes = {entity<HydraulicLinkPipe>("P1", false)};
    network.pumps = {entity<HydraulicLinkPump>("U1")};
    network.valves = {entity<HydraulicLinkValve>("V1")};

    EXPECT_EQ(nodeUuids(network),
              ThrowingSet<QUuid>({network.junctions[0].uuid, network.junctions[1].uuid,
                           network.reservoirs[0].uuid, network.tanks[0].uuid}));
    EXPECT_EQ(linkUuids(network), ThrowingSet<QUuid>({network.pipes[0].uuid, network.pumps[0].uuid,
                                               network.valves[0].uuid}));
    EXPECT_EQ(entityUuids(enabledEntities(network.junctions)),
              ThrowingSet<QUuid>({network.junctions[0].uuid}));

    // A UUID is enabled when any entity with it is, whichever comes first.
    HydraulicNodeTank disabledCopy = network.tanks[0];
    // The UUID of R1 now belongs to an enabled reservoir and a disabled tank.
    disabledCopy.uuid = network.reservoirs[0].uuid;
    network.tanks.append(disabledCopy);
    HydraulicNodeJunction enabledCopy = network.junctions[1];
    enabledCopy.metadata.enabled = true;
    // The UUID of J2 now belongs to three records: the disabled J2, its enabled copy and the
    // disabled T1. The one enabled record decides the result.
    network.tanks[0].uuid = enabledCopy.uuid;
    network.junctions.append(enabledCopy);
    const ReferenceTargets nodes = nodeTargets(network);
    EXPECT_EQ(nodes.target(network.junctions[0].uuid), ReferenceTarget::Enabled);
    EXPECT_EQ(nodes.target(network.reservoirs[0].uuid), ReferenceTarget::Enabled);
    EXPECT_EQ(nodes.target(network.junctions[1].uuid), ReferenceTarget::Enabled);
    // The pump exists in the network, but node and link targets are kept apart, so its UUID is
    // missing among the nodes. The junction looked up among the links below is the reverse case.
    EXPECT_EQ(nodes.target(network.pumps[0].uuid), ReferenceTarget::Missing);
    const ReferenceTargets links = linkTargets(network);
    EXPECT_EQ(links.target(network.pipes[0].uuid), ReferenceTarget::Disabled);
    EXPECT_EQ(links.target(network.valves[0].uuid), ReferenceTarget::Enabled);
    EXPECT_EQ(links.target(network.junctions[0].uuid), ReferenceTarget::Missing);
}

TEST(ValidatorNetworkSets, EnabledEntitiesKeepTheirOrder)
{
    const RecordList<HydraulicLinkPipe> pipes{entity<HydraulicLinkPipe>("P1"),
                                         entity<HydraulicLinkPipe>("P2", false),
                                         entity<HydraulicLinkPipe>("P3")};
    const RecordList<HydraulicLinkPipe> enabled = enabledEntities(pipes);
    ASSERT_EQ(enabled.size(), 2);
    EXPECT_EQ(enabled[0].id, QStringLiteral("P1"));
    EXPECT_EQ(enabled[1].id, QStringLiteral("P3"));

    // An empty list and a list with nothing enabled both give an empty result.
    EXPECT_TRUE(enabledEntities(RecordList<HydraulicLinkPipe>()).isEmpty());
    EXPECT_TRUE(enabledEntities(RecordList<HydraulicNodeTank>{entity<HydraulicNodeTank>("T1", false)})
                    .isEmpty());
}

// The single append filters by the ok flag, while the list append does no filtering.
TEST(ValidatorFailureList, KeepsFailuresInOrderAndDropsSuccesses)
{
    const HydraulicSimulationStatus first = validationStatus(
        Operation::AddLink, EntityType::Pipe, QStringLiteral("P1"), owner,
        QStringLiteral("P1 is wrong"), {QStringLiteral("why")});
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.stage, Stage::BuildNetwork);
    EXPECT_EQ(first.details, QStringList({"why"}));

    QList<HydraulicSimulationStatus> failures;
    appendValidationFailure(failures, makeEpanetSuccess());
    EXPECT_TRUE(failures.isEmpty());
    appendValidationFailure(failures, first);
    // Appending an empty list changes nothing, so the size stays at one.
    appendValidationFailures(failures, {});
    ASSERT_EQ(failures.size(), 1);

    // A whole list is taken as it is, whatever its records say.
    const HydraulicSimulationStatus second =
        validateFinite(NAN, EntityType::Pipe, QStringLiteral("P2"), target, QStringLiteral("x"));
    // One failure plus two records gives three, the success included. A caller that passes
    // successes in a list will find them among the failures.
    appendValidationFailures(failures, {second, makeEpanetSuccess()});
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0].message, QStringLiteral("P1 is wrong"));
    EXPECT_EQ(failures[1].entityId, QStringLiteral("P2"));
    EXPECT_TRUE(failures[2].ok);
}
