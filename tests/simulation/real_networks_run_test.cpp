#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_result_validity.h"
#include "simulation/epanet_runner.h"

#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using hydraulic_run_fixture::HydraulicRun;

TEST(RealNetworkRuns, BothPublicNetworksRunCompleteWithAClosingFlowBalance)
{
    for (const char* name : {"ky4.inp", "c-town.inp"}) {
        SCOPED_TRACE(name);
        const NetworkHydraulic network = hydraulic_run_fixture::importNetwork(zarvo::test::networkFile(name));
        ASSERT_GT(network.durationS, 0u);
        HydraulicRun run(network);
        const HydraulicSimulationStatus status = run.solve();
        ASSERT_TRUE(status.ok) << status.message.toStdString() << " " << status.details.join(' ').toStdString();
        appendEpanetDiagnostics(run.timeline.diagnostics, run.prepared.project().diagnostics(), 0, -1);
        finalizeEpanetHydraulicResultValidity(run.timeline);
        EXPECT_EQ(run.timeline.validity, 0);

        const QList<HydraulicSimulationResult>& results = run.timeline.results;
        ASSERT_FALSE(results.isEmpty());
        EXPECT_EQ(results.first().timeS, 0);
        EXPECT_EQ(static_cast<quint64>(results.last().timeS), network.durationS);
        for (const HydraulicSimulationResult& result : results) {
            ASSERT_EQ(result.junctions.size(), network.junctions.size());
            ASSERT_EQ(result.tanks.size(), network.tanks.size());
            ASSERT_EQ(result.pipes.size(), network.pipes.size());
            ASSERT_EQ(result.pumps.size(), network.pumps.size());
            ASSERT_EQ(result.valves.size(), network.valves.size());
            // Continuity at each time: what the reservoirs give is consumed
            // or stored.
            double supplied = 0.0;
            double used = 0.0;
            for (const auto& reservoir : result.reservoirs)
                supplied -= reservoir.netDemandM3PerH;
            for (const auto& junction : result.junctions)
                used += junction.totalDemandM3PerH;
            for (const auto& tank : result.tanks)
                used += tank.netDemandM3PerH;
            EXPECT_NEAR(supplied, used, 1e-3 * std::max(1.0, std::abs(supplied))) << result.timeS;
        }
        const HydraulicSimulationResult& last = results.last();
        EXPECT_GT(last.flowBalanceInflowM3PerH, 0.0);
        EXPECT_NEAR(last.flowBalanceRatio, 1.0, 1e-3);
        EXPECT_EQ(last.pumpEnergyUsage.size(), network.pumps.size());
    }
}

// Richmond asks to stop when a time cannot be balanced; at a tighter accuracy
// than its own that happens at the start. The run then says so, keeps what it
// solved as a partial result, and its analyses say the same.
TEST(RealNetworkRuns, RichmondHaltedAtTheStartIsReportedAsHalted)
{
    QString text = QString::fromStdString(zarvo::test::readTextFile(zarvo::test::networkFile("richmond.inp")));
    const QRegularExpression accuracy(QStringLiteral("(?im)^[ \\t]*Accuracy[ \\t]+\\S+"));
    ASSERT_TRUE(text.contains(accuracy));
    text.replace(accuracy, QStringLiteral(" Accuracy 0.000001"));
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("richmond.inp"));
    zarvo::test::writeTextFile(path.toStdString(), text.toStdString());
    const EpanetResultImport imported = EpanetRunner().importInp(path);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    ASSERT_GT(imported.network.durationS, 0u);

    EpanetRunRequest request;
    request.network = imported.network;
    WaterQualitySolverOptions age;
    age.analysisType = WaterQualityAnalysisType::WaterAge;
    request.qualityRuns = {age};
    const EpanetResultRun run = EpanetRunner().run(request);

    const QString halted = QStringLiteral("hydraulics unbalanced at 0:00:00, run halted as UNBALANCED STOP asks");
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_EQ(run.status.message, halted);
    EXPECT_EQ(run.hydraulic.status.message, halted);
    ASSERT_EQ(run.hydraulic.results.size(), 1);
    EXPECT_EQ(run.hydraulic.results[0].timeS, 0);
    EXPECT_EQ(run.hydraulic.validity, 1) << "partial, never complete";
    ASSERT_EQ(run.qualityResults.size(), 1);
    const EpanetQualityResult& analysis = run.qualityResults[0];
    EXPECT_EQ(analysis.state, EpanetRunState::Skipped);
    EXPECT_EQ(analysis.timeline.status.message, halted);
    EXPECT_TRUE(analysis.timeline.results.isEmpty());
    for (const HydraulicSimulationDiagnostic& diagnostic : run.diagnostics)
        EXPECT_NE(diagnostic.stage, HydraulicSimulationStatusEnums::Stage::GenerateReport)
            << diagnostic.message.toStdString();
}
