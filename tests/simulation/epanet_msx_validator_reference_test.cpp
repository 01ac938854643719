/*
 * Checks how modelFailures reports references inside a multi-species model: places and model items
 * that do not resolve, wall species used where they have no effect, and repeated assignments. Each
 * test starts from its own ReferenceFixture, fills lists of the model with good and bad entries,
 * and compares the complete list of messages in order, so an extra, lost or reordered failure
 * breaks it. Selected failures are then opened to check the details that identify the offender.
 */
#include "msx_model_fixture.h"

#include <gtest/gtest.h>

using namespace msx_test;
using Strings = std::vector<std::string>;

namespace {

// Enabled and disabled network entities of every kind a multi-species
// assignment can name, and a model with a bulk and a wall species, one
// parameter and one pattern.
struct ReferenceFixture {
    ReferenceFixture()
    {
        // The position in each list carries meaning: index 0 is enabled and index 1, where
        // present, is disabled. The accessors below read by these positions, so new entities
        // belong at the end.
        network.junctions = {entity<HydraulicNodeJunction>("J1"), entity<HydraulicNodeJunction>("J2", false)};
        network.reservoirs = {entity<HydraulicNodeReservoir>("R1")};
        network.tanks = {entity<HydraulicNodeTank>("T1"), entity<HydraulicNodeTank>("T2", false)};
        network.pipes = {entity<HydraulicLinkPipe>("P1"), entity<HydraulicLinkPipe>("P2", false)};
        network.demandPoints = {entity<HydraulicDemandPoint>("DP1")};
        NetworkMultiSpecies& model = network.multiSpecies;
        // Bulk species first, wall species second; chlorine() and biofilm() depend on this order.
        model.species = {species("Cl"), species("Biofilm", MultiSpeciesSpeciesType::Wall)};
        model.parameters = {coefficient("kw", 0.1)};
        model.patterns = {pattern("daily", {1.0, 0.5})};
    }

    // Returns a reference into network, so edits made through it are what modelFailures(f.network)
    // sees.
    NetworkMultiSpecies& model() { return network.multiSpecies; }
    QUuid chlorine() const { return network.multiSpecies.species.at(0).uuid; }
    QUuid biofilm() const { return network.multiSpecies.species.at(1).uuid; }
    QUuid parameter() const { return network.multiSpecies.parameters.at(0).uuid; }
    QUuid junction() const { return network.junctions.at(0).uuid; }
    QUuid disabledJunction() const { return network.junctions.at(1).uuid; }
    QUuid reservoir() const { return network.reservoirs.at(0).uuid; }
    QUuid tank() const { return network.tanks.at(0).uuid; }
    QUuid disabledTank() const { return network.tanks.at(1).uuid; }
    QUuid pipe() const { return network.pipes.at(0).uuid; }
    QUuid disabledPipe() const { return network.pipes.at(1).uuid; }
    QUuid demandPoint() const { return network.demandPoints.at(0).uuid; }

    // Initialised before the constructor body runs, which is why the body can fill its lists
    // although the member is declared last.
    NetworkHydraulic network = emptyNetwork();
};

// The label names the role of the reference, not the entity: missing("source node") gives
// "Riverside references a missing source node".
std::string missing(const char* label)
{
    return std::string("Riverside references a missing ") + label;
}

std::string disabled(const char* label)
{
    return std::string("Riverside references a disabled ") + label;
}

std::string referenced(const QUuid& uuid)
{
    return "Referenced UUID: " + uuidText(uuid).toStdString();
}

} // namespace

