#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_result_validity.h"
#include "simulation/epanet_runner.h"

#include "hydraulic_run_fixture.h"
#include "lockstep_hydraulics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using hydraulic_run_fixture::HydraulicRun;

namespace {

using OwnedEngineProject = std::unique_ptr<std::remove_pointer_t<EN_Project>, int (*)(EN_Project)>;

OwnedEngineProject openedFile(const std::string& path)
{
    EN_Project project = nullptr;
    EN_createproject(&project);
    OwnedEngineProject owned(project, &EN_deleteproject);
    // Its report goes nowhere: an empty name would be standard output.
    const QByteArray nowhere = QFile::encodeName(QProcess::nullDevice());
    EXPECT_EQ(EN_open(project, path.c_str(), nowhere.constData(), ""), 0);
    return owned;
}

// The file's numbers for what a network held in m3/h cannot carry to the
// last bit: base demands and pump head curves, given in the file's own flow
// units so that the engine converts them as its reader did.
void giveFileFlows(EN_Project model, EN_Project file)
{
    int units = 0;
    ASSERT_EQ(EN_getflowunits(file, &units), 0);
    ASSERT_EQ(EN_setflowunits(model, units), 0);
    int nodes = 0;
    EN_getcount(file, EN_NODECOUNT, &nodes);
    for (int i = 1; i <= nodes; ++i) {
        char id[EN_MAXID + 1] = {};
        EN_getnodeid(file, i, id);
        int index = 0;
        ASSERT_EQ(EN_getnodeindex(model, id, &index), 0) << id;
        int count = 0;
        EN_getnumdemands(file, i, &count);
        for (int k = 1; k <= count; ++k) {
            double base = 0.0;
            ASSERT_EQ(EN_getbasedemand(file, i, k, &base), 0);
            ASSERT_EQ(EN_setbasedemand(model, index, k, base), 0) << id;
        }
    }
    int links = 0;
    EN_getcount(file, EN_LINKCOUNT, &links);
    for (int i = 1; i <= links; ++i) {
        int curve = 0;
        if (EN_getheadcurveindex(file, i, &curve) != 0 || curve == 0)
            continue;
        char id[EN_MAXID + 1] = {};
        EN_getlinkid(file, i, id);
        int link = 0;
        int modelCurve = 0;
        ASSERT_EQ(EN_getlinkindex(model, id, &link), 0) << id;
        ASSERT_EQ(EN_getheadcurveindex(model, link, &modelCurve), 0) << id;
        int points = 0;
        EN_getcurvelen(file, curve, &points);
        std::vector<double> x(points);
        std::vector<double> y(points);
        char curveId[EN_MAXID + 1] = {};
        ASSERT_EQ(EN_getcurve(file, curve, curveId, &points, x.data(), y.data()), 0);
        ASSERT_EQ(EN_setcurve(model, modelCurve, x.data(), y.data(), points), 0) << curveId;
    }
}

} // namespace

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
    // No report is written after the halt, so none fails.
    for (const HydraulicSimulationDiagnostic& diagnostic : run.diagnostics)
        EXPECT_NE(diagnostic.backendFunction, QStringLiteral("EN_report")) << diagnostic.message.toStdString();
}

// Richmond through the model is on the edge of what 40 trials balance. The
// model holds flows in m3/h, and some of the file's litres per second have no
// m3/h double that converts to the engine's value of them; given those numbers
// as the file states them, the network the model builds runs the file's own
// steps to the last one, so nothing else of it differs.
TEST(RealNetworkRuns, RichmondThroughTheModelDiffersFromTheFileOnlyInFlowsM3PerHourCannotCarry)
{
    const std::string path = zarvo::test::networkFile("richmond.inp").string();
    HydraulicRun model(hydraulic_run_fixture::importNetwork(path));
    const EN_Project a = model.prepared.project().handle();
    const OwnedEngineProject file = openedFile(path);
    const EN_Project b = file.get();
    giveFileFlows(a, b);
    ASSERT_FALSE(HasFatalFailure());

    long duration = 0;
    EN_gettimeparam(b, EN_DURATION, &duration);
    const lockstep_hydraulics::Outcome outcome = lockstep_hydraulics::run(a, b, 0.0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(outcome.lastTimeS, duration) << "the file's run reaches its end";
    EXPECT_GT(outcome.steps, 24);
}
