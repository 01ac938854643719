/*
 * Checks how configureEpanetHydraulicRun puts the headloss formula and the matching pipe roughness
 * into an EPANET project. A three-pipe network carries separate roughness values per formula, and
 * a small wrapper turns it into a prepared project, network and index registry. The tests change
 * that prepared network or registry, run the configuration, then read the options and link values
 * back through the EPANET API, so they compare the engine's own state as well as the returned
 * status and the collected diagnostics.
 */
#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_prepared_project.h"

#include "hydraulic_run_fixture.h"

#include <gtest/gtest.h>

using namespace HydraulicSimulationStatusEnums;
using hydraulic_run_fixture::networkFromInp;

namespace {

const char* const kThreePipes = R"([JUNCTIONS]
J1 0 1
J2 0 1
[RESERVOIRS]
R1 50
[PIPES]
P1 R1 J1 100 200 100 0
P2 J1 J2 100 200 100 0
P3 R1 J2 100 200 100 0
[OPTIONS]
Units CMH
[END]
)";

// Values differ by pipe and by formula, so a mixed-up field or index shows: the third pipe (i = 2)
// has 102 for Hazen-Williams, 2.26 mm for Darcy-Weisbach and 0.013 for Chezy-Manning.
NetworkHydraulic threePipes()
{
    NetworkHydraulic network = networkFromInp(kThreePipes);
    for (int i = 0; i < network.pipes.size(); ++i) {
        network.pipes[i].roughnessHw = 100.0 + i;
        network.pipes[i].roughnessDwMm = 0.26 + i;
        network.pipes[i].roughnessCm = 0.011 + i * 0.001;
    }
    return network;
}

struct Prepared {
    explicit Prepared(const NetworkHydraulic& network)
    {
        // A constructor cannot use gtest's ASSERT macros, so a failed preparation throws and ends
        // the test before the project is used.
        if (!prepared.prepare(network).ok)
            throw std::runtime_error("not prepared");
    }

    HydraulicSimulationStatus configure()
    {
        return configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices());
    }

    // EPANET numbers links from 1, so link 1 is pipes[0] in these tests.
    double roughness(int link) const
    {
        double value = 0.0;
        EN_getlinkvalue(prepared.project().handle(), link, EN_ROUGHNESS, &value);
        return value;
    }

    double formula() const
    {
        // No formula has the code -1, so a failed read cannot pass for Hazen-Williams, whose code
        // is 0.
        double value = -1.0;
        EN_getoption(prepared.project().handle(), EN_HEADLOSSFORM, &value);
        return value;
    }

    EpanetPreparedProject prepared;
};

} // namespace

TEST(EpanetHydraulicRunConfiguration, EachFormulaGetsItsOwnRoughnessUnscaled)
{
    Prepared p(threePipes());
    NetworkHydraulic& network = p.prepared.network();
    network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
    ASSERT_TRUE(p.configure().ok);
    EXPECT_EQ(p.formula(), 1.0);
    EXPECT_NEAR(p.roughness(1), 0.26, 1e-12);
    EXPECT_NEAR(p.roughness(3), 2.26, 1e-12);

    // Configuring again with another formula replaces every roughness.
    network.headlossFormula = HydraulicHeadlossFormula::ChezyManning;
    ASSERT_TRUE(p.configure().ok);
    EXPECT_EQ(p.formula(), 2.0);
    EXPECT_NEAR(p.roughness(2), 0.012, 1e-12);
    EXPECT_TRUE(p.prepared.project().diagnostics().isEmpty());
}

TEST(EpanetHydraulicRunConfiguration, AnUnsupportedFormulaTouchesNothing)
{
    for (int formula : {3, -1}) {
        SCOPED_TRACE(formula);
        Prepared p(threePipes());
        p.prepared.network().headlossFormula = static_cast<HydraulicHeadlossFormula>(formula);
        // Read before configuring, so the last check compares with whatever preparation wrote
        // rather than with a fixed number.
        const double built = p.roughness(1);
        const HydraulicSimulationStatus status = p.configure();
        EXPECT_EQ(status.message, QStringLiteral("Unsupported hydraulic headloss formula"));
        EXPECT_EQ(status.operation, Operation::ConfigureHydraulics);
        EXPECT_EQ(status.entityType, EntityType::HydraulicSolver);
        ASSERT_EQ(p.prepared.project().diagnostics().size(), 1);
        EXPECT_EQ(p.prepared.project().diagnostics()[0].severity, HydraulicSimulationDiagnosticSeverity::Error);
        EXPECT_EQ(p.formula(), 0.0);
        EXPECT_EQ(p.roughness(1), built);
    }
}

TEST(EpanetHydraulicRunConfiguration, PipeFailuresAreCollectedAndTheOthersWritten)
{
    Prepared p(threePipes());
    NetworkHydraulic& network = p.prepared.network();
    network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
    // Two pipes fail in different ways: P1 has no registry entry to resolve, and P2 has a zero
    // roughness that the engine refuses. The status carries the first failure, the diagnostics
    // carry both in pipe order.
    p.prepared.indices().pipeIndices.remove(network.pipes[0].uuid);
    network.pipes[1].roughnessDwMm = 0.0;
    const HydraulicSimulationStatus status = p.configure();
    EXPECT_EQ(status.message, QStringLiteral("Failed to resolve pipe for hydraulic run configuration"));
    EXPECT_EQ(status.entityId, QStringLiteral("P1"));
    EXPECT_EQ(status.entityUuid, network.pipes[0].uuid);
    EXPECT_EQ(status.operation, Operation::ResolveEntity);

    const QList<HydraulicSimulationDiagnostic>& diagnostics = p.prepared.project().diagnostics();
    ASSERT_EQ(diagnostics.size(), 2);
    const HydraulicSimulationDiagnostic& refused = diagnostics[1];
    EXPECT_EQ(refused.message, QStringLiteral("Failed to configure formula-specific pipe roughness"));
    EXPECT_EQ(refused.backendCode, 211);
    EXPECT_EQ(refused.backendFunction, QStringLiteral("EN_setlinkvalue(EN_ROUGHNESS)"));
    EXPECT_FALSE(refused.backendMessage.isEmpty());
    EXPECT_EQ(refused.entityId, QStringLiteral("P2"));
    EXPECT_EQ(refused.severity, HydraulicSimulationDiagnosticSeverity::Error);
    // The third pipe still gets its roughness.
    EXPECT_NEAR(p.roughness(3), 2.26, 1e-12);
}
