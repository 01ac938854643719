/*
 * Checks how the settings JSON of an epanet-js project becomes a NetworkHydraulic plus a list of
 * diagnostics. Most tests hand mapSimulationSettings a settings object and a project object that
 * carries the units, then read both the network values and the diagnostic codes from one
 * EpanetJsProjectConversionResult. Finding the settings object in a project snapshot and reading
 * the headloss formula are separate calls with tests of their own. A setting that cannot be used
 * leaves its field at the default, usually with a warning; a bad specific gravity or wall reaction
 * order is an error. Diagnostics are appended in the order the settings are read, so the tests
 * compare codes as ordered lists.
 */
#include "import/epanet_js_settings.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using EpanetJsSettings::mapSimulationSettings;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using Severity = EpanetJsConversionDiagnosticSeverity;

using zarvo::test::testProjectUuid;

// Builds the project object that mapSimulationSettings takes as its second argument, with the
// units one level down under "units". A unit left out is read as an empty string: the flow change
// in KeepsDefaultsForUnitsItCannotConvert is refused with flow unit ''.
QJsonObject projectWithUnits(const QJsonObject& units)
{
    return {{"units", units}};
}

// The codes in order; every diagnostic of the simulation settings belongs to
// their table and to no row.
QStringList codes(const EpanetJsProjectConversionResult& result)
{
    QStringList list;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function
        // without a value and so work only in void functions. A diagnostic with the wrong table or
        // a row id fails the calling test, yet the full list is still returned for comparison.
        EXPECT_EQ(diagnostic.table, "simulation_settings");
        EXPECT_EQ(diagnostic.sourceId, std::nullopt);
        list.append(diagnostic.code);
    }
    return list;
}

// Every option the simulation settings can reach, in one comparable list.
QList<double> options(const NetworkHydraulic& n)
{
    // Integers, enums and booleans are widened to double so that one list comparison covers them.
    // Two things the mapping can also change are not in the list, the report summary flag and the
    // energy price pattern UUID, so a test that cares about them must check them separately. A new
    // option has to be added here, or the tests for unchanged defaults will not notice it.
    return {double(n.durationS), double(n.hydraulicTimestepS), double(n.qualityTimestepS),
        double(n.patternTimestepS), double(n.patternStartS), double(n.reportTimestepS), double(n.reportStartS),
        double(n.ruleTimestepS), double(n.startClockTimeS), double(n.reportStatistic), double(n.demandModel),
        n.minimumPressureM, n.requiredPressureM, n.pressureExponent, double(n.maximumTrials), n.accuracy,
        double(n.unbalancedMode), double(n.unbalancedExtraTrials), double(n.checkFrequency),
        double(n.maximumCheck), n.dampingLimit, n.maximumHeadErrorM, n.maximumFlowChangeM3PerH,
        n.demandMultiplier, double(n.emitterBackflowAllowed), n.specificGravity, n.relativeViscosity,
        n.reactionGlobalBulkCoefficient, n.reactionGlobalTankBulkCoefficient, n.reactionBulkOrder,
        n.reactionWallOrder, n.reactionTankOrder, n.reactionGlobalWallCoefficient,
        n.reactionLimitingConcentrationMgPerL, n.reactionRoughnessCorrelation, n.energyGlobalEfficiencyPercent,
        n.energyGlobalPricePerKwh, n.energyDemandCharge, double(n.reportOptions.statusLevel),
        double(n.reportOptions.energy)};
}

TEST(EpanetJsSimulationSettings, ReadsTheObjectOfTheFirstRow)
{
    const QStringList columns = {"id", "data"};
    // With warned false the diagnostics must be empty, so an empty expected object alone does not
    // say whether the data was absent or rejected; the flag tells these two apart.
    struct Case {
        const char* name;
        EpanetJsProjectSnapshot snapshot;
        QJsonObject expected;
        bool warned;
    };
    // Absent settings are normal and stay silent: no table, no rows, blank text and NULL all give
    // an empty object. Text that is present but is not a JSON object, such as the array [1] or the
    // cut-off {accuracy, gives the same empty object plus one warning. The case with two rows
    // holds accuracy 0.01 and then 0.5, and must yield 0.01, so later rows are ignored.
    const Case cases[] = {
        {"no table", {}, {}, false},
        {"no rows", snapshotOf({snapshotTable("simulation_settings", columns)}), {}, false},
        {"blank data", snapshotOf({snapshotTable("simulation_settings", columns, {{1, "  "}})}), {}, false},
        {"null data", snapshotOf({snapshotTable("simulation_settings", columns, {{1, QVariant()}})}), {}, false},
        {"object", snapshotOf({snapshotTable("simulation_settings", columns,
                       {{1, R"({"accuracy": 0.01})"}, {2, R"({"accuracy": 0.5})"}})}),
            {{"accuracy", 0.01}}, false},
        {"array", snapshotOf({snapshotTable("simulation_settings", columns, {{1, "[1]"}})}), {}, true},
        {"broken", snapshotOf({snapshotTable("simulation_settings", columns, {{1, "{accuracy"}})}), {}, true},
    };
    for (const Case& settings : cases) {
        SCOPED_TRACE(settings.name);
        EpanetJsProjectConversionResult result;
        EXPECT_EQ(EpanetJsSettings::simulationSettingsObject(settings.snapshot, result), settings.expected);
        EXPECT_EQ(codes(result), settings.warned ? QStringList {"invalid-simulation-settings-json"} : QStringList());
        if (settings.warned) {
            EXPECT_EQ(result.diagnostics.at(0).table, "simulation_settings");
            EXPECT_EQ(result.diagnostics.at(0).severity, Severity::Warning);
        }
    }
}