TEST(MsxValidatorReferences, FailuresAreStampedForTheMultiSpeciesSolver)
{
    ReferenceFixture f;
    // The species exists and the junction exists but is disabled, so the node's state is the sole
    // cause of failure.
    f.model().initialQualityNodes.append({f.disabledJunction(), f.chlorine(), 0.2});

    const QList<HydraulicSimulationStatus> failures = modelFailures(f.network);

    // Fatal on mismatch, because first() below must not run on an empty list.
    ASSERT_EQ(messagesOf(failures), Strings{disabled("initial-quality node")});
    const HydraulicSimulationStatus& failure = failures.first();
    using namespace HydraulicSimulationStatusEnums;
    EXPECT_EQ(failure.stage, Stage::ConfigureOptions);
    EXPECT_EQ(failure.operation, Operation::ConfigureMultiSpecies);
    EXPECT_EQ(failure.entityType, EntityType::MultiSpeciesSolver);
    // The failure is attributed to the network as a whole; the junction at fault appears only in
    // the details.
    EXPECT_EQ(failure.entityId, f.network.name);
    EXPECT_EQ(failure.entityUuid, f.network.uuid);
    EXPECT_EQ(failure.backend, "EPANET");
    EXPECT_EQ(detailsOf(failure), Strings{referenced(f.disabledJunction())});
}

TEST(MsxValidatorReferences, NetworkEntitiesMustExistBeEnabledAndBeOfTheRightKind)
{
    ReferenceFixture f;
    NetworkMultiSpecies& m = f.model();
    // One accepted pipe, one disabled pipe and one junction. The junction's UUID exists in the
    // network, but the lookup covers pipes alone, so it is reported as missing and not as
    // disabled.
    m.pipeParameterOverrides = {{f.pipe(), f.parameter(), 0.2}, {f.disabledPipe(), f.parameter(), 0.2},
        {f.junction(), f.parameter(), 0.2}};
    // A reservoir does not count as a tank here, although it is accepted as a node for initial
    // quality and sources below.
    m.tankParameterOverrides = {{f.tank(), f.parameter(), 0.2}, {f.disabledTank(), f.parameter(), 0.2},
        {f.reservoir(), f.parameter(), 0.2}};
    // Junctions, reservoirs and tanks all qualify as nodes; a demand point does not and ends up as
    // missing.
    m.initialQualityNodes = {{f.junction(), f.chlorine(), 0.2}, {f.reservoir(), f.chlorine(), 0.2},
        {f.tank(), f.chlorine(), 0.2}, {f.demandPoint(), f.chlorine(), 0.2}};
    m.initialQualityLinks = {{f.pipe(), f.chlorine(), 0.2}, {f.disabledPipe(), f.chlorine(), 0.2}};
    // A null pattern UUID means the source has no pattern and raises nothing. The second source
    // names an existing pattern, leaving its disabled tank as the one fault.
    m.sources = {{f.reservoir(), f.chlorine(), 0, 1.0, QUuid()},
        {f.disabledTank(), f.chlorine(), 0, 1.0, m.patterns.first().uuid}};

    const QList<HydraulicSimulationStatus> failures = modelFailures(f.network);

    // Failures follow the lists in the order they are filled above, then the entries within each
    // list: 2 + 2 + 1 + 1 + 1 = 7 out of 14 assignments.
    EXPECT_EQ(messagesOf(failures),
        (Strings{disabled("parameter-override pipe"), missing("parameter-override pipe"),
            disabled("parameter-override tank"), missing("parameter-override tank"),
            missing("initial-quality node"), disabled("initial-quality pipe"), disabled("source node")}));
    ASSERT_EQ(failures.size(), 7);
    EXPECT_EQ(detailsOf(failures.at(3)), Strings{referenced(f.reservoir())});
    EXPECT_EQ(detailsOf(failures.at(4)), Strings{referenced(f.demandPoint())});
}

