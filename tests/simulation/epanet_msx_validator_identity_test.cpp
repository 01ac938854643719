/*
 * Pins the validator's rules for everything but expressions: option bounds, identifiers, UUIDs,
 * numeric fields, patterns and dispersion coefficients. Tests take a small network, put one or
 * more faults into it, and compare the messages and details of the resulting failures. Many
 * compare the complete list, so an extra failure, a missing one or a changed order breaks them.
 * Where the base network may fail for other reasons, failuresWithMessage picks out the failures
 * that matter.
 */
#include "msx_model_fixture.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace msx_test;
using Strings = std::vector<std::string>;

namespace {

using zarvo::test::kNaN;
// Used with both signs: positive infinity passes a plain lower-bound check, so it shows that
// finiteness is tested as well.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Shared by the numeric fields; the path and the reason in the details tell one field from
// another.
const char* const kInvalidNumeric = "Multi-species model contains an invalid numeric value";

// Runs the validator and keeps the failures whose message matches exactly, in their original
// order. An empty result means only that this message is absent; the network may still fail in
// other ways.
QList<HydraulicSimulationStatus> failuresWithMessage(
    const NetworkHydraulic& network, const QString& message)
{
    QList<HydraulicSimulationStatus> matching;
    for (const HydraulicSimulationStatus& failure : modelFailures(network)) {
        if (failure.message == message)
            matching.append(failure);
    }
    return matching;
}

} // namespace

TEST(MsxValidatorFailure, NamesTheNetworkAsTheMultiSpeciesSolver)
{
    NetworkHydraulic network = networkWithChlorine();
    // A single value below the minimum of 50 keeps the list to one failure, whose fields can then
    // be checked one by one.
    network.multiSpecies.options.segments = 10;

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    ASSERT_EQ(failures.size(), 1);
    const HydraulicSimulationStatus& failure = failures.first();
    using namespace HydraulicSimulationStatusEnums;
    EXPECT_FALSE(failure.ok);
    EXPECT_EQ(failure.stage, Stage::ConfigureOptions);
    EXPECT_EQ(failure.operation, Operation::ConfigureMultiSpecies);
    EXPECT_EQ(failure.property, Property::None);
    EXPECT_EQ(failure.entityType, EntityType::MultiSpeciesSolver);
    // Options belong to no entity of their own, so the failure carries the name and UUID of the
    // network.
    EXPECT_EQ(failure.entityId, network.name);
    EXPECT_EQ(failure.entityUuid, network.uuid);
    EXPECT_EQ(failure.message.toStdString(), "Multi-species maximum segment count must be at least 50");
    EXPECT_EQ(detailsOf(failure), Strings{"Field: multi_species.options.maximum_segments"});
    EXPECT_EQ(failure.backend, "EPANET");
    // Code 0 and the two empty texts below go with a failure raised by the validator's own check,
    // with no library function to name.
    EXPECT_EQ(failure.backendCode, 0);
    EXPECT_TRUE(failure.backendFunction.isEmpty());
    EXPECT_TRUE(failure.backendMessage.isEmpty());
}

TEST(MsxValidatorOptions, BoundsOfTimeStepPecletThresholdAndSegments)
{
    const char* const timestep = "Multi-species timestep must be finite and at least 0.001 seconds";
    const char* const peclet = "Multi-species Peclet-number threshold must be finite and at least 1";
    const char* const segments = "Multi-species maximum segment count must be at least 50";
    struct Case {
        const char* name;
        std::function<void(MultiSpeciesOptions&)> change;
        Strings expected;
    };
    // Each limit is itself allowed: 0.001, 1 and 50 pass, and the nearest tested values below them
    // fail. NaN needs its own cases because every ordering comparison with it is false, so a bare
    // "less than minimum" test would accept it. The last case shows that checking goes on after
    // the first failure and keeps the order time step, Peclet number, segments.
    const Case cases[] = {
        {"time step 0.001", [](auto& o) { o.timestepS = 0.001; }, {}},
        {"time step 0.000999", [](auto& o) { o.timestepS = 0.000999; }, {timestep}},
        {"time step NaN", [](auto& o) { o.timestepS = kNaN; }, {timestep}},
        {"time step infinite", [](auto& o) { o.timestepS = kInfinity; }, {timestep}},
        {"Peclet 1", [](auto& o) { o.pecletThreshold = 1.0; }, {}},
        {"Peclet 0.999", [](auto& o) { o.pecletThreshold = 0.999; }, {peclet}},
        {"Peclet NaN", [](auto& o) { o.pecletThreshold = kNaN; }, {peclet}},
        {"49 segments", [](auto& o) { o.segments = 49; }, {segments}},
        {"50 segments", [](auto& o) { o.segments = 50; }, {}},
        {"all three", [](auto& o) { o.timestepS = 0; o.pecletThreshold = 0; o.segments = -1; },
            {timestep, peclet, segments}},
    };
    for (const Case& c : cases) {
        // A new network for each case, so that one change cannot leak into the next.
        NetworkHydraulic network = networkWithChlorine();
        c.change(network.multiSpecies.options);
        EXPECT_EQ(modelMessages(network), c.expected) << c.name;
    }
}