TEST(EpanetJsSimulationSettings, MapsTheHeadlossFormulaToken)
{
    // An empty warning means that no diagnostic at all is expected, not merely one with an
    // unchecked text.
    struct Case {
        QJsonValue token;
        HydraulicHeadlossFormula expected;
        QString warning;
    };
    // Matching trims the token and ignores case, so " d-w " selects Darcy-Weisbach, but inner
    // characters count: "hw" is known while "H_W" and "Hazen Williams" are not. This differs from
    // normalizedSettingToken, which drops underscores and spaces. An unknown string is warned in
    // its upper-case form. A value that is no string, such as 1, and a missing key both keep
    // Hazen-Williams without a warning.
    const Case cases[] = {
        {" d-w ", HydraulicHeadlossFormula::DarcyWeisbach, {}},
        {"Chezy-Manning", HydraulicHeadlossFormula::ChezyManning, {}},
        {"hw", HydraulicHeadlossFormula::HazenWilliams, {}},
        {"Hazen Williams", HydraulicHeadlossFormula::HazenWilliams,
            "epanet-js headloss formula 'HAZEN WILLIAMS' is unknown; ZARVO kept its default formula."},
        {"H_W", HydraulicHeadlossFormula::HazenWilliams,
            "epanet-js headloss formula 'H_W' is unknown; ZARVO kept its default formula."},
        {1, HydraulicHeadlossFormula::HazenWilliams, {}},
        {QJsonValue::Undefined, HydraulicHeadlossFormula::HazenWilliams, {}},
    };
    for (const Case& formula : cases) {
        EpanetJsProjectConversionResult result;
        QJsonObject settings;
        // Undefined stands for a key that is not there, so nothing is inserted and the mapping
        // sees an empty object.
        if (!formula.token.isUndefined())
            settings.insert("headlossFormula", formula.token);
        EpanetJsSettings::mapHeadlossFormula(settings, result);
        EXPECT_EQ(result.network.headlossFormula, formula.expected);
        EXPECT_EQ(result.errorSummary(), QString());
        EXPECT_EQ(result.diagnostics.size(), formula.warning.isEmpty() ? 0 : 1);
        if (!formula.warning.isEmpty()) {
            EXPECT_EQ(result.diagnostics.at(0).code, "unknown-headloss-formula");
            EXPECT_EQ(result.diagnostics.at(0).message, formula.warning);
            // The formula's warning belongs to the "project" table, not to "simulation_settings".
            // The codes() helper would therefore fail on it, which is why this test reads the
            // diagnostics directly.
            EXPECT_EQ(result.diagnostics.at(0).table, "project");
        }
    }
}

// Seven timing members are given, of which 86400 and 0 are valid and five are refused, each for a
// different reason: a fraction, a negative number, a clock string, a null and a number too large
// even for a 64-bit count. One bad member does not affect its neighbours.
TEST(EpanetJsSimulationSettings, TakesWholeNonNegativeSecondsOnly)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({{"timing", QJsonObject {{"duration", 86400}, {"hydraulicTimestep", 90.5},
                              {"qualityTimestep", -1}, {"patternTimestep", "24:00"}, {"reportStart", 0},
                              {"reportTimestep", QJsonValue::Null}, {"startClockTime", 1e20}}}},
        {}, result);
    const NetworkHydraulic& network = result.network;
    EXPECT_EQ(network.durationS, 86400u);
    EXPECT_EQ(network.hydraulicTimestepS, 3600u);
    EXPECT_EQ(network.qualityTimestepS, 300u);
    EXPECT_EQ(network.patternTimestepS, 3600u);
    // Zero is a valid time and must not be mistaken for a missing one. The field ends at 0 either
    // way, so the real proof is that reportStart adds no sixth warning below.
    EXPECT_EQ(network.reportStartS, 0u);
    EXPECT_EQ(network.reportTimestepS, 3600u);
    EXPECT_EQ(network.startClockTimeS, 0u);
    // ASSERT stops the test when the count is wrong, since the lines below index into the list.
    // Expecting exactly five equal codes also shows that the two valid members raised nothing.
    ASSERT_EQ(codes(result), QStringList(5, "invalid-time-setting"));
    EXPECT_EQ(result.diagnostics.at(0).message,
        "epanet-js timing.hydraulicTimestep is not a non-negative whole number of seconds; ZARVO kept its "
        "default.");
    // The message starts with "epanet-js timing.reportTimestep is", so section 1 of the text split
    // at spaces is the setting's name. A null timestep is thus warned like any other unusable
    // value and not treated as absent.
    EXPECT_EQ(result.diagnostics.at(3).message.section(' ', 1, 1), "timing.reportTimestep");
    EXPECT_FALSE(result.hasErrors());
}

