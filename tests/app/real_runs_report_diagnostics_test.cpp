#include "app/builtin_examples.h"
#include "simulation/epanet_runner.h"

#include "diagnostic_messages.h"
#include "example_resources.h"
#include "simulation_manager_fixture.h"
#include "test_support.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr quint64 kTwoHoursS = 2 * 3600;

bool isTrialLine(const QString& text)
{
    return text.contains(QLatin1String("Trial ")) || text.contains(QLatin1String("relative flow change"))
           || text.contains(QLatin1String("maximum  flow change")) || text.contains(QLatin1String("maximum  head error"));
}

// Every public network and built-in example, imported as the program
// imports it and run as the window runs it: hydraulics only, over the first
// two hours.
class RealRunsReportTest : public SimulationManagerTest {
protected:
    NetworkHydraulic importExample(const BuiltinExampleRevision& revision)
    {
        manager->importNetworkProjectResource(revision.resourcePath, revision.fileName);
        return takeImported();
    }

    NetworkHydraulic importFile(const QString& fileName, const QByteArray& content)
    {
        importContent(fileName, content);
        return takeImported();
    }

    // The runner as the manager runs it, with no analysis.
    static EpanetResultRun runFirstTwoHours(NetworkHydraulic network, int statusLevel)
    {
        network.durationS = std::min(network.durationS, kTwoHoursS);
        network.reportOptions.statusLevel = statusLevel;
        EpanetRunRequest request;
        request.network = std::move(network);
        return EpanetRunner().run(request);
    }

private:
    NetworkHydraulic takeImported()
    {
        EXPECT_EQ(takeEvents(), QStringList({"Imported"}));
        takeMessageBoxes();
        return data.networkHydraulic();
    }
};

// The report's status lines, at full status its trials of every balance
// too, are neither warnings nor errors: a run ends failed only through an
// error that is not a report line, and no diagnostic is one of them.
void expectNoReportErrorOrTrial(const EpanetResultRun& run)
{
    EXPECT_NE(run.state, EpanetRunState::Cancelled);
    bool failedElsewhere = false;
    for (const HydraulicSimulationDiagnostic& diagnostic : run.diagnostics) {
        const bool error = diagnostic.severity >= HydraulicSimulationDiagnosticSeverity::Error;
        if (diagnostic.backendFunction != QLatin1String("report callback")) {
            failedElsewhere = failedElsewhere || error;
            continue;
        }
        EXPECT_FALSE(error) << diagnostic.message.toStdString();
        EXPECT_FALSE(isTrialLine(diagnostic.message)) << diagnostic.message.toStdString();
    }
    EXPECT_EQ(run.state == EpanetRunState::Failed, failedElsewhere)
        << int(run.state) << "\n" << diagnosticMessages(run.diagnostics).join('\n').toStdString();
}

} // namespace

TEST_F(RealRunsReportTest, NoNetworkOrExampleFailsThroughItsStatusReport)
{
    QList<std::pair<QString, NetworkHydraulic>> networks;
    for (const char* name : {"ky4.inp", "c-town.inp", "ctown-batadal.inp", "richmond.inp", "exnet.inp", "DMAs.inp"}) {
        const std::string text = zarvo::test::readTextFile(zarvo::test::networkFile(name));
        networks.append({QString::fromUtf8(name), importFile(QString::fromUtf8(name), QByteArray::fromStdString(text))});
    }
    for (const BuiltinExampleRevision& revision : builtinExampleRevisions())
        networks.append({revision.name, importExample(revision)});

    for (const auto& [name, network] : std::as_const(networks)) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(network.junctions.isEmpty());
        {
            SCOPED_TRACE("its own report settings");
            expectNoReportErrorOrTrial(runFirstTwoHours(network, network.reportOptions.statusLevel));
        }
        SCOPED_TRACE("full status");
        const EpanetResultRun full = runFirstTwoHours(network, 2);
        expectNoReportErrorOrTrial(full);
        EXPECT_TRUE(std::any_of(full.reportLines.cbegin(), full.reportLines.cend(), isTrialLine))
            << "the trials were written and scanned";
    }
}

// J1 lies 45 m up, fed from a reservoir at 50 m through 1000 m of 100 mm
// pipe (Hazen-Williams C 100) at 10 L/s: the pipe loses
// 10.67 L Q^1.852 / (C^1.852 D^4.871) = 31.0 m, so J1's pressure is
// 50 - 31.0 - 45 = -26.0 m at each of the three hourly times. The run says
// so once, with full status too.
TEST_F(RealRunsReportTest, NegativePressuresAreStillNamed)
{
    const QByteArray inp = "[JUNCTIONS]\nJ1 45 10\n[RESERVOIRS]\nR1 50\n[PIPES]\nP1 R1 J1 1000 100 100 0 Open\n"
                           "[TIMES]\nDuration 2:00\nHydraulic Timestep 1:00\nReport Timestep 1:00\n"
                           "[OPTIONS]\nUnits LPS\nHeadloss H-W\n[END]\n";
    const NetworkHydraulic network = importFile(QStringLiteral("negative.inp"), inp);
    const double headLoss = 10.67 * 1000.0 * std::pow(0.01, 1.852) / (std::pow(100.0, 1.852) * std::pow(0.1, 4.871));
    const double pressure = 50.0 - headLoss - 45.0;
    ASSERT_NEAR(pressure, -26.0, 0.05);

    for (const int statusLevel : {1, 2}) {
        SCOPED_TRACE(statusLevel);
        const EpanetResultRun run = runFirstTwoHours(network, statusLevel);
        EXPECT_EQ(run.state, EpanetRunState::CompletedWithWarnings);
        ASSERT_EQ(run.hydraulic.results.size(), 3);
        for (const HydraulicSimulationResult& result : run.hydraulic.results)
            EXPECT_NEAR(result.junctions.at(0).pressureM, pressure, 0.05) << result.timeS;
        const QStringList messages = diagnosticMessages(run.diagnostics);
        EXPECT_TRUE(messages.contains(
            "WARNING: Negative pressures at 0:00:00 hrs. [at 3 time steps, from 0:00:00 to 2:00:00 hrs]"))
            << messages.join('\n').toStdString();
        expectNoReportErrorOrTrial(run);
    }
}