TEST(MsxValidatorIdentity, ReservedNamesAreRefusedWhateverTheirCase)
{
    // The last four spellings show that case is ignored, unlike the comparison of ordinary
    // identifiers, where "cl" and "Cl" are different names.
    const QStringList reserved{"D", "Q", "U", "RE", "US", "FF", "AV", "KC", "LEN", "q", "Re", "len", "kC"};
    for (const QString& name : reserved) {
        NetworkHydraulic network = networkWithChlorine();
        network.multiSpecies.species.append(species(name));
        const QList<HydraulicSimulationStatus> failures = modelFailures(network);
        ASSERT_EQ(failures.size(), 1) << name.toStdString();
        EXPECT_EQ(failures.first().message.toStdString(),
            "Multi-species species uses a reserved MSX identifier");
        // The ID is quoted as the model spells it, for instance "ID: kC", and not in the form used
        // for the comparison.
        EXPECT_EQ(detailsOf(failures.first()), Strings{"ID: " + name.toStdString()});
    }
}

TEST(MsxValidatorIdentity, EveryKindButPatternsChecksReservedNames)
{
    NetworkHydraulic network = networkWithChlorine();
    network.multiSpecies.constants.append(coefficient("U", 1.0));
    network.multiSpecies.parameters.append(coefficient("av", 1.0));
    // The expression is a plain number, so the name is the only thing wrong with this term.
    network.multiSpecies.terms.append(term("Ff", "1"));
    // Pattern D brings no failure, although the same name is refused for a species in the test
    // above.
    network.multiSpecies.patterns.append(pattern("D", {1.0}));

    EXPECT_EQ(modelMessages(network),
        (Strings{"Multi-species constant uses a reserved MSX identifier",
            "Multi-species parameter uses a reserved MSX identifier",
            "Multi-species term uses a reserved MSX identifier"}));
}

TEST(MsxValidatorIdentity, IdentifiersMustBeSingleTokens)
{
    const char* const invalid = "Multi-species constant has an invalid identifier";
    struct Case {
        QString id;
        bool valid;
    };
    // Refused are the empty ID, whitespace at any position, including the Unicode spaces, and the
    // characters that delimit comments, quotes and sections. Other characters pass, even the
    // control character U+0001 and letters outside ASCII, so the rule is a list of forbidden
    // characters and not of permitted ones.
    const Case cases[] = {
        {"", false},
        {" k", false},
        {"k ", false},
        {"a b", false},
        {"a\tb", false},
        {"a\nb", false},
        {"a\vb", false},
        {"a\fb", false},
        {"a\rb", false},
        {QString("a") + QChar(0x85) + "b", false},
        {QString("a") + QChar(0xA0) + "b", false},
        {QString("a") + QChar(0x2003) + "b", false},
        {QString("a") + QChar(0x3000) + "b", false},
        {"a;b", false},
        {"a\"b", false},
        {"[a", false},
        {"a]", false},
        {QString("a") + QChar(0x01) + "b", true},
        {"k_1.5-x", true},
        {QString::fromUtf8("Chlor\xC3\xA9"), true},
    };
    for (const Case& c : cases) {
        NetworkHydraulic network = networkWithChlorine();
        network.multiSpecies.constants.append(coefficient(c.id, 1.0));
        const QList<HydraulicSimulationStatus> failures = modelFailures(network);
        if (c.valid) {
            EXPECT_TRUE(failures.isEmpty()) << c.id.toStdString();
            continue;
        }
        ASSERT_EQ(failures.size(), 1) << c.id.toStdString();
        EXPECT_EQ(failures.first().message.toStdString(), invalid);
        // The ID is repeated unchanged, so the blank in "k " is still there in the detail.
        EXPECT_EQ(detailsOf(failures.first()),
            (Strings{"ID: " + c.id.toStdString(),
                "Identifiers must be non-empty single MSX tokens without whitespace, comments, "
                "quotes, or section delimiters"}));
    }
}