// Covers a complete set of hydraulic options with US units. Dimensionless values pass through
// unchanged, while pressures, the head error and the flow change are converted to metres and cubic
// metres per hour. Two of the counts cannot be used and must fall back alone, without disturbing
// the others.
TEST(EpanetJsSimulationSettings, MapsHydraulicOptionsInCanonicalUnits)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({{"globalDemandMultiplier", 1.5}, {"demandModel", " pda "}, {"specificGravity", 2},
                              {"viscosity", 1.1}, {"minimumPressure", 20}, {"requiredPressure", 40},
                              {"pressureExponent", 0.6}, {"accuracy", 0.0001}, {"backflowAllowed", true},
                              {"unbalancedMode", "continue"}, {"unbalancedExtraTrials", 10},
                              {"maximumTrials", 40}, {"checkFrequency", 40.5}, {"maximumCheck", 1e10},
                              {"dampingLimit", 0.1}, {"maximumHeadError", 10}, {"maximumFlowChange", 100}},
        projectWithUnits({{"pressure", "psi"}, {"head", "ft"}, {"flow", "gpm"}}), result);
    const NetworkHydraulic& network = result.network;
    EXPECT_EQ(network.demandMultiplier, 1.5);
    // The token " pda " is trimmed and compared without regard to case; 1 is the stored value for
    // PDA and 0 is the default.
    EXPECT_EQ(network.demandModel, 1);
    EXPECT_EQ(network.specificGravity, 2);
    EXPECT_EQ(network.relativeViscosity, 1.1);
    // 0.4333 psi per foot of water; the heavier liquid halves the head.
    EXPECT_DOUBLE_EQ(network.minimumPressureM, 20 * 0.3048 / (2 * 0.4333));
    // 40 psi is 40 * 0.3048 / 0.4333 = 28.14 m of water, and with specific gravity 2 it is 14.07
    // m. Pressure conversion therefore needs the specific gravity to be read first.
    EXPECT_DOUBLE_EQ(network.requiredPressureM, 40 * 0.3048 / (2 * 0.4333));
    EXPECT_EQ(network.pressureExponent, 0.6);
    EXPECT_EQ(network.accuracy, 0.0001);
    EXPECT_TRUE(network.emitterBackflowAllowed);
    EXPECT_EQ(network.unbalancedMode, 1);
    EXPECT_EQ(network.unbalancedExtraTrials, 10);
    EXPECT_EQ(network.maximumTrials, 40);
    // 40.5 is not rounded or truncated: the field keeps its default 2. The neighbouring
    // maximumTrials of 40 is whole and is taken.
    EXPECT_EQ(network.checkFrequency, 2);
    EXPECT_EQ(network.maximumCheck, 10);
    EXPECT_EQ(network.dampingLimit, 0.1);
    // 10 ft is 3.048 m. The head error is a length and not a pressure, so the specific gravity of
    // 2 must not divide it.
    EXPECT_DOUBLE_EQ(network.maximumHeadErrorM, 3.048);
    EXPECT_DOUBLE_EQ(network.maximumFlowChangeM3PerH, 22.712470704);
    // The two counts the engine cannot take say so.
    ASSERT_EQ(codes(result), QStringList(2, "invalid-numeric-setting"));
    // The two refused counts share a code but not a text. A fraction is reported as not whole,
    // whereas 1e10 is whole and is reported as out of range, written out in digits instead of in
    // exponent form.
    EXPECT_EQ(result.diagnostics.at(0).message,
        "epanet-js checkFrequency 40.5 is not a whole number; ZARVO kept its default 2.");
    EXPECT_EQ(result.diagnostics.at(1).message,
        "epanet-js maximumCheck 10000000000 is out of the engine's range; ZARVO kept its default 10.");
}

TEST(EpanetJsSimulationSettings, ConvertsMinimumPressureInPsiToMetres)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({{"minimumPressure", 20}}, projectWithUnits({{"pressure", "psi"}}), result);
    // Without a specific gravity in the settings the default of 1 applies, so 20 psi gives 20 *
    // 0.3048 / 0.4333 = 14.0688 m, twice the value the test above gets for gravity 2. The number
    // is written out so that the check does not repeat the conversion formula.
    EXPECT_DOUBLE_EQ(result.network.minimumPressureM, 14.068774521117009);
}

// A number that is valid in itself is still unusable when its unit cannot be converted. Storing it
// unconverted would turn 20 atm into 20 m, so the field keeps its default and a warning names both
// the setting and the unit.
TEST(EpanetJsSimulationSettings, KeepsDefaultsForUnitsItCannotConvert)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({{"minimumPressure", 20}, {"requiredPressure", 30}, {"maximumHeadError", 1},
                              {"maximumFlowChange", 1}, {"demandModel", "PPA"}},
        projectWithUnits({{"pressure", "atm"}, {"head", "yd"}}), result);
    EXPECT_EQ(result.network.minimumPressureM, 0);
    EXPECT_EQ(result.network.maximumHeadErrorM, 0);
    EXPECT_EQ(result.network.maximumFlowChangeM3PerH, 0);
    EXPECT_EQ(result.network.demandModel, 0);
    // The list is in reading order: demand model, minimum pressure, required pressure, head error,
    // flow change. The pressure code appears twice because each of the two settings warns for
    // itself, even though the same unit 'atm' causes both.
    EXPECT_EQ(codes(result), QStringList({"unknown-demand-model", "unsupported-pressure-unit",
                                 "unsupported-pressure-unit", "unsupported-head-error-unit",
                                 "unsupported-flow-change-unit"}));
    EXPECT_EQ(result.diagnostics.at(0).message,
        "epanet-js demand model 'PPA' is unknown; ZARVO kept its default demand model.");
    EXPECT_EQ(result.diagnostics.at(1).message,
        "ZARVO cannot convert epanet-js pressure unit 'atm' for minimumPressure; the default was kept.");
    EXPECT_EQ(result.diagnostics.at(2).message,
        "ZARVO cannot convert epanet-js pressure unit 'atm' for requiredPressure; the default was kept.");
    EXPECT_EQ(result.diagnostics.at(3).message,
        "ZARVO cannot convert epanet-js maximumHeadError with head unit 'yd'; the default was kept.");
    // The project names no flow unit here, so the quotes in the message are empty. A missing unit
    // is handled like an unknown one, not replaced by an assumed unit.
    EXPECT_EQ(result.diagnostics.at(4).message,
        "ZARVO cannot convert epanet-js maximumFlowChange with flow unit ''; the default was kept.");
    EXPECT_FALSE(result.hasErrors());
}