TEST(MsxValidatorReferences, ModelItemsMustExist)
{
    ReferenceFixture f;
    NetworkMultiSpecies& m = f.model();
    const QUuid nowhere = newUuid();
    // A null UUID and an unknown UUID are told apart: the first gives "has no ... UUID", the
    // second "references a missing ...". The lists below mix both forms.
    m.reactions = {reaction(QUuid(), "1"), reaction(nowhere, "1", MultiSpeciesReactionLocation::Tank)};
    // The places in these assignments are all valid and enabled, so each failure comes from the
    // species, parameter or pattern.
    m.pipeParameterOverrides = {{f.pipe(), nowhere, 0.2}};
    m.tankParameterOverrides = {{f.tank(), QUuid(), 0.2}};
    m.initialQualityGlobal = {{nowhere, 0.1}};
    m.initialQualityNodes = {{f.junction(), QUuid(), 0.1}};
    m.initialQualityLinks = {{f.pipe(), nowhere, 0.1}};
    // An unknown pattern UUID fails, whereas a null one is accepted as no pattern.
    m.sources = {{f.junction(), f.chlorine(), 0, 1.0, nowhere}};

    const QList<HydraulicSimulationStatus> failures = modelFailures(f.network);

    EXPECT_EQ(messagesOf(failures),
        (Strings{"Riverside has no reaction species UUID", missing("reaction species"),
            missing("parameter-override parameter"), "Riverside has no parameter-override parameter UUID",
            missing("global initial-quality species"), "Riverside has no initial-quality species UUID",
            missing("initial-quality species"), missing("source pattern")}));
    ASSERT_EQ(failures.size(), 8);
    // A null reference leaves no UUID to quote, hence no details.
    EXPECT_TRUE(failures.at(0).details.isEmpty());
    EXPECT_EQ(detailsOf(failures.at(7)), Strings{referenced(nowhere)});
}

TEST(MsxValidatorReferences, OneReactionPerSpeciesAndLocationWhateverItsKind)
{
    const char* const duplicated =
        "Multi-species model defines more than one reaction for the same species and location";
    ReferenceFixture f;
    // The first and third reactions share the pipe location, the second and fourth the tank
    // location. Differing last arguments, and even a different expression, do not make them
    // distinct, so each later one of a pair fails: two failures in all.
    f.model().reactions = {reaction(f.chlorine(), "-Cl", MultiSpeciesReactionLocation::Pipe, 0),
        reaction(f.chlorine(), "-Cl", MultiSpeciesReactionLocation::Tank, 0),
        reaction(f.chlorine(), "Cl", MultiSpeciesReactionLocation::Pipe, 2),
        reaction(f.chlorine(), "-Cl", MultiSpeciesReactionLocation::Tank, 1)};

    const QList<HydraulicSimulationStatus> failures = modelFailures(f.network);

    ASSERT_EQ(messagesOf(failures), (Strings{duplicated, duplicated}));
    const std::string species = "Species UUID: " + uuidText(f.chlorine()).toStdString();
    // The location is printed as its number, 0 for pipe and 1 for tank. The pipe failure comes
    // first because its repeat is third in the list and the tank repeat fourth.
    EXPECT_EQ(detailsOf(failures.at(0)), (Strings{species, "Location: 0"}));
    EXPECT_EQ(detailsOf(failures.at(1)), (Strings{species, "Location: 1"}));
}

TEST(MsxValidatorReferences, UnresolvedReactionsAreStillRegistered)
{
    ReferenceFixture f;
    // Both reactions lack a species, yet the second still collides with the first on the null UUID
    // and equal location. A failed species lookup therefore must not skip the duplicate check.
    f.model().reactions = {reaction(QUuid(), "1"), reaction(QUuid(), "1")};

    EXPECT_EQ(modelMessages(f.network),
        (Strings{"Riverside has no reaction species UUID", "Riverside has no reaction species UUID",
            "Multi-species model defines more than one reaction for the same species and location"}));
}

