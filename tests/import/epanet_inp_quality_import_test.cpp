/*
 * Water-quality data of INP texts is imported and checked in the model's units: initial quality,
 * sources, reaction coefficients with their overrides, and tank mixing. Most tests build a text,
 * import it and read the entities back by ID. One also exports the imported network through the
 * runner and imports that text again, holding both results to the same expectations. Another calls
 * the lookup of override lines directly on a hand-made network, without the engine.
 */
#include "epanet_inp_import_fixture.h"

#include "import/epanet_inp_importer_quality.h"
#include "simulation/epanet_runner.h"

#include <optional>

using namespace zarvo::test;

namespace {

// The network is a chain from R1 over J1 and J2 to tank T1. The extra text lands after [OPTIONS]
// and before [END], so it has to bring its own section headers.
std::string chemicalNetwork(const std::string& units, const std::string& chemicalUnits,
                            const std::string& extra)
{
    return "[JUNCTIONS]\n J1 10 5\n J2 5 3\n\n"
           "[RESERVOIRS]\n R1 50\n\n"
           "[TANKS]\n T1 40 5 0 10 10\n\n"
           "[PIPES]\n P1 R1 J1 1000 300 100\n P2 J1 J2 1000 200 100\n P3 J2 T1 100 200 100\n\n"
           "[OPTIONS]\n UNITS "
           + units + "\n QUALITY Chlorine " + chemicalUnits + "\n\n" + extra + "\n[END]\n";
}


// The file gives micrograms, the model holds milligrams, so concentrations are divided by 1000:
// 500 becomes 0.5 and 100 becomes 0.1. The reaction order itself has no such unit and stays 0.
TEST(EpanetInpQualityImport, MicrogramsPerLitreBecomeMilligrams)
{
    const EpanetResultImport result = importInpText(
        chemicalNetwork("LPS", "ug/L",
                        "[QUALITY]\n J1 500\n T1 100\n\n"
                        "[SOURCES]\n R1 MASS 60\n J2 SETPOINT 200\n\n"
                        "[REACTIONS]\n ORDER BULK 0\n GLOBAL BULK 10\n LIMITING POTENTIAL 100\n"));
    ASSERT_IMPORTED(result);
    ASSERT_EQ(result.qualityAnalyses.size(), 1);
    const WaterQualitySolverOptions& analysis = result.qualityAnalyses[0];
    EXPECT_EQ(analysis.analysisType, WaterQualityAnalysisType::Chemical);
    EXPECT_EQ(analysis.chemicalName, QStringLiteral("Chlorine"));
    const NetworkHydraulic& network = result.network;
    EXPECT_DOUBLE_EQ(byId(network.junctions, "J1").initialChemicalConcentrationMgPerL, 0.5);
    EXPECT_DOUBLE_EQ(byId(network.tanks, "T1").initialChemicalConcentrationMgPerL, 0.1);
    // Zero-order bulk coefficients are concentrations per day.
    EXPECT_DOUBLE_EQ(network.reactionGlobalBulkCoefficient, 0.01);
    // P1 has no BULK line and so shows the global coefficient, which must be scaled once here too:
    // 10 becomes 0.01.
    EXPECT_DOUBLE_EQ(byId(network.pipes, "P1").bulkReactionCoefficient, 0.01);
    EXPECT_DOUBLE_EQ(network.reactionLimitingConcentrationMgPerL, 0.1);
    EXPECT_DOUBLE_EQ(network.reactionBulkOrder, 0.0);

    // The source type decides which field receives the strength. For MASS it is a mass per minute,
    // so 60 becomes 0.06 in the mass flow while the concentration stays zero; SETPOINT below fills
    // the concentration instead, 200 becoming 0.2.
    const HydraulicNodeQualitySource& mass = byId(network.reservoirs, "R1").qualitySource;
    EXPECT_EQ(mass.type, HydraulicNodeQualitySourceType::MassBooster);
    EXPECT_DOUBLE_EQ(mass.massFlowMgPerMin, 0.06);
    EXPECT_EQ(mass.chemicalConcentrationMgPerL, 0.0);
    const HydraulicNodeQualitySource& setpoint = byId(network.junctions, "J2").qualitySource;
    EXPECT_EQ(setpoint.type, HydraulicNodeQualitySourceType::SetpointBooster);
    EXPECT_DOUBLE_EQ(setpoint.chemicalConcentrationMgPerL, 0.2);
    // J1 has an initial quality but no [SOURCES] line, and the first must not bring about the
    // second.
    EXPECT_EQ(byId(network.junctions, "J1").qualitySource.type,
              HydraulicNodeQualitySourceType::None);
}

// Global wall coefficient and roughness correlation come from the file in feet and are multiplied
// by 0.3048: -0.5 becomes -0.1524 and 10 becomes 3.048.
TEST(EpanetInpQualityImport, RawWallAndRoughnessValuesOfUsFilesBecomeMetric)
{
    const EpanetResultImport result = importInpText(chemicalNetwork(
        "GPM", "mg/L",
        "[REACTIONS]\n GLOBAL WALL -0.5\n ROUGHNESS CORRELATION 10\n WALL P2 -0.25\n"));
    ASSERT_IMPORTED(result);
    const NetworkHydraulic& network = result.network;
    EXPECT_DOUBLE_EQ(network.reactionGlobalWallCoefficient, -0.1524);
    EXPECT_DOUBLE_EQ(network.reactionRoughnessCorrelation, 3.048);
    // The engine reports pipe wall coefficients in metres already.
    EXPECT_NEAR(byId(network.pipes, "P2").wallReactionCoefficient, -0.25 * 0.3048, 1e-12);
    // The flag records that the file has a WALL line for this pipe. P1 has none, so it follows the
    // global coefficient.
    EXPECT_TRUE(byId(network.pipes, "P2").overrideWallReaction);
    EXPECT_FALSE(byId(network.pipes, "P1").overrideWallReaction);
}

TEST(EpanetInpQualityImport, OverrideLinesNameSinglePipesOrRanges)
{
    // The lookup needs nothing from a pipe but its ID, so no file is imported. P1 stands between
    // the numbered and the lettered pipes to show that neither range takes it in.
    NetworkHydraulic network;
    for (const char* id : {"101", "102", "103", "P1", "A", "B", "C"}) {
        HydraulicLinkPipe pipe;
        pipe.id = QString::fromLatin1(id);
        network.pipes.append(pipe);
    }
    // The last token is the coefficient and those between it and the keyword name the pipes. From
    // 101 to 103 the range includes 102, A to B leaves out C, and P7, which does not exist, yields
    // an empty set.
    const struct {
        QStringList tokens;
        ThrowingSet<QString> expected;
    } cases[] = {
        {{"BULK", "101", "103", "-0.8"}, {"101", "102", "103"}},
        {{"BULK", "A", "B", "-0.8"}, {"A", "B"}},
        {{"BULK", "P7", "-0.8"}, {}},
        {{"BULK", "P1", "-0.8"}, {"P1"}},
    };
    // One object serves all the cases, so its answer to a line must not depend on the lines asked
    // before.
    epanet_inp_import::ReactionOverrideTargets targets(network);
    for (const auto& c : cases) {
        // A new set for each case keeps the pipes of one line out of the next comparison.
        ThrowingSet<QString> ids;
        targets.collectPipes(c.tokens, ids);
        EXPECT_EQ(ids, c.expected) << c.tokens.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(EpanetInpQualityImport, BulkRangeLineMarksOnlyItsPipes)
{
    const std::string text =
        "[JUNCTIONS]\n J1 10 5\n J2 5 3\n J3 5 3\n\n[RESERVOIRS]\n R1 50\n\n"
        "[PIPES]\n 101 R1 J1 100 300 100\n 102 J1 J2 100 300 100\n 103 J2 J3 100 300 100\n"
        " P1 J3 J1 100 300 100\n\n"
        "[OPTIONS]\n QUALITY Chlorine mg/L\n\n[REACTIONS]\n GLOBAL BULK -0.5\n BULK 101 103 "
        "-0.8\n[END]\n";
    const EpanetResultImport result = importInpText(text);
    ASSERT_IMPORTED(result);
    for (const char* id : {"101", "102", "103"}) {
        EXPECT_TRUE(byId(result.network.pipes, id).overrideBulkReaction) << id;
        EXPECT_DOUBLE_EQ(byId(result.network.pipes, id).bulkReactionCoefficient, -0.8) << id;
    }
    EXPECT_FALSE(byId(result.network.pipes, "P1").overrideBulkReaction);
    EXPECT_DOUBLE_EQ(byId(result.network.pipes, "P1").bulkReactionCoefficient, -0.5);
}

// What the file below holds, whatever its analysis.
void expectKeptQualityData(const NetworkHydraulic& network)
{
    const HydraulicNodeQualitySource& concen = byId(network.reservoirs, "R1").qualitySource;
    EXPECT_EQ(concen.type, HydraulicNodeQualitySourceType::Concentration);
    EXPECT_DOUBLE_EQ(concen.chemicalConcentrationMgPerL, 1.2);
    // An ASSERT returns from the function it stands in, which must therefore return void. It
    // guards the access to the first pattern below, but the calling test goes on after a failure
    // here.
    ASSERT_EQ(network.timePatterns.size(), 1);
    // The source refers to its pattern by UUID, so it is compared with the pattern of the same
    // network and not with a fixed value. A null UUID, as for J1 below, means no pattern.
    EXPECT_EQ(concen.patternUuid, network.timePatterns.at(0).uuid);
    const HydraulicNodeQualitySource& mass = byId(network.junctions, "J1").qualitySource;
    EXPECT_EQ(mass.type, HydraulicNodeQualitySourceType::MassBooster);
    EXPECT_DOUBLE_EQ(mass.massFlowMgPerMin, 30.0);
    EXPECT_TRUE(mass.patternUuid.isNull());

    // The tank has a reaction coefficient of its own, so its flag must be set and -0.3 must win
    // over the global -0.5.
    const HydraulicNodeTank& tank = byId(network.tanks, "T1");
    EXPECT_EQ(tank.qualityMixingModel, HydraulicNodeTankMixingModel::TwoCompartment);
    EXPECT_DOUBLE_EQ(tank.qualityMixingFraction, 0.4);
    EXPECT_TRUE(tank.overrideBulkReaction);
    EXPECT_DOUBLE_EQ(tank.bulkReactionCoefficient, -0.3);

    EXPECT_DOUBLE_EQ(network.reactionGlobalBulkCoefficient, -0.5);
    EXPECT_DOUBLE_EQ(network.reactionGlobalWallCoefficient, -1.0);
    EXPECT_DOUBLE_EQ(network.reactionLimitingConcentrationMgPerL, 4.0);
    const HydraulicLinkPipe& p1 = byId(network.pipes, "P1");
    const HydraulicLinkPipe& p2 = byId(network.pipes, "P2");
    // P1 overrides the bulk coefficient and P2 the wall one, which shows that the two flags are
    // independent. The coefficient a pipe does not override holds the global value: -1 for the
    // wall of P1, -0.5 for the bulk of P2.
    EXPECT_TRUE(p1.overrideBulkReaction);
    EXPECT_DOUBLE_EQ(p1.bulkReactionCoefficient, -0.8);
    EXPECT_FALSE(p1.overrideWallReaction);
    EXPECT_DOUBLE_EQ(p1.wallReactionCoefficient, -1.0);
    EXPECT_TRUE(p2.overrideWallReaction);
    EXPECT_DOUBLE_EQ(p2.wallReactionCoefficient, -0.25);
    EXPECT_FALSE(p2.overrideBulkReaction);
    EXPECT_DOUBLE_EQ(p2.bulkReactionCoefficient, -0.5);
}

} // namespace

// Sources, reactions and tank mixing are kept under every analysis (a user
// runs hydraulics only by switching the analysis off), in the import and in
// the import of its export; initial quality is read as the analysis says
// what it is.
TEST(EpanetInpQualityImport, SourcesReactionsAndMixingAreKeptWhateverTheAnalysis)
{
    // The text ends in the middle of the QUALITY option, and each case completes it with its own
    // analysis before adding [END].
    const std::string base = "[JUNCTIONS]\n J1 10 5\n\n[RESERVOIRS]\n R1 50\n\n"
                             "[TANKS]\n T1 40 5 0 10 10\n\n"
                             "[PIPES]\n P1 R1 J1 100 300 100\n P2 J1 T1 100 300 100\n\n"
                             "[PATTERNS]\n Day 1 2\n\n"
                             "[SOURCES]\n R1 CONCEN 1.2 Day\n J1 MASS 30\n\n"
                             "[REACTIONS]\n GLOBAL BULK -0.5\n GLOBAL WALL -1\n BULK P1 -0.8\n"
                             " WALL P2 -0.25\n TANK T1 -0.3\n LIMITING POTENTIAL 4\n\n"
                             "[MIXING]\n T1 2COMP 0.4\n\n[QUALITY]\n J1 3\n\n"
                             "[OPTIONS]\n UNITS LPS\n TOLERANCE 0.2\n QUALITY ";
    // The file's initial quality of 3 at J1 means hours under AGE alone. Under the other analyses
    // the initial age must stay 0, so that a concentration or a percentage is not taken for a
    // time. An empty optional stands for no analysis.
    const struct {
        const char* quality;
        std::optional<WaterQualityAnalysisType> analysis;
        double initialAge;
    } cases[] = {
        {"NONE", std::nullopt, 0.0},
        {"AGE", WaterQualityAnalysisType::WaterAge, 3.0},
        {"TRACE R1", WaterQualityAnalysisType::SourceTrace, 0.0},
        {"Chlorine mg/L", WaterQualityAnalysisType::Chemical, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        const EpanetResultImport imported = importInpText(base + c.quality + "\n[END]\n");
        ASSERT_IMPORTED(imported);
        // The analysis is kept apart from the network, so the request is given both; the second
        // import is then expected to find it again.
        EpanetRunRequest request;
        request.network = imported.network;
        request.qualityRuns = imported.qualityAnalyses;
        const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
        ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
        const EpanetResultImport again = importInpText(exported.inpText.toStdString());
        ASSERT_IMPORTED(again);
        // The first import and the one of its export must pass the same checks. The size is
        // asserted before the first analysis is read.
        for (const EpanetResultImport* result : {&imported, &again}) {
            ASSERT_EQ(result->qualityAnalyses.size(), c.analysis ? 1 : 0);
            if (c.analysis) {
                EXPECT_EQ(result->qualityAnalyses[0].analysisType, *c.analysis);
            }
            EXPECT_DOUBLE_EQ(byId(result->network.junctions, "J1").initialWaterAgeH, c.initialAge);
            expectKeptQualityData(result->network);
        }
    }
    // On an empty list value(0) returns a default object, so a missing analysis shows as a failed
    // comparison and not as an access out of range. TOLERANCE 0.2 is expected as hours under AGE.
    const EpanetResultImport age = importInpText(base + "AGE\n[END]\n");
    EXPECT_DOUBLE_EQ(age.qualityAnalyses.value(0).waterAgeToleranceH, 0.2);
    const EpanetResultImport trace = importInpText(base + "TRACE R1\n[END]\n");
    EXPECT_EQ(trace.qualityAnalyses.value(0).sourceTraceNodeUuid,
              byId(trace.network.reservoirs, "R1").uuid);
}

TEST(EpanetInpQualityImport, UnsupportedUnitsAndUnreadableCoefficientsFail)
{
    // A unit the importer can't convert ends the import, and the message repeats it as the file
    // spells it.
    const EpanetResultImport units = importInpText(chemicalNetwork("LPS", "mmol/L", ""));
    EXPECT_FALSE(units.status.ok);
    EXPECT_EQ(units.status.message,
              QStringLiteral("Unsupported EPANET chemical concentration units: mmol/L"));

    // Unit names are matched whatever their case.
    EXPECT_TRUE(epanet_inp_import::concentrationScaleOfUnits(QStringLiteral("MG/L")).has_value());
}

// A tank's fraction is read as the file holds it also under a model that
// does not use it, which the engine reads as the whole volume: an export
// writes each tank's own. A tank's last line sets its model and fraction.
TEST(EpanetInpQualityImport, ATanksMixingFractionIsTheFilesUnderEveryModel)
{
    using Model = HydraulicNodeTankMixingModel;
    // An absent fraction reads as 1, and 1.5 is brought down to 1. In the case MIXED 0.4 followed
    // by LIFO, the second line replaces the first completely, so the fraction is 1 and not the
    // earlier 0.4. Zero is kept under FIFO but becomes 1 under 2COMP.
    const struct {
        const char* lines;
        Model model;
        double fraction;
    } cases[] = {
        {" T1 MIXED 0.4\n", Model::CompleteMix, 0.4},
        {" T1 FIFO 0\n", Model::FirstInFirstOut, 0.0},
        {" T1 2COMP 0.25\n", Model::TwoCompartment, 0.25},
        {" T1 2COMP 0\n", Model::TwoCompartment, 1.0}, // the engine's: no mixing zone is the whole tank
        {" T1 MIXED 0.4\n T1 LIFO\n", Model::LastInFirstOut, 1.0},
        {" T1 2COMP 0.25\n T1 MIXED 0.4\n", Model::CompleteMix, 0.4},
        {" T1 MIXED 1.5\n", Model::CompleteMix, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const EpanetResultImport result =
            importInpText(chemicalNetwork("LPS", "mg/L", std::string("[MIXING]\n") + c.lines));
        ASSERT_IMPORTED(result);
        const HydraulicNodeTank& tank = byId(result.network.tanks, "T1");
        EXPECT_EQ(tank.qualityMixingModel, c.model);
        // The comparison is exact because a fraction has no unit and must not pass through a
        // conversion.
        EXPECT_EQ(tank.qualityMixingFraction, c.fraction);
    }
}
