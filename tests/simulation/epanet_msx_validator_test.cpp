/*
 * Exercises the two validation entry points, one for the model and one for the output species
 * selected for a run. Both return a status and can fill a list with the failures; the tests check
 * that the status agrees with the first list entry and that a call replaces earlier contents. The
 * model tests fix the order in which groups of checks report, and the run tests show that the
 * selection is judged separately from the rest of the model. A valid model of mixed waters serves
 * as the base into which faults are introduced.
 */
#include "msx_model_fixture.h"

#include <gtest/gtest.h>

using namespace msx_test;
using Strings = std::vector<std::string>;

namespace {

// Chlorine decays at a rate that depends on the mix of two source waters:
// tracers TA (surface works) and TB (well field) carry the fraction of each
// water, and the term kmix weighs the decay rate of each water by it.
NetworkHydraulic chlorineInMixedWaters()
{
    NetworkHydraulic network = emptyNetwork();
    network.reservoirs = {entity<HydraulicNodeReservoir>("SurfaceWorks"),
        entity<HydraulicNodeReservoir>("Wellfield")};
    network.junctions = {entity<HydraulicNodeJunction>("J1")};
    network.tanks = {entity<HydraulicNodeTank>("Hilltop")};
    network.pipes = {entity<HydraulicLinkPipe>("P1"), entity<HydraulicLinkPipe>("P2"),
        entity<HydraulicLinkPipe>("P3")};
    // Everything below refers to these entities by UUID, so the UUIDs are taken once the network
    // lists are filled.
    const QUuid surfaceWorks = network.reservoirs[0].uuid;
    const QUuid wellfield = network.reservoirs[1].uuid;
    const QUuid hilltop = network.tanks[0].uuid;

    NetworkMultiSpecies& m = network.multiSpecies;
    m.species = {species("TA"), species("TB"), species("Cl")};
    const QUuid ta = m.species[0].uuid;
    const QUuid tb = m.species[1].uuid;
    const QUuid cl = m.species[2].uuid;
    // Keeps the denominator of kmix above zero where neither tracer is present; the term is then 0
    // / 1e-6 = 0.
    m.constants = {coefficient("eps", 1e-6)};
    m.parameters = {coefficient("kA", 0.55), coefficient("kB", 0.12)};
    // Local values replace the global ones: kA is 0.6 instead of 0.55 in Hilltop, and kB is 0.15
    // instead of 0.12 in P3.
    m.tankParameterOverrides = {{hilltop, m.parameters[0].uuid, 0.6}};
    m.pipeParameterOverrides = {{network.pipes[2].uuid, m.parameters[1].uuid, 0.15}};
    // With TA = 0.25 and TB = 0.75 and the global coefficients, the numerator is 0.1375 + 0.09 =
    // 0.2275 and the denominator almost 1, so kmix is about 0.2275.
    m.terms = {term("kmix", "(kA * TA + kB * TB) / (TA + TB + eps)")};
    // The tracers do not react, but like chlorine they get one reaction for pipes and one for
    // tanks.
    for (const QUuid& tracer : {ta, tb}) {
        m.reactions.append(reaction(tracer, "0", MultiSpeciesReactionLocation::Pipe));
        m.reactions.append(reaction(tracer, "0", MultiSpeciesReactionLocation::Tank));
    }
    m.reactions.append(reaction(cl, "-kmix * Cl", MultiSpeciesReactionLocation::Pipe));
    m.reactions.append(reaction(cl, "-kmix * Cl", MultiSpeciesReactionLocation::Tank));
    m.patterns = {pattern("dosing", {1.0, 1.2, 0.8})};
    m.initialQualityGlobal = {{cl, 0.2}};
    // Hilltop starts with equal shares of both waters, so with its own kA the term begins near 0.6
    // * 0.5 + 0.12 * 0.5 = 0.36.
    m.initialQualityNodes = {{hilltop, ta, 0.5}, {hilltop, tb, 0.5}};
    m.initialQualityLinks = {{network.pipes[0].uuid, ta, 1.0}};
    // Each reservoir feeds a tracer and chlorine. Two sources on one node are no duplicates as
    // long as their species differ. Only the chlorine of the surface works follows a pattern.
    m.sources = {{surfaceWorks, ta, 0, 1.0, QUuid()}, {wellfield, tb, 0, 1.0, QUuid()},
        {surfaceWorks, cl, 0, 1.0, m.patterns[0].uuid}, {wellfield, cl, 0, 0.8, QUuid()}};
    return network;
}

// Returns the collected failures and, on each call, also checks the returned status: it is ok
// exactly when the list is empty and otherwise carries the first message. EXPECT is needed here
// because the ASSERT macros cannot be used in a function that returns a value.
QList<HydraulicSimulationStatus> runFailures(const NetworkHydraulic& network, const QList<QUuid>& output)
{
    QList<HydraulicSimulationStatus> failures;
    const HydraulicSimulationStatus first =
        validateEpanetMultiSpeciesRun(network, MultiSpeciesRunOptions{output}, &failures);
    EXPECT_EQ(first.ok, failures.isEmpty());
    if (!failures.isEmpty()) {
        EXPECT_EQ(first.message, failures.first().message);
    }
    return failures;
}

} // namespace