// Specific gravity is the one setting here whose failure ends the mapping, unlike a wrong value
// that merely falls back. Settings read before it are kept and settings read after it are not
// applied, so the test places members on both sides: duration, demand multiplier and demand model
// before, viscosity and energy report after.
TEST(EpanetJsSimulationSettings, StopsAtAnUnusableSpecificGravity)
{
    // Zero and -1 fail the range, the string and the null fail the type, and the four give the
    // same error. Only a key that is missing altogether means the default of 1, as other tests
    // here rely on.
    for (const QJsonValue& gravity : {QJsonValue(0), QJsonValue(-1), QJsonValue("1.0"), QJsonValue(QJsonValue::Null)}) {
        EpanetJsProjectConversionResult result;
        mapSimulationSettings({{"timing", QJsonObject {{"duration", 60}}}, {"globalDemandMultiplier", 2},
                                  {"demandModel", "PDA"}, {"specificGravity", gravity}, {"viscosity", 3},
                                  {"reportEnergy", true}},
            {}, result);
        EXPECT_EQ(result.network.durationS, 60u);
        EXPECT_EQ(result.network.demandMultiplier, 2);
        EXPECT_EQ(result.network.demandModel, 1);
        EXPECT_EQ(result.network.specificGravity, 1);
        // A viscosity of 3 was given, yet the default 1 remains, which shows that the mapping
        // ended at the gravity and did not just skip it.
        EXPECT_EQ(result.network.relativeViscosity, 1);
        EXPECT_FALSE(result.network.reportOptions.energy);
        // A mapping that runs to its end turns the summary off, so a summary still on shows that
        // the report options were never reached.
        EXPECT_TRUE(result.network.reportOptions.summary);
        EXPECT_EQ(result.errorSummary(), "epanet-js specific gravity must be finite and greater than zero.");
        EXPECT_EQ(codes(result), QStringList {"invalid-specific-gravity"});
    }
}

// Gives nearly every setting a value of the wrong JSON type and expects the network to equal an
// untouched one. Numbers in strings such as "2" are not parsed, and true is not read as 1.
// Specific gravity is left out on purpose of the test's flow: a wrong type there would end the
// mapping before the later members are read.
TEST(EpanetJsSimulationSettings, CountsMembersOfTheWrongTypeAsAbsent)
{
    EpanetJsProjectConversionResult result;
    const NetworkHydraulic defaults;
    mapSimulationSettings({{"timing", "hourly"}, {"globalDemandMultiplier", "2"}, {"demandModel", 1},
                              {"viscosity", "1.1"}, {"minimumPressure", "20"}, {"requiredPressure", true},
                              {"pressureExponent", QJsonArray {1}}, {"accuracy", QJsonObject()},
                              {"backflowAllowed", "true"}, {"unbalancedMode", 1}, {"unbalancedExtraTrials", "3"},
                              {"maximumTrials", QJsonValue::Null}, {"checkFrequency", false}, {"maximumCheck", "1"},
                              {"dampingLimit", "0.1"}, {"maximumHeadError", "1"}, {"maximumFlowChange", "1"},
                              {"reactionBulkOrder", "2"}, {"reactionWallOrder", QJsonValue::Null},
                              {"reactionTankOrder", "0"}, {"reactionGlobalBulk", "1"},
                              {"reactionLimitingPotential", "1"}, {"reactionGlobalWall", "1"},
                              {"reactionRoughnessCorrelation", "1"}, {"energyGlobalEfficiency", "50"},
                              {"energyGlobalPrice", "1"}, {"energyDemandCharge", "1"},
                              {"energyGlobalPatternId", QJsonValue::Null}, {"reportEnergy", 1},
                              {"statusReport", 2}, {"reportStatistic", 1}},
        projectWithUnits({{"pressure", "psi"}}), result);
    // Exact comparison of doubles is right here, because a default that nobody wrote to is bit for
    // bit the same in both objects.
    EXPECT_EQ(options(result.network), options(defaults));
    EXPECT_TRUE(result.network.energyGlobalPricePatternUuid.isNull());
    // The summary is switched off even though no member was usable, because that depends on the
    // mapping reaching the report options and not on their values. It is checked here since
    // options() does not cover it.
    EXPECT_FALSE(result.network.reportOptions.summary);
    // Every number and the three choices a run follows say that they kept
    // their default, in the order they are read; the booleans, the wall order
    // and the pattern's null do not.
    const QString number = QStringLiteral("invalid-numeric-setting");
    // Six numbers come before the unbalanced mode and sixteen after it, which makes 22 numeric
    // warnings, followed by the two report choices. The timing string and the numeric demand model
    // add no code, so they are silent as well.
    EXPECT_EQ(codes(result),
        QStringList(6, number) + QStringList {"unknown-unbalanced-mode"} + QStringList(16, number)
            + QStringList({"unknown-status-report", "unknown-report-statistic"}));
    // The numeric warnings share one code, so the second word of each message is collected to
    // prove which setting raised it and in which order. Adding, removing or moving a numeric
    // setting in the mapping changes this list and the counts above.
    QStringList named;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.code == number)
            named.append(diagnostic.message.section(' ', 1, 1));
    }
    EXPECT_EQ(named,
        QStringList({"globalDemandMultiplier", "viscosity", "minimumPressure", "requiredPressure", "pressureExponent",
            "accuracy", "unbalancedExtraTrials", "maximumTrials", "checkFrequency", "maximumCheck", "dampingLimit",
            "maximumHeadError", "maximumFlowChange", "reactionBulkOrder", "reactionTankOrder", "reactionGlobalBulk",
            "reactionLimitingPotential", "reactionGlobalWall", "reactionRoughnessCorrelation",
            "energyGlobalEfficiency", "energyGlobalPrice", "energyDemandCharge"}));
}