TEST(MsxValidatorIdentity, InvalidIdentifierIsNeitherReservedNorEnteredInTheNamespace)
{
    NetworkHydraulic network = networkWithChlorine();
    // Without its trailing blank this would be the reserved name LEN; the single failure expected
    // for it shows that the ID is not trimmed before the reserved-name check.
    network.multiSpecies.constants.append(coefficient("LEN ", 1.0));
    network.multiSpecies.constants.append(coefficient("a b", 1.0));
    // Same ID as the constant above, but no duplicate is reported, because an invalid identifier
    // is not recorded in the namespace.
    network.multiSpecies.parameters.append(coefficient("a b", 1.0));

    EXPECT_EQ(modelMessages(network),
        (Strings{"Multi-species constant has an invalid identifier",
            "Multi-species constant has an invalid identifier",
            "Multi-species parameter has an invalid identifier"}));
}

TEST(MsxValidatorIdentity, NullUuidAndInvalidIdentifierAreBothReported)
{
    NetworkHydraulic network = networkWithChlorine();
    MultiSpeciesSpecies broken = species("a b");
    // The two faults are independent: a missing UUID does not stop the identifier check, and it is
    // reported first.
    broken.uuid = QUuid();
    network.multiSpecies.species.append(broken);

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    EXPECT_EQ(messagesOf(failures),
        (Strings{"Multi-species species has no UUID", "Multi-species species has an invalid identifier"}));
    ASSERT_EQ(failures.size(), 2);
    // Without a UUID the ID is the only way to point at the entity, so it is given even though it
    // is invalid itself.
    EXPECT_EQ(detailsOf(failures.first()), Strings{"ID: a b"});
}

TEST(MsxValidatorIdentity, RepeatedSpeciesIsDuplicatedByUuidAndByName)
{
    NetworkHydraulic network = networkWithChlorine();
    const MultiSpeciesSpecies chlorine = network.multiSpecies.species.first();
    // The copy shares both UUID and ID with the original, so one repeated entry yields two
    // failures, the UUID first.
    network.multiSpecies.species.append(chlorine);

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    ASSERT_EQ(messagesOf(failures),
        (Strings{"Multi-species UUID is duplicated",
            "Multi-species identifier is duplicated in the MSX namespace"}));
    EXPECT_EQ(detailsOf(failures.at(0)),
        (Strings{"species ID: Cl", "Duplicate UUID: " + uuidText(chlorine.uuid).toStdString()}));
    EXPECT_EQ(detailsOf(failures.at(1)), Strings{"species ID: Cl"});
}

TEST(MsxValidatorIdentity, OneNamespaceForSpeciesConstantsParametersAndTerms)
{
    const char* const duplicated = "Multi-species identifier is duplicated in the MSX namespace";
    {
        NetworkHydraulic network = networkWithChlorine();
        network.multiSpecies.terms.append(term("Cl", "1"));
        const QList<HydraulicSimulationStatus> failures = modelFailures(network);
        ASSERT_EQ(messagesOf(failures), Strings{duplicated});
        // The term is named and not the species: the blame falls on the entry that is checked
        // second.
        EXPECT_EQ(detailsOf(failures.first()), Strings{"term ID: Cl"});
    }
    {
        NetworkHydraulic network = networkWithChlorine();
        // Neither addition clashes: a pattern may share the name of a species, and "cl" differs
        // from "Cl" by case.
        network.multiSpecies.patterns.append(pattern("Cl", {1.0}));
        network.multiSpecies.constants.append(coefficient("cl", 1.0));
        EXPECT_TRUE(modelFailures(network).isEmpty());
    }
    {
        NetworkHydraulic network = networkWithChlorine();
        // Patterns are compared among themselves, and a clash there uses the same message as the
        // shared namespace.
        network.multiSpecies.patterns.append(pattern("day", {1.0}));
        network.multiSpecies.patterns.append(pattern("day", {1.0}));
        const QList<HydraulicSimulationStatus> failures = modelFailures(network);
        ASSERT_EQ(messagesOf(failures), Strings{duplicated});
        EXPECT_EQ(detailsOf(failures.first()), Strings{"pattern ID: day"});
    }
}

TEST(MsxValidatorIdentity, UuidsAreUniqueAcrossKinds)
{
    NetworkHydraulic network = networkWithChlorine();
    MultiSpeciesPattern daily = pattern("daily", {1.0});
    // Names of patterns and species may coincide, but UUIDs may not, whatever the kinds. The IDs
    // differ here, so the UUID is the only clash.
    daily.uuid = network.multiSpecies.species.first().uuid;
    network.multiSpecies.patterns.append(daily);

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    ASSERT_EQ(messagesOf(failures), Strings{"Multi-species UUID is duplicated"});
    // As with names, the entry checked later is the one reported.
    EXPECT_EQ(detailsOf(failures.first()).front(), "pattern ID: daily");
}

