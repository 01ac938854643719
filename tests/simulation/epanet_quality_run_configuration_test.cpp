/*
 * Builds a small network in the engine, applies configureEpanetQualityRun to it and reads the
 * analysis type, initial qualities, sources, mixing and reactions back through the toolkit.
 * Building comes first because it fills the registry that maps uuids to engine indices. Changes a
 * test then makes to network reach the engine through configure(), which may run again on the same
 * project. The failure tests show what stays written when a step is refused. One test computes the
 * default wall coefficient without an engine.
 */
#include "simulation/epanet_quality_run_configuration.h"

#include "builder_fixture.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

struct QualityInfo {
    int type = -1;
    QString chemical;
    QString units;
    int traceNode = -1;
};

QualityInfo qualityInfo(const EpanetProject& project)
{
    QualityInfo info;
    std::array<char, 32> chemical {};
    std::array<char, 32> units {};
    EN_getqualinfo(project.handle(), &info.type, chemical.data(), units.data(), &info.traceNode);
    info.chemical = QString::fromUtf8(chemical.data());
    info.units = QString::fromUtf8(units.data());
    return info;
}

double nodeValue(const BuilderFixture& fixture, const QUuid& node, int property)
{
    // EPANET counts nodes from 1, so 0 can stand for not being a junction and sends the search on
    // to the tanks.
    int index = fixture.registry.junctionIndices.value(node, 0);
    if (index == 0)
        index = fixture.registry.tankIndices.value(node);
    double value = -1.0;
    EXPECT_EQ(EN_getnodevalue(fixture.project.handle(), index, property, &value), 0);
    return value;
}

double linkValue(const BuilderFixture& fixture, const QUuid& pipe, int property)
{
    double value = -1.0;
    EXPECT_EQ(EN_getlinkvalue(fixture.project.handle(), fixture.registry.pipeIndices.value(pipe),
                              property, &value),
              0);
    return value;
}

class QualityConfiguration : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = buildableNetwork();
        const HydraulicSimulationStatus built = fixture.build(network);
        ASSERT_TRUE(built.ok) << built.message.toStdString();
    }

    HydraulicSimulationStatus configure(const WaterQualitySolverOptions& options)
    {
        return configureEpanetQualityRun(fixture.project, network, fixture.registry, options);
    }

    BuilderFixture fixture;
    NetworkHydraulic network;
};

// The chemical name stays at its default, which the test for an unnamed chemical relies on.
WaterQualitySolverOptions analysis(WaterQualityAnalysisType type)
{
    WaterQualitySolverOptions options;
    options.analysisType = type;
    return options;
}

} // namespace

// Needs no engine: the function derives the value from the network's factor and the pipe's
// roughness, using the roughness field that belongs to the headloss formula.
TEST(QualityWallCoefficient, CorrelatesWithTheRoughnessOfTheFormula)
{
    NetworkHydraulic network;
    network.reactionGlobalWallCoefficient = -0.3;
    HydraulicLinkPipe pipe;
    pipe.roughnessHw = 100.0;
    pipe.roughnessDwMm = 0.3;
    pipe.diameterMm = 300.0;
    pipe.roughnessCm = 0.012;

    // Without a factor every pipe takes the global coefficient.
    EXPECT_DOUBLE_EQ(epanetDefaultPipeWallCoefficient(network, pipe), -0.3);

    // Once the factor is set, the global -0.3 no longer counts. Hazen-Williams divides by the
    // roughness: 2.0 / 100 = 0.02.
    network.reactionRoughnessCorrelation = 2.0;
    EXPECT_DOUBLE_EQ(epanetDefaultPipeWallCoefficient(network, pipe), 0.02);
    // Darcy-Weisbach divides by the size of ln(roughness / diameter). Both lengths are in mm, so
    // the ratio needs no conversion, and 2.0 / 6.9078 gives 0.2895.
    network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
    // ln(0.3 / 300) = -6.9078
    EXPECT_NEAR(epanetDefaultPipeWallCoefficient(network, pipe), 2.0 / 6.907755278982137, 1e-12);
    // Chezy-Manning multiplies instead: 2.0 * 0.012 = 0.024.
    network.headlossFormula = HydraulicHeadlossFormula::ChezyManning;
    EXPECT_DOUBLE_EQ(epanetDefaultPipeWallCoefficient(network, pipe), 0.024);

    network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
    // A zero roughness would lead to ln(0) here and to 2.0 / 0 below. Both cases must give 0, not
    // an infinite or undefined value.
    pipe.roughnessDwMm = 0.0;
    EXPECT_EQ(epanetDefaultPipeWallCoefficient(network, pipe), 0.0);
    network.headlossFormula = HydraulicHeadlossFormula::HazenWilliams;
    pipe.roughnessHw = 0.0;
    EXPECT_EQ(epanetDefaultPipeWallCoefficient(network, pipe), 0.0);
}