// Wall order accepts just 0 and 1, with 1 as the default. A null counts as not set and stays
// silent, but 2 and the string "0" are errors rather than warnings, so the string is not parsed
// even though its text looks valid.
TEST(EpanetJsSimulationSettings, AcceptsWallOrderZeroOrOneOnly)
{
    struct Case {
        QJsonValue order;
        double expected;
        bool error;
    };
    for (const Case& wall : {Case {2, 1.0, true}, Case {QJsonValue::Null, 1.0, false}, Case {0, 0.0, false},
             Case {"0", 1.0, true}}) {
        EpanetJsProjectConversionResult result;
        mapSimulationSettings({{"reactionWallOrder", wall.order}, {"accuracy", 0.5}}, {}, result);
        EXPECT_EQ(result.network.reactionWallOrder, wall.expected);
        // Unlike a bad specific gravity, a bad wall order does not cost the run this other
        // setting: accuracy is still taken in the error cases.
        EXPECT_EQ(result.network.accuracy, 0.5);
        EXPECT_EQ(codes(result), wall.error ? QStringList {"invalid-wall-reaction-order"} : QStringList());
        EXPECT_EQ(result.hasErrors(), wall.error);
    }
}

// The single setting reactionGlobalBulk feeds both the pipe and the tank coefficient, and each is
// scaled by its own order n with the factor c^(1 - n), where c is the size of the chemical unit in
// mg/L. For ug/L, c is 0.001.
TEST(EpanetJsSimulationSettings, ScalesBulkCoefficientsByTheirOrder)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({{"reactionBulkOrder", 2}, {"reactionGlobalBulk", 3}, {"reactionLimitingPotential", 4}},
        projectWithUnits({{"chemicalConcentration", "ug/L"}}), result);
    // (ug/L)^-1 per day is 1000 (mg/L)^-1 per day.
    EXPECT_DOUBLE_EQ(result.network.reactionGlobalBulkCoefficient, 3000);
    // The tank order is not given and defaults to 1, so the exponent 1 - n is 0 and the same input
    // 3 stays 3, while order 2 turns it into 3000 for the pipes.
    EXPECT_DOUBLE_EQ(result.network.reactionGlobalTankBulkCoefficient, 3);
    // The limiting concentration is a plain concentration and does not depend on an order: 4 ug/L
    // is 0.004 mg/L.
    EXPECT_DOUBLE_EQ(result.network.reactionLimitingConcentrationMgPerL, 0.004);
    EXPECT_TRUE(result.diagnostics.isEmpty());
}

// An unknown chemical unit blocks just the values that depend on it. The pipe coefficient has the
// default order 1, where the unit cancels out, so -0.5 is taken as it stands. The tank coefficient
// of order 0 and the limiting concentration both need the unit and keep 0, with one warning each.
TEST(EpanetJsSimulationSettings, KeepsBulkCoefficientsThatNeedAnUnknownChemicalUnit)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({{"reactionTankOrder", 0}, {"reactionGlobalBulk", -0.5}, {"reactionLimitingPotential", 4}},
        projectWithUnits({{"chemicalConcentration", "ppm"}}), result);
    EXPECT_EQ(result.network.reactionGlobalBulkCoefficient, -0.5);
    EXPECT_EQ(result.network.reactionGlobalTankBulkCoefficient, 0);
    EXPECT_EQ(result.network.reactionLimitingConcentrationMgPerL, 0);
    ASSERT_EQ(codes(result), QStringList({"unsupported-chemical-unit", "unsupported-chemical-unit"}));
    // This warning comes from the tank coefficient, since the pipe coefficient was converted. Its
    // text speaks of the global bulk coefficient because both are read from that one setting.
    EXPECT_EQ(result.diagnostics.at(0).message,
        "Cannot convert concentration-dependent global bulk reaction coefficient for chemical unit 'ppm'.");
    EXPECT_EQ(result.diagnostics.at(1).message,
        "Cannot convert reaction limiting concentration with chemical unit 'ppm'.");
}