TEST(MsxValidatorEntry, ThreeSpeciesModelOfMixedWatersPasses)
{
    // Starts with one entry, so an empty list afterwards proves that the call cleared it.
    QList<HydraulicSimulationStatus> failures{HydraulicSimulationStatus{}};

    const HydraulicSimulationStatus status =
        validateEpanetMultiSpeciesModel(chlorineInMixedWaters(), &failures);

    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.backend, "EPANET");
    EXPECT_TRUE(failures.isEmpty());
}

TEST(MsxValidatorEntry, AbsentModelIsNotCheckedAtAll)
{
    NetworkHydraulic network = emptyNetwork();
    // Both options would be rejected in a model with content. Here there is none, and options
    // alone do not make a model present, so nothing is reported.
    network.multiSpecies.options.timestepS = 0.0;
    network.multiSpecies.options.segments = 10;
    QList<HydraulicSimulationStatus> failures{HydraulicSimulationStatus{}};

    EXPECT_TRUE(validateEpanetMultiSpeciesModel(network, &failures).ok);
    EXPECT_TRUE(failures.isEmpty());
}

TEST(MsxValidatorEntry, ModelWithoutSpeciesIsReportedFirstAndStillChecked)
{
    NetworkHydraulic network = emptyNetwork();
    // This one constant makes the model non-empty, which triggers the missing-species failure, and
    // its name is reserved, which gives the second failure.
    network.multiSpecies.constants.append(coefficient("Q", 1.0));
    network.multiSpecies.options.segments = 10;

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    EXPECT_EQ(messagesOf(failures),
        (Strings{"A non-empty multi-species model must define at least one species",
            "Multi-species constant uses a reserved MSX identifier",
            "Multi-species maximum segment count must be at least 50"}));
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_TRUE(failures.first().details.isEmpty());
}

TEST(MsxValidatorEntry, ReactionUuidsFollowTheIdentitiesOfEveryOtherKind)
{
    NetworkHydraulic network = networkWithChlorine();
    NetworkMultiSpecies& m = network.multiSpecies;
    const QUuid chlorine = m.species.first().uuid;
    // A null UUID on one reaction and, on the other, the UUID of the species itself. The different
    // locations keep the two from also clashing as reactions for the same species and place.
    MultiSpeciesReaction unnamed = reaction(chlorine, "-Cl");
    unnamed.uuid = QUuid();
    MultiSpeciesReaction twin = reaction(chlorine, "-Cl", MultiSpeciesReactionLocation::Tank);
    twin.uuid = chlorine;
    m.reactions = {unnamed, twin};
    // The space makes the identifier invalid. Its failure must precede both reaction failures,
    // since reaction UUIDs are checked after the other kinds of item.
    m.patterns = {pattern("a b", {1.0})};

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    EXPECT_EQ(messagesOf(failures),
        (Strings{"Multi-species pattern has an invalid identifier", "Multi-species reaction has no UUID",
            "Multi-species UUID is duplicated"}));
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.at(1).details.isEmpty());
    // The detail is labelled by the later holder of the UUID, the reaction, and not by the species
    // that had it first.
    EXPECT_EQ(detailsOf(failures.at(2)), Strings{"Reaction UUID: " + uuidText(chlorine).toStdString()});
}

TEST(MsxValidatorEntry, FamiliesRunInOrderAndCollectEverything)
{
    NetworkHydraulic network = chlorineInMixedWaters();
    NetworkMultiSpecies& m = network.multiSpecies;
    // Four faults in an otherwise valid model, added in a different order from the one expected
    // below, so the result reflects the sequence of checks: identifiers, references, options,
    // expressions.
    m.terms.append(term("broken", "(kA"));
    m.options.timestepS = 0.0;
    m.initialQualityNodes.append({newUuid(), m.species[0].uuid, 1.0});
    m.constants.append(coefficient("len", 1.0));

    EXPECT_EQ(modelMessages(network),
        (Strings{"Multi-species constant uses a reserved MSX identifier",
            "Riverside references a missing initial-quality node",
            "Multi-species timestep must be finite and at least 0.001 seconds",
            "Multi-species term has an invalid expression"}));
}