TEST_F(QualityConfiguration, ChemicalWithoutANameReachesTheEngineAsChemicalInMgPerL)
{
    network.junctions[0].initialChemicalConcentrationMgPerL = 0.7;
    // Both initial values are filled, so reading 0.7 or 5.0 shows which one the analysis picked.
    network.junctions[0].initialWaterAgeH = 5.0;
    ASSERT_TRUE(configure(analysis(WaterQualityAnalysisType::Chemical)).ok);
    const QualityInfo info = qualityInfo(fixture.project);
    EXPECT_EQ(info.type, 1);
    EXPECT_EQ(info.chemical, QStringLiteral("Chemical"));
    EXPECT_EQ(info.units, QStringLiteral("mg/L"));
    EXPECT_NEAR(nodeValue(fixture, uuid(2), EN_INITQUAL), 0.7, 1e-9);

    // A second configuration on the same project must replace the first: the type goes from 1 to 2
    // and the initial quality from 0.7 mg/L to 5.0 h.
    ASSERT_TRUE(configure(analysis(WaterQualityAnalysisType::WaterAge)).ok);
    EXPECT_EQ(qualityInfo(fixture.project).type, 2);
    EXPECT_NEAR(nodeValue(fixture, uuid(2), EN_INITQUAL), 5.0, 1e-9);
}

// An input file holds initial qualities under no analysis and a source
// trace too, as concentrations.
TEST_F(QualityConfiguration, NoAnalysisWritesInitialConcentrationsSourcesAndReactions)
{
    network.junctions[0].initialChemicalConcentrationMgPerL = 0.7;
    network.junctions[0].initialWaterAgeH = 5.0;
    network.reactionGlobalBulkCoefficient = -0.5;
    WaterQualitySolverOptions trace = analysis(WaterQualityAnalysisType::SourceTrace);
    trace.sourceTraceNodeUuid = uuid(8);
    ASSERT_TRUE(configure(trace).ok);
    EXPECT_EQ(nodeValue(fixture, uuid(2), EN_INITQUAL), 0.7);
    ASSERT_TRUE(configure(analysis(WaterQualityAnalysisType::None)).ok);
    EXPECT_EQ(qualityInfo(fixture.project).type, 0);
    EXPECT_EQ(nodeValue(fixture, uuid(2), EN_INITQUAL), 0.7);
    // The test sets no source; the strength of 1.0 comes with the built network.
    EXPECT_EQ(nodeValue(fixture, uuid(2), EN_SOURCEQUAL), 1.0);
    // EPANET keeps reaction coefficients per second and returns them per day, so a tolerance is
    // needed.
    EXPECT_NEAR(linkValue(fixture, uuid(10), EN_KBULK), -0.5, 1e-9);
}

TEST_F(QualityConfiguration, SourceStrengthFollowsTheSourceType)
{
    HydraulicNodeQualitySource& source = network.junctions[0].qualitySource;
    // Concentration and mass flow are both set and differ, so a strength taken from the wrong
    // field shows: 40.0 belongs to the mass booster, 1.5 to the other three.
    source.chemicalConcentrationMgPerL = 1.5;
    source.massFlowMgPerMin = 40.0;
    const struct {
        HydraulicNodeQualitySourceType type;
        // EPANET's own numbers: setpoint is 2 and flow-paced is 3, which is not the order of the
        // rows.
        int engineType;
        double strength;
    } cases[] = {
        {HydraulicNodeQualitySourceType::Concentration, 0, 1.5},
        {HydraulicNodeQualitySourceType::MassBooster, 1, 40.0},
        {HydraulicNodeQualitySourceType::FlowPacedBooster, 3, 1.5},
        {HydraulicNodeQualitySourceType::SetpointBooster, 2, 1.5},
    };
    for (const auto& expected : cases) {
        source.type = expected.type;
        ASSERT_TRUE(configure(analysis(WaterQualityAnalysisType::Chemical)).ok);
        EXPECT_EQ(nodeValue(fixture, uuid(2), EN_SOURCETYPE), expected.engineType);
        EXPECT_NEAR(nodeValue(fixture, uuid(2), EN_SOURCEQUAL), expected.strength, 1e-9);
        EXPECT_EQ(nodeValue(fixture, uuid(2), EN_SOURCEPAT),
                  fixture.registry.patternIndices.value(uuid(20)));
    }
}

// EPANET numbers junctions first and reservoirs and tanks after them, so the tank's index has to
// come from the registry and not from its place in network.tanks.
TEST_F(QualityConfiguration, SourceTraceFindsATankAfterJunctionsAndReservoirs)
{
    WaterQualitySolverOptions options = analysis(WaterQualityAnalysisType::SourceTrace);
    options.sourceTraceNodeUuid = uuid(8);
    options.sourceTraceTolerancePercent = 0.5;
    ASSERT_TRUE(configure(options).ok);
    const QualityInfo info = qualityInfo(fixture.project);
    EXPECT_EQ(info.type, 3);
    EXPECT_EQ(info.traceNode, fixture.registry.tankIndices.value(uuid(8)));
    double tolerance = 0.0;
    EN_getoption(fixture.project.handle(), EN_TOLERANCE, &tolerance);
    EXPECT_NEAR(tolerance, 0.5, 1e-12);
}