TEST(EpanetJsSimulationSettings, ScalesWallCoefficientsByTheLengthSystem)
{
    struct Case {
        const char* name;
        QJsonObject units;
        int wallOrder;
        // The factor is what an input of 1 becomes in canonical units; no value means that the
        // conversion must be refused.
        std::optional<double> factor;
    };
    // The flow unit decides the length system: gpm means feet, l/s and cmh mean metres. At order 1
    // the coefficient is a length per day, so 1 ft becomes 0.3048 m and no chemical unit is
    // needed. At order 0 it is a mass per area per day, so 1 mg per square foot becomes 1 / 0.0929
    // = 10.76 mg per square metre, and 1 ug per square metre becomes 0.001 mg. Without a chemical
    // unit order 0 cannot be converted.
    const Case cases[] = {
        {"feet per day", {{"flow", "gpm"}}, 1, 0.3048},
        {"metres per day", {{"flow", "l/s"}}, 1, 1.0},
        {"mg per square foot", {{"flow", "gpm"}, {"chemicalConcentration", "mg/L"}}, 0, 1 / (0.3048 * 0.3048)},
        {"ug per square metre", {{"flow", "cmh"}, {"chemicalConcentration", "ug/L"}}, 0, 0.001},
        {"order 0 without a chemical unit", {{"flow", "cmh"}}, 0, std::nullopt},
        {"unknown flow unit", {{"flow", "furlongs"}}, 1, std::nullopt},
    };
    for (const Case& wall : cases) {
        SCOPED_TRACE(wall.name);
        EpanetJsProjectConversionResult result;
        mapSimulationSettings({{"reactionWallOrder", wall.wallOrder}, {"reactionGlobalWall", 1},
                                  {"reactionRoughnessCorrelation", 2}},
            projectWithUnits(wall.units), result);
        if (wall.factor) {
            EXPECT_DOUBLE_EQ(result.network.reactionGlobalWallCoefficient, *wall.factor);
            // The roughness correlation is given as 2 and must use the same factor as the wall
            // coefficient. Different inputs, 1 and 2, keep a mix-up of the two fields from
            // passing.
            EXPECT_DOUBLE_EQ(result.network.reactionRoughnessCorrelation, 2 * *wall.factor);
            EXPECT_TRUE(result.diagnostics.isEmpty());
        } else {
            EXPECT_EQ(result.network.reactionGlobalWallCoefficient, 0);
            EXPECT_EQ(result.network.reactionRoughnessCorrelation, 0);
            // Each of the two settings warns separately, and the ASSERT guards the indexed reads
            // that follow.
            ASSERT_EQ(codes(result), QStringList(2, "unsupported-reaction-unit-system"));
            EXPECT_EQ(result.diagnostics.at(0).message,
                "Cannot convert global wall reaction coefficient with the provided units.");
            EXPECT_EQ(result.diagnostics.at(1).message,
                "Cannot convert reaction roughness correlation with the provided units.");
        }
    }
}

// A pattern reference counts as found when its id is registered under "patterns" and the pattern
// with that UUID is also present in the network. Otherwise the link stays a null UUID and a
// warning is added, while the price itself is still taken.
TEST(EpanetJsSimulationSettings, LinksTheEnergyPricePatternByItsSourceId)
{
    EpanetJsProjectConversionResult result;
    result.idMap = EpanetJsProjectIdMap(testProjectUuid);
    ASSERT_TRUE(result.idMap.registerId("patterns", 4, nullptr));
    ASSERT_TRUE(result.idMap.registerId("patterns", 5, nullptr));
    ASSERT_TRUE(result.idMap.registerId("curves", 6, nullptr));
    // Only pattern 4 is put in the network. Pattern 5 is registered but has no time pattern, and
    // id 6 belongs to a curve, so these two cases fail for different reasons.
    result.network.timePatterns.append({"4", result.idMap.uuidFor("patterns", 4), {1.0}, {}});

    struct Case {
        QJsonValue id;
        bool found;
    };
    // The id may be a number or its text, so 4 and "4" find the same pattern. 4.5 must not be cut
    // down to 4, and true must not be read as an id.
    for (const Case& pattern : {Case {4, true}, Case {"4", true}, Case {5, false}, Case {6, false},
             Case {4.5, false}, Case {true, false}}) {
        // Each case works on a copy, so the registered ids and the pattern are there again while
        // diagnostics and links of an earlier case are not.
        EpanetJsProjectConversionResult run = result;
        mapSimulationSettings({{"energyGlobalPatternId", pattern.id}, {"energyGlobalPrice", 0.2}}, {}, run);
        EXPECT_EQ(run.network.energyGlobalPricePerKwh, 0.2);
        EXPECT_EQ(run.network.energyGlobalPricePatternUuid,
            pattern.found ? result.idMap.uuidFor("patterns", 4) : QUuid());
        EXPECT_EQ(codes(run), pattern.found ? QStringList() : QStringList {"missing-energy-pattern-reference"});
    }
}