TEST(MsxValidatorEntry, EveryCallReplacesTheList)
{
    NetworkHydraulic network = networkWithChlorine();
    network.multiSpecies.options.segments = 10;
    network.multiSpecies.options.timestepS = 0.0;
    QList<HydraulicSimulationStatus> failures;
    validateEpanetMultiSpeciesModel(network, &failures);
    ASSERT_EQ(failures.size(), 2);

    // With the timestep repaired, one failure remains. Had the call appended to the list, there
    // would be three.
    network.multiSpecies.options.timestepS = 60.0;
    validateEpanetMultiSpeciesModel(network, &failures);
    EXPECT_EQ(messagesOf(failures), Strings{"Multi-species maximum segment count must be at least 50"});

    // The list is optional: with a null pointer the returned status still reports the first
    // failure. The variable failures holds the result of the previous call for comparison.
    const HydraulicSimulationStatus first = validateEpanetMultiSpeciesModel(network, nullptr);
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.message, failures.first().message);
}

TEST(MsxValidatorRun, OutputSpeciesMustNameSpeciesOfTheModelOnce)
{
    const char* const noModel = "multi_species_run requires a multi-species model with at least one species";
    const char* const null = "multi_species_run contains a null output-species UUID";
    const char* const twice = "multi_species_run selects the same output species more than once";
    const NetworkHydraulic withModel = chlorineInMixedWaters();
    const QUuid ta = withModel.multiSpecies.species[0].uuid;
    const QUuid cl = withModel.multiSpecies.species[2].uuid;
    const QUuid nowhere = newUuid();
    // The message contains the UUID itself, so the expected text has to be built at run time.
    const std::string unresolved =
        "multi_species_run selects an unresolved species UUID " + uuidText(nowhere).toStdString();
    struct Case {
        const char* name;
        bool modelHasSpecies;
        QList<QUuid> output;
        Strings expected;
    };
    // An empty selection is valid and stands for every species. Entries are checked one by one: an
    // unresolved UUID given twice yields two unresolved messages and then the repeat, while
    // repeated nulls are reported as null and never as a repeat. A model without species does not
    // stop the check of the selection.
    const Case cases[] = {
        {"every species", true, {}, {}},
        {"a selection", true, {cl, ta}, {}},
        {"no species, nothing selected", false, {}, {noModel}},
        {"no species, one selected", false, {nowhere}, {noModel, unresolved}},
        {"selected twice", true, {cl, ta, cl}, {twice}},
        {"unresolved twice", true, {nowhere, nowhere}, {unresolved, unresolved, twice}},
        {"two nulls", true, {QUuid(), cl, QUuid()}, {null, null}},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so clearing the species in one does not affect the
        // next.
        NetworkHydraulic network = withModel;
        // The reactions, sources and initial qualities still refer to the removed species, yet
        // only messages about the run are expected: this entry point does not repeat the model's
        // reference checks.
        if (!c.modelHasSpecies)
            network.multiSpecies.species.clear();
        EXPECT_EQ(messagesOf(runFailures(network, c.output)), c.expected) << c.name;
    }
}

TEST(MsxValidatorRun, FailuresNameTheNetworkAndTheDuplicatedSpecies)
{
    NetworkHydraulic network = networkWithChlorine();
    const QUuid cl = network.multiSpecies.species.first().uuid;
    QList<HydraulicSimulationStatus> failures{HydraulicSimulationStatus{}};

    // Called directly instead of through runFailures because the fields of the returned status are
    // examined below. The outer braces build the options, the inner ones the list with the same
    // species twice.
    const HydraulicSimulationStatus first =
        validateEpanetMultiSpeciesRun(network, MultiSpeciesRunOptions{{cl, cl}}, &failures);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(first.message, failures.first().message);
    EXPECT_EQ(detailsOf(first), Strings{"Species UUID: " + uuidText(cl).toStdString()});
    using namespace HydraulicSimulationStatusEnums;
    EXPECT_EQ(first.stage, Stage::ConfigureOptions);
    EXPECT_EQ(first.operation, Operation::ConfigureMultiSpecies);
    EXPECT_EQ(first.entityType, EntityType::MultiSpeciesSolver);
    // The failure belongs to the network; the repeated species is named only in the details.
    EXPECT_EQ(first.entityId, network.name);
    EXPECT_EQ(first.entityUuid, network.uuid);
}

TEST(MsxValidatorRun, SpeciesWithAnInvalidIdentifierStillResolves)
{
    NetworkHydraulic network = networkWithChlorine();
    // Output species are matched by UUID, so an identifier with spaces does not prevent the
    // selection from resolving. Identifiers are a matter for the model check.
    network.multiSpecies.species.first().id = "not a token";
    QList<HydraulicSimulationStatus> failures{HydraulicSimulationStatus{}};

    EXPECT_TRUE(validateEpanetMultiSpeciesRun(
        network, MultiSpeciesRunOptions{{network.multiSpecies.species.first().uuid}}, &failures)
                    .ok);
    EXPECT_TRUE(failures.isEmpty());
}