TEST(MsxValidatorNumerics, EveryFieldIsCheckedUnderItsPath)
{
    // One fault and its expected report: spoil changes one field in a copy of the base network,
    // field is the path given in the details, and reason is the rule that was broken.
    struct Case {
        std::function<void(NetworkMultiSpecies&)> spoil;
        std::string field;
        std::string reason;
    };
    const std::string finite = "Value must be finite";
    const std::string nonNegative = "Value must be finite and non-negative";
    // The paths are not built from the C++ member names: parameters[0].value is reported as
    // "default_value", initialQualityLinks as "initial_quality_pipes" and a source's strength as
    // "value". Indexes count from zero. Constants, parameters, overrides and pattern multipliers
    // need only be finite; tolerances, diffusivities, initial qualities and source strengths must
    // not be negative either.
    const Case cases[] = {
        {[](auto& m) { m.options.absoluteTolerance = -1e-9; },
            "multi_species.options.default_absolute_tolerance", nonNegative},
        {[](auto& m) { m.options.relativeTolerance = kNaN; },
            "multi_species.options.default_relative_tolerance", nonNegative},
        {[](auto& m) { m.species[1].absoluteTolerance = -kInfinity; },
            "multi_species.species[1].absolute_tolerance", nonNegative},
        {[](auto& m) { m.species[0].relativeTolerance = -1; },
            "multi_species.species[0].relative_tolerance", nonNegative},
        {[](auto& m) { m.species[1].diffusivity = -1e-9; },
            "multi_species.species[1].molecular_diffusivity_m2_per_s", nonNegative},
        {[](auto& m) { m.species[1].fixedDiffusivity = kNaN; },
            "multi_species.species[1].longitudinal_dispersion_coefficient_m2_per_s", nonNegative},
        {[](auto& m) { m.constants[0].value = kInfinity; }, "multi_species.constants[0].value", finite},
        {[](auto& m) { m.parameters[0].value = kNaN; }, "multi_species.parameters[0].default_value",
            finite},
        {[](auto& m) { m.pipeParameterOverrides[0].value = kNaN; },
            "multi_species.parameter_overrides_pipes[0].value", finite},
        {[](auto& m) { m.tankParameterOverrides[0].value = -kInfinity; },
            "multi_species.parameter_overrides_tanks[0].value", finite},
        {[](auto& m) { m.patterns[0].multipliers[2] = kNaN; },
            "multi_species.patterns[0].multipliers[2]", finite},
        {[](auto& m) { m.initialQualityGlobal[0].value = -1; },
            "multi_species.initial_quality_global[0].value", nonNegative},
        {[](auto& m) { m.initialQualityNodes[0].value = kNaN; },
            "multi_species.initial_quality_nodes[0].value", nonNegative},
        {[](auto& m) { m.initialQualityLinks[0].value = -0.5; },
            "multi_species.initial_quality_pipes[0].value", nonNegative},
        {[](auto& m) { m.sources[0].strength = kInfinity; }, "multi_species.sources[0].value",
            nonNegative},
    };
    NetworkHydraulic base = networkWithChlorine();
    // A reference into base, so the lines below fill the network that each case copies. Every list
    // that a case indexes needs enough entries here: species[1] relies on NH2Cl and multipliers[2]
    // on the third value of the pattern.
    NetworkMultiSpecies& model = base.multiSpecies;
    model.species.append(species("NH2Cl"));
    model.constants.append(coefficient("kd", -1.0));
    model.parameters.append(coefficient("kw", 0.2));
    // A random UUID that belongs to no node or link of the network. The base can therefore fail
    // for other reasons, which is why only the numeric message is counted.
    const QUuid somewhere = newUuid();
    model.pipeParameterOverrides.append({somewhere, model.parameters[0].uuid, 0.3});
    model.tankParameterOverrides.append({somewhere, model.parameters[0].uuid, 0.4});
    model.patterns.append(pattern("daily", {0.5, -1.0, 1.5}));
    model.initialQualityGlobal.append({model.species[0].uuid, 0.2});
    model.initialQualityNodes.append({somewhere, model.species[0].uuid, 0.0});
    model.initialQualityLinks.append({somewhere, model.species[0].uuid, 0.1});
    model.sources.append({somewhere, model.species[0].uuid, 0, 1.0, QUuid()});
    // Guards the loop: a numeric failure already in the base would be added to the count of each
    // case.
    ASSERT_TRUE(failuresWithMessage(base, kInvalidNumeric).isEmpty());

    for (const Case& c : cases) {
        NetworkHydraulic network = base;
        c.spoil(network.multiSpecies);
        const QList<HydraulicSimulationStatus> failures = failuresWithMessage(network, kInvalidNumeric);
        // Exactly one failure per case also shows that a spoiled value is not reported a second
        // time under another path.
        ASSERT_EQ(failures.size(), 1) << c.field;
        EXPECT_EQ(detailsOf(failures.first()), (Strings{"Field: " + c.field, c.reason}));
    }
}