TEST(EpanetJsSimulationSettings, MapsReportOptions)
{
    struct Case {
        const char* status;
        const char* statistic;
        int expectedStatus;
        int expectedStatistic;
    };
    // Status levels are 0 for none, 1 for yes or normal and 2 for full. Statistics are 0 for none,
    // 1 for average, 2 for minimum and 4 for range; 3 for maximum is checked in the next test.
    // Tokens are trimmed and compared without regard to case, as "Yes " and "RANGE" show.
    for (const Case& report : {Case {"full", "Average", 2, 1}, Case {"Yes ", "RANGE", 1, 4},
             Case {"none", "minimum", 0, 2}, Case {"NORMAL", "none", 1, 0}}) {
        EpanetJsProjectConversionResult result;
        mapSimulationSettings({{"statusReport", report.status}, {"reportStatistic", report.statistic},
                                  {"reportEnergy", true}},
            {}, result);
        EXPECT_EQ(result.network.reportOptions.statusLevel, report.expectedStatus) << report.status;
        EXPECT_EQ(result.network.reportStatistic, report.expectedStatistic) << report.statistic;
        // The summary goes off although no member asks for it, while the energy report follows its
        // own boolean.
        EXPECT_FALSE(result.network.reportOptions.summary);
        EXPECT_TRUE(result.network.reportOptions.energy);
        EXPECT_TRUE(result.diagnostics.isEmpty());
    }
}