TEST(MsxValidatorReferences, WallSpeciesOnlyInPipes)
{
    ReferenceFixture f;
    NetworkMultiSpecies& m = f.model();
    // The same wall species reacts in a pipe and in a tank; only the tank reaction is rejected.
    m.reactions = {reaction(f.biofilm(), "-Biofilm"),
        reaction(f.biofilm(), "-Biofilm", MultiSpeciesReactionLocation::Tank)};
    // Initial quality for a wall species is accepted on a pipe, but the same species on a node
    // fails in the next list.
    m.initialQualityLinks = {{f.pipe(), f.biofilm(), 1.0}};
    m.initialQualityNodes = {{f.junction(), f.biofilm(), 1.0}};
    m.sources = {{f.junction(), f.biofilm(), 0, 1.0, QUuid()}};

    const QList<HydraulicSimulationStatus> failures = modelFailures(f.network);

    EXPECT_EQ(messagesOf(failures),
        (Strings{"Wall species cannot define a tank reaction because EPANET-MSX tank chemistry only "
                 "processes bulk species",
            "Wall species cannot define node initial quality because EPANET-MSX ignores it",
            "Wall species cannot define a node source because EPANET-MSX ignores it"}));
    ASSERT_EQ(failures.size(), 3);
    // The reaction failure names the species in its details, while the node initial-quality
    // failure carries none.
    EXPECT_EQ(detailsOf(failures.at(0)), Strings{"Species UUID: " + uuidText(f.biofilm()).toStdString()});
    EXPECT_TRUE(failures.at(1).details.isEmpty());
}

TEST(MsxValidatorReferences, AssignmentsAreDuplicatedPerPlaceAndSpecies)
{
    ReferenceFixture f;
    NetworkMultiSpecies& m = f.model();
    // The third entry repeats the first with another pipe in between, so repeats need not be
    // adjacent. The differing values, 0.2 and 0.4, do not matter.
    m.pipeParameterOverrides = {{f.pipe(), f.parameter(), 0.2}, {f.disabledPipe(), f.parameter(), 0.3},
        {f.pipe(), f.parameter(), 0.4}};
    m.tankParameterOverrides = {{f.tank(), f.parameter(), 0.2}, {f.tank(), f.parameter(), 0.3}};
    // Chlorine appears three times and yields two failures, one for each entry after the first.
    m.initialQualityGlobal = {{f.chlorine(), 0.1}, {f.biofilm(), 0.1}, {f.chlorine(), 0.2},
        {f.chlorine(), 0.3}};
    // The junction and the tank may both hold chlorine; only the second junction entry repeats a
    // place and species.
    m.initialQualityNodes = {{f.junction(), f.chlorine(), 0.1}, {f.tank(), f.chlorine(), 0.1},
        {f.junction(), f.chlorine(), 0.2}};
    m.initialQualityLinks = {{f.pipe(), f.chlorine(), 0.1}, {f.pipe(), f.biofilm(), 0.1},
        {f.pipe(), f.chlorine(), 0.2}};
    // Node and species alone identify a source, so a different third field and strength still
    // count as a repeat.
    m.sources = {{f.reservoir(), f.chlorine(), 0, 1.0, QUuid()}, {f.reservoir(), f.chlorine(), 1, 2.0, QUuid()}};

    const QList<HydraulicSimulationStatus> failures = modelFailures(f.network);

    EXPECT_EQ(messagesOf(failures),
        (Strings{disabled("parameter-override pipe"), "Multi-species pipe parameter override is duplicated",
            "Multi-species tank parameter override is duplicated",
            "Multi-species global initial quality is duplicated for a species",
            "Multi-species global initial quality is duplicated for a species",
            "Multi-species node initial quality is duplicated",
            "Multi-species pipe initial quality is duplicated",
            "Multi-species node source is duplicated for a species"}));
    // The disabled-pipe failure is in the list too, so the filter limits the check to the
    // duplicate messages. The message is streamed to show which entry failed.
    for (const HydraulicSimulationStatus& failure : failures) {
        if (failure.message.contains("duplicated")) {
            EXPECT_TRUE(failure.details.isEmpty()) << failure.message.toStdString();
        }
    }
}

TEST(MsxValidatorReferences, AssignmentsToTheSameMissingNodeAreDuplicated)
{
    ReferenceFixture f;
    const QUuid nowhere = newUuid();
    // Each source reports its missing node, and the second is then also a repeat of the first, so
    // an unresolved node still takes part in the duplicate check.
    f.model().sources = {{nowhere, f.chlorine(), 0, 1.0, QUuid()}, {nowhere, f.chlorine(), 0, 1.0, QUuid()}};

    EXPECT_EQ(modelMessages(f.network),
        (Strings{missing("source node"), missing("source node"),
            "Multi-species node source is duplicated for a species"}));
}