TEST(MsxValidatorNumerics, NegativeZeroToleranceAndNegativeMultiplierAndConstantPass)
{
    NetworkHydraulic network = networkWithChlorine();
    // Negative zero compares equal to zero, so a "less than zero" check lets it pass, whereas a
    // check of the sign bit would refuse it.
    network.multiSpecies.options.absoluteTolerance = -0.0;
    network.multiSpecies.species[0].relativeTolerance = -0.0;
    network.multiSpecies.constants.append(coefficient("k", -1.0));
    network.multiSpecies.patterns.append(pattern("swing", {-1.0, 2.0}));

    EXPECT_TRUE(modelFailures(network).isEmpty());
}

TEST(MsxValidatorNumerics, PatternWithoutMultipliers)
{
    NetworkHydraulic network = networkWithChlorine();
    // An empty list has no value to test for finiteness, so it has a message of its own, which
    // names the pattern by its ID and not by a field path.
    network.multiSpecies.patterns.append(pattern("empty", {}));

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    ASSERT_EQ(messagesOf(failures), Strings{"Multi-species pattern must contain at least one multiplier"});
    EXPECT_EQ(detailsOf(failures.first()), Strings{"Pattern: empty"});
}

TEST(MsxValidatorNumerics, DispersionRulesFollowTheRowsOfTheirSpecies)
{
    const char* const bulkOnly = "Multi-species dispersion coefficients are valid only for bulk species";
    const char* const both =
        "Multi-species species cannot define both molecular diffusivity and fixed longitudinal dispersion";
    // Starts from the empty network and assigns the whole species list below, so Biofilm is at
    // index 0, as the expected field path requires.
    NetworkHydraulic network = emptyNetwork();
    MultiSpeciesSpecies biofilm = species("Biofilm", MultiSpeciesSpeciesType::Wall);
    // Adds a numeric fault to a species that also breaks both dispersion rules, to fix the order
    // of the three checks within one species.
    biofilm.absoluteTolerance = kNaN;
    biofilm.diffusivity = 1e-9;
    biofilm.fixedDiffusivity = 1e-3;
    MultiSpeciesSpecies bacteria = species("Bacteria", MultiSpeciesSpeciesType::Wall);
    // One coefficient is enough to break the rule for wall species, and with the other left alone
    // the "both" rule stays silent.
    bacteria.fixedDiffusivity = 1e-3;
    MultiSpeciesSpecies chlorine = species("Cl");
    chlorine.diffusivity = 1.29e-9;
    chlorine.fixedDiffusivity = 1e-3;
    // A bulk species with just one of the two coefficients is valid and adds nothing to the
    // expected list.
    MultiSpeciesSpecies ammonia = species("NH3");
    ammonia.diffusivity = 1.5e-9;
    network.multiSpecies.species = {biofilm, bacteria, chlorine, ammonia};

    const QList<HydraulicSimulationStatus> failures = modelFailures(network);

    // Failures come species by species, not rule by rule: Biofilm gives the numeric one, bulkOnly
    // and both, Bacteria gives bulkOnly, and Cl gives both. Biofilm has two coefficients that a
    // wall species may not have, yet bulkOnly appears once for it.
    ASSERT_EQ(messagesOf(failures), (Strings{kInvalidNumeric, bulkOnly, both, bulkOnly, both}));
    EXPECT_EQ(detailsOf(failures.at(0)).front(), "Field: multi_species.species[0].absolute_tolerance");
    EXPECT_EQ(detailsOf(failures.at(1)), Strings{"Species: Biofilm"});
    EXPECT_EQ(detailsOf(failures.at(2)), Strings{"Species: Biofilm"});
    EXPECT_EQ(detailsOf(failures.at(3)), Strings{"Species: Bacteria"});
    EXPECT_EQ(detailsOf(failures.at(4)), Strings{"Species: Cl"});
}