// The trace node is the one thing that cannot be resolved. Its error is returned and kept in the
// project's list, yet the reaction step still runs after it.
TEST_F(QualityConfiguration, AnUnknownTraceNodeFailsButTheReactionsAreStillWritten)
{
    network.reactionGlobalBulkCoefficient = -0.25;
    network.reactionRoughnessCorrelation = 2.0;
    network.pipes[0].roughnessHw = 100.0;
    WaterQualitySolverOptions options = analysis(WaterQualityAnalysisType::SourceTrace);
    options.sourceTraceNodeUuid = uuid(validator_fixture::kStray);
    const HydraulicSimulationStatus status = configure(options);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, QStringLiteral("Failed to resolve the source-trace node"));
    EXPECT_EQ(status.operation, Operation::ResolveEntity);
    EXPECT_EQ(status.entityType, EntityType::QualitySolver);
    EXPECT_NEAR(linkValue(fixture, uuid(10), EN_KBULK), -0.25, 1e-9);
    EXPECT_NEAR(linkValue(fixture, uuid(10), EN_KWALL), 0.02, 1e-9);
    ASSERT_FALSE(fixture.project.diagnostics().isEmpty());
    EXPECT_EQ(fixture.project.diagnostics().last().severity, HydraulicSimulationDiagnosticSeverity::Error);
}

TEST_F(QualityConfiguration, AnUnresolvedSourcePatternKeepsTheTypeAndStrengthWritten)
{
    // The fields are type, concentration, mass flow and pattern. The pattern is resolved after
    // type and strength are written, so its failure leaves 1 and 12.0 in the engine.
    network.junctions[0].qualitySource = {HydraulicNodeQualitySourceType::MassBooster, 0.0, 12.0,
                                          uuid(validator_fixture::kStray)};
    const HydraulicSimulationStatus status = configure(analysis(WaterQualityAnalysisType::Chemical));
    EXPECT_EQ(status.message, QStringLiteral("Failed to resolve node water-quality source pattern"));
    EXPECT_EQ(status.entityId, QStringLiteral("J1"));
    EXPECT_EQ(status.entityUuid, uuid(2));
    EXPECT_EQ(nodeValue(fixture, uuid(2), EN_SOURCETYPE), 1.0);
    EXPECT_NEAR(nodeValue(fixture, uuid(2), EN_SOURCEQUAL), 12.0, 1e-9);
}

TEST_F(QualityConfiguration, TankMixingAndBulkReaction)
{
    HydraulicNodeTank& tank = network.tanks[0];
    tank.qualityMixingModel = HydraulicNodeTankMixingModel::TwoCompartment;
    tank.qualityMixingFraction = 0.4;
    tank.overrideBulkReaction = true;
    tank.bulkReactionCoefficient = -0.8;
    ASSERT_TRUE(configure(analysis(WaterQualityAnalysisType::Chemical)).ok);
    EXPECT_EQ(nodeValue(fixture, uuid(8), EN_MIXMODEL), 1.0);
    EXPECT_NEAR(nodeValue(fixture, uuid(8), EN_MIXFRACTION), 0.4, 1e-9);
    EXPECT_NEAR(nodeValue(fixture, uuid(8), EN_TANK_KBULK), -0.8, 1e-9);

    // A number that matches no supported mixing model must end in a status naming the tank, even
    // though the call before succeeded on the same project.
    tank.qualityMixingModel = static_cast<HydraulicNodeTankMixingModel>(4);
    const HydraulicSimulationStatus status = configure(analysis(WaterQualityAnalysisType::Chemical));
    EXPECT_EQ(status.message, QStringLiteral("Unsupported tank mixing model"));
    EXPECT_EQ(status.entityType, EntityType::Tank);
    EXPECT_EQ(status.entityId, QStringLiteral("T1"));
}

// Coefficients are written pipe by pipe and then for the tanks. P1 gets -0.1, P2 is refused, and
// the third pipe and the tank keep 0. Unlike an unknown trace node, a failure inside the reactions
// ends them.
TEST_F(QualityConfiguration, ARefusedBulkCoefficientStopsTheReactionsAtThatPipe)
{
    // The engine refuses link index 0, which a pipe missing from the registry gets.
    fixture.registry.pipeIndices.remove(uuid(11));
    network.reactionGlobalBulkCoefficient = -0.1;
    network.reactionGlobalTankBulkCoefficient = -0.6;
    const HydraulicSimulationStatus status = configure(analysis(WaterQualityAnalysisType::Chemical));
    EXPECT_EQ(status.message, QStringLiteral("Failed to configure pipe bulk reaction coefficient"));
    EXPECT_EQ(status.backendFunction, QStringLiteral("EN_setlinkvalue(EN_KBULK)"));
    EXPECT_EQ(status.entityId, QStringLiteral("P2"));
    EXPECT_NE(status.backendCode, 0);
    EXPECT_NEAR(linkValue(fixture, uuid(10), EN_KBULK), -0.1, 1e-9);
    EXPECT_EQ(linkValue(fixture, uuid(12), EN_KBULK), 0.0);
    EXPECT_EQ(nodeValue(fixture, uuid(8), EN_TANK_KBULK), 0.0);
}