// A choice it does not know, or a number the engine cannot take as it
// stands, keeps the default, which a run then follows as if the project
// asked for it: a damaged CONTINUE would halt an unbalanced run, a CHECKFREQ
// of 1.5 runs as 2. Each is warned with the value found, a value that is no
// token as the JSON holds it, and the value kept.
TEST(EpanetJsSimulationSettings, WarnsOfAChoiceOrANumberItCannotTakeAsItStands)
{
    // One row is one setting with a single value, mapped without units. With an empty code the
    // value must be accepted and no diagnostic raised.
    struct Case {
        const char* key;
        QJsonValue token;
        // A plain function pointer picks the network field to compare. It returns double so that
        // integer and floating-point fields fit one table.
        double (*field)(const NetworkHydraulic&);
        double expected;
        const char* code; // empty: no warning
        const char* message;
    };
    // These lambdas capture nothing, which is what lets them convert to the function pointer in
    // Case; a capture would break the table.
    const auto unbalanced = [](const NetworkHydraulic& n) { return double(n.unbalancedMode); };
    const auto status = [](const NetworkHydraulic& n) { return double(n.reportOptions.statusLevel); };
    const auto statistic = [](const NetworkHydraulic& n) { return double(n.reportStatistic); };
    const auto checks = [](const NetworkHydraulic& n) { return double(n.checkFrequency); };
    const auto maximumChecks = [](const NetworkHydraulic& n) { return double(n.maximumCheck); };
    const auto trials = [](const NetworkHydraulic& n) { return double(n.maximumTrials); };
    const auto multiplier = [](const NetworkHydraulic& n) { return n.demandMultiplier; };
    const auto accuracy = [](const NetworkHydraulic& n) { return n.accuracy; };
    const auto minimumPressure = [](const NetworkHydraulic& n) { return n.minimumPressureM; };
    // A string token is quoted in single quotes, trimmed and in upper case, so " median " is shown
    // as 'MEDIAN'. Blank strings and other JSON types are shown as compact JSON instead, which
    // keeps "" and "  " distinguishable. A very long value is cut and ends in an ellipsis, which
    // also drops the closing quote. For numbers, 3e9 is whole but out of range, and a wrong type
    // is reported before the unit matters: minimumPressure [20] gets no unit warning although no
    // pressure unit is given.
    const Case cases[] = {
        {"unbalancedMode", "CONTNUE", unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode 'CONTNUE' is unknown; ZARVO kept its default STOP."},
        {"statusReport", "verbose", status, 1, "unknown-status-report",
            "epanet-js statusReport 'VERBOSE' is unknown; ZARVO kept its default YES."},
        {"reportStatistic", " median ", statistic, 0, "unknown-report-statistic",
            "epanet-js reportStatistic 'MEDIAN' is unknown; ZARVO kept its default SERIES."},
        {"unbalancedMode", 1, unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode 1 is unknown; ZARVO kept its default STOP."},
        {"unbalancedMode", true, unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode true is unknown; ZARVO kept its default STOP."},
        {"unbalancedMode", QJsonValue::Null, unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode null is unknown; ZARVO kept its default STOP."},
        {"unbalancedMode", QJsonArray {"CONTINUE", 3}, unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode [\"CONTINUE\",3] is unknown; ZARVO kept its default STOP."},
        {"unbalancedMode", "", unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode \"\" is unknown; ZARVO kept its default STOP."},
        {"unbalancedMode", "  ", unbalanced, 0, "unknown-unbalanced-mode",
            "epanet-js unbalancedMode \"  \" is unknown; ZARVO kept its default STOP."},
        {"statusReport", 2.5, status, 1, "unknown-status-report",
            "epanet-js statusReport 2.5 is unknown; ZARVO kept its default YES."},
        {"statusReport", QJsonObject {{"level", "FULL"}}, status, 1, "unknown-status-report",
            "epanet-js statusReport {\"level\":\"FULL\"} is unknown; ZARVO kept its default YES."},
        {"reportStatistic", false, statistic, 0, "unknown-report-statistic",
            "epanet-js reportStatistic false is unknown; ZARVO kept its default SERIES."},
        {"reportStatistic", QString(70, QLatin1Char('x')), statistic, 0, "unknown-report-statistic",
            "epanet-js reportStatistic 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\u2026 is unknown; ZARVO "
            "kept its default SERIES."},
        {"unbalancedMode", " Continue", unbalanced, 1, "", ""},
        {"statusReport", "full", status, 2, "", ""},
        {"reportStatistic", "Maximum", statistic, 3, "", ""},
        {"checkFrequency", 1.5, checks, 2, "invalid-numeric-setting",
            "epanet-js checkFrequency 1.5 is not a whole number; ZARVO kept its default 2."},
        {"checkFrequency", "2", checks, 2, "invalid-numeric-setting",
            "epanet-js checkFrequency \"2\" is not a whole number; ZARVO kept its default 2."},
        {"checkFrequency", QJsonValue::Null, checks, 2, "invalid-numeric-setting",
            "epanet-js checkFrequency null is not a whole number; ZARVO kept its default 2."},
        {"checkFrequency", 3e9, checks, 2, "invalid-numeric-setting",
            "epanet-js checkFrequency 3000000000 is out of the engine's range; ZARVO kept its default 2."},
        {"maximumCheck", 0.5, maximumChecks, 10, "invalid-numeric-setting",
            "epanet-js maximumCheck 0.5 is not a whole number; ZARVO kept its default 10."},
        {"maximumCheck", QJsonValue::Null, maximumChecks, 10, "invalid-numeric-setting",
            "epanet-js maximumCheck null is not a whole number; ZARVO kept its default 10."},
        {"maximumTrials", 40.5, trials, 200, "invalid-numeric-setting",
            "epanet-js maximumTrials 40.5 is not a whole number; ZARVO kept its default 200."},
        {"globalDemandMultiplier", "0", multiplier, 1, "invalid-numeric-setting",
            "epanet-js globalDemandMultiplier \"0\" is not a number; ZARVO kept its default 1."},
        {"globalDemandMultiplier", QJsonValue::Null, multiplier, 1, "invalid-numeric-setting",
            "epanet-js globalDemandMultiplier null is not a number; ZARVO kept its default 1."},
        {"globalDemandMultiplier", false, multiplier, 1, "invalid-numeric-setting",
            "epanet-js globalDemandMultiplier false is not a number; ZARVO kept its default 1."},
        {"accuracy", "0.01", accuracy, 0.001, "invalid-numeric-setting",
            "epanet-js accuracy \"0.01\" is not a number; ZARVO kept its default 0.001."},
        {"minimumPressure", QJsonArray {20}, minimumPressure, 0, "invalid-numeric-setting",
            "epanet-js minimumPressure [20] is not a number; ZARVO kept its default 0."},
        {"checkFrequency", 3, checks, 3, "", ""},
        {"globalDemandMultiplier", 0.8, multiplier, 0.8, "", ""},
    };
    for (const Case& setting : cases) {
        // The token is wrapped in an array because a QJsonDocument holds an array or an object,
        // not a bare value. The trace thus reads like checkFrequency [1.5].
        SCOPED_TRACE(std::string(setting.key) + " "
            + QJsonDocument(QJsonArray {setting.token}).toJson(QJsonDocument::Compact).toStdString());
        EpanetJsProjectConversionResult result;
        mapSimulationSettings({{setting.key, setting.token}}, {}, result);
        EXPECT_EQ(setting.field(result.network), setting.expected);
        const QString code = QString::fromUtf8(setting.code);
        const QStringList expected = code.isEmpty() ? QStringList() : QStringList {code};
        EXPECT_EQ(codes(result), expected);
        // The EXPECT on the codes does not stop the test, so the size is checked before reading
        // the first diagnostic; a wrong count then fails once and the loop goes on to the next
        // case.
        if (!code.isEmpty() && result.diagnostics.size() == 1) {
            EXPECT_EQ(result.diagnostics.at(0).severity, Severity::Warning);
            // The expected text contains an ellipsis outside ASCII, so it is decoded as UTF-8
            // explicitly.
            EXPECT_EQ(result.diagnostics.at(0).message, QString::fromUtf8(setting.message));
        }
    }
}

// An empty settings object ends the mapping before it touches anything. That differs from an
// object whose members are all unusable, which still turns the report summary off.
TEST(EpanetJsSimulationSettings, LeavesEverythingAloneWithoutSettings)
{
    EpanetJsProjectConversionResult result;
    mapSimulationSettings({}, projectWithUnits({{"flow", "gpm"}}), result);
    EXPECT_EQ(options(result.network), options(NetworkHydraulic()));
    EXPECT_TRUE(result.network.reportOptions.summary);
    EXPECT_TRUE(result.diagnostics.isEmpty());
}

TEST(EpanetJsSimulationSettings, NormalisesSettingTokens)
{
    // Normalising trims the token, lowers its case and removes underscores, hyphens and inner
    // spaces, so different spellings of one choice compare equal. The result is a key for
    // comparison and not a text to show.
    EXPECT_EQ(EpanetJsSettings::normalizedSettingToken(" Source_Trace "), "sourcetrace");
    EXPECT_EQ(EpanetJsSettings::normalizedSettingToken("source-trace"), "sourcetrace");
    EXPECT_EQ(EpanetJsSettings::normalizedSettingToken("Water Age"), "waterage");
}

} // namespace
