#include "simulation/simulation_manager.h"

#include "simulation/simulation_diagnostics_widget.h"
#include "simulation/simulation_statistics_dialog.h"

#include "budget_chain_network.h"
#include "config/process_memory.h"
#include "diagnostic_messages.h"
#include "qstring_printer.h"
#include "simulation_manager_fixture.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <fstream>

#include <unistd.h>

namespace {

using Analyses = QList<WaterQualityAnalysisType>;

QByteArray realNetwork(const std::string& name)
{
    return QByteArray::fromStdString(zarvo::test::readTextFile(zarvo::test::networkFile(name)));
}

SimulationStatisticsDialog* statisticsDialog(const QWidget& window)
{
    return window.findChild<SimulationStatisticsDialog*>();
}

// The engine log as the statistics dialog shows it.
QString shownEpanetLog(const QWidget& window)
{
    QString log;
    for (const QTextBrowser* browser : statisticsDialog(window)->findChildren<QTextBrowser*>())
        if (!browser->placeholderText().isEmpty())
            log = browser->toPlainText();
    return log;
}

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * qint64(sysconf(_SC_PAGESIZE));
}

// Turns the event loop until done() holds or the deadline passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

TEST_F(SimulationManagerTest, ARunHandsCompleteTimelinesToTheModel)
{
    importContent("small.inp", smallNetworkInp());
    takeEvents();

    manager->runOrStop({WaterQualityAnalysisType::WaterAge});
    EXPECT_EQ(takeEvents(), QStringList({"Started", "Log(0)"})) << "the run goes on without us";
    ASSERT_TRUE(waitForFinish());

    const QStringList events = takeEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.last(), "Finished(0)");
    const auto& timeline = data.simulationResultTimeline();
    ASSERT_TRUE(timeline.has_value());
    EXPECT_EQ(timeline->validity, 0);
    ASSERT_EQ(timeline->results.size(), 3);
    for (const HydraulicSimulationResult& result : timeline->results) {
        // All of the junction's demand comes through the one pipe.
        ASSERT_EQ(result.pipes.size(), 1);
        EXPECT_NEAR(result.pipes.first().flowM3PerH, 36.0, 1e-6);
        ASSERT_EQ(result.junctions.size(), 1);
        EXPECT_LT(result.junctions.first().headM, 50.0);
        EXPECT_GT(result.junctions.first().headM, 45.0);
    }
    EXPECT_EQ(timeline->results.last().timeS, 7200);
    ASSERT_EQ(data.waterQualitySimulationResultTimelines().size(), 1);
    EXPECT_TRUE(data.hasSimulationResults());

    EXPECT_EQ(events.first(), "Log(1)");
    manager->showEpanetLog();
    SimulationStatisticsDialog* dialog = statisticsDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QTabWidget*>()->currentIndex(), 3);
    const QString log = shownEpanetLog(window);
    EXPECT_TRUE(log.startsWith("=== Hydraulics ===\n\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("\n\n=== Water quality: Water age ===\n\n")) << log.toStdString();
}

// What an import or a run let go is given back once half a minute has
// passed without another; a run started before then reuses it.
TEST_F(SimulationManagerTest, FreedMemoryGoesBackAfterAQuietWhileWithoutRunsOrImports)
{
    const auto* giveBack = manager->findChild<QTimer*>(QStringLiteral("memoryGiveBack"));
    ASSERT_NE(giveBack, nullptr);
    EXPECT_FALSE(giveBack->isActive());
    importContent("small.inp", smallNetworkInp());
    EXPECT_TRUE(giveBack->isActive());
    EXPECT_TRUE(giveBack->isSingleShot());
    EXPECT_EQ(giveBack->interval(), 30000);

    manager->runOrStop({});
    EXPECT_FALSE(giveBack->isActive());
    ASSERT_TRUE(waitForFinish());
    EXPECT_TRUE(giveBack->isActive());
}

TEST_F(SimulationManagerTest, AnUnnamedChemicalRunsAndATraceStartsAtTheChosenOrigin)
{
    importContent("small.inp", smallNetworkInp());
    // Neither analysis has stored options: the chemical has no name of its
    // own and the trace takes the origin chosen on the map.
    ASSERT_TRUE(data.setSourceTraceOriginNodeUuid(data.networkHydraulic().reservoirs.first().uuid));

    manager->run({WaterQualityAnalysisType::Chemical, WaterQualityAnalysisType::SourceTrace});
    ASSERT_TRUE(waitForFinish());

    const QList<WaterQualitySimulationResultTimeline>& timelines = data.waterQualitySimulationResultTimelines();
    ASSERT_EQ(timelines.size(), 2);
    for (const WaterQualitySimulationResultTimeline& timeline : timelines)
        EXPECT_EQ(timeline.state, 1) << timeline.status.message.toStdString();
    ASSERT_EQ(timelines[1].analysisType, WaterQualityAnalysisType::SourceTrace);
    ASSERT_FALSE(timelines[1].results.isEmpty());
    const WaterQualitySimulationResult& last = timelines[1].results.last();
    EXPECT_DOUBLE_EQ(last.reservoirs.at(0).sourceTracePercent, 100.0);
}

TEST_F(SimulationManagerTest, ASecondPressStopsTheRunOnceAndTheNextStartsAnew)
{
    importContent("ky4.inp", realNetwork("ky4.inp"));
    takeEvents();

    manager->runOrStop({});
    manager->runOrStop({});
    manager->runOrStop({});
    manager->stop();
    ASSERT_TRUE(waitForFinish());
    const QStringList events = takeEvents();
    ASSERT_EQ(events.size(), 5) << events.join(", ").toStdString();
    EXPECT_EQ(events.mid(0, 3), QStringList({"Started", "Log(0)", "StopRequested"}));
    EXPECT_TRUE(events.at(3).startsWith("Log("));
    EXPECT_EQ(events.at(4), "Finished(1)");
    ASSERT_TRUE(data.simulationResultTimeline().has_value()) << "a cancelled run is handed over too";
    EXPECT_NE(data.simulationResultTimeline()->validity, 0);
    EXPECT_FALSE(data.hasSimulationResults());
    EXPECT_EQ(statisticsDialog(window), nullptr) << "a cancelled run opens no diagnostics";

    manager->stop();
    EXPECT_TRUE(takeEvents().isEmpty());
    manager->runOrStop({});
    EXPECT_EQ(takeEvents(), QStringList({"Started", "Log(0)"}));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(takeEvents().last(), "Finished(0)");
    EXPECT_TRUE(data.hasSimulationResults());
}

// A run of 1 s stops cancelled once it holds 500 MB of results: the model
// shows none of them, so they are let go, not kept until the next run.
TEST_F(SimulationManagerTest, ACancelledRunLetsGoOfTheResultsItDoesNotShow)
{
    importContent("chain.inp", QByteArray::fromStdString(budgetChainInp("48:00", "0:00:01")));
    giveBackFreedMemory();
    const qint64 before = residentBytes();
    manager->setRunResultBudgetBytes(1024 * kMiB);
    manager->run({});
    const bool held = waitUntil([before] { return residentBytes() - before > 500 * kMiB; });
    manager->stop();
    ASSERT_TRUE(waitForFinish());
    ASSERT_TRUE(held);
    ASSERT_TRUE(data.simulationResultTimeline().has_value());
    EXPECT_FALSE(data.hasSimulationResults());
    EXPECT_TRUE(data.simulationResultTimeline()->results.isEmpty());
    // What the manager's quiet-while timer does once the user pauses.
    giveBackFreedMemory();
    EXPECT_LT(residentBytes() - before, 300 * kMiB);
}

// Cancelled past its budget: the results are not shown, and no warning
// speaks of their playback.
TEST_F(SimulationManagerTest, ACancelledRunSaysNothingOfResultsItDoesNotShow)
{
    importContent("chain.inp", QByteArray::fromStdString(budgetChainInp("48:00", "0:00:01")));
    manager->setRunResultBudgetBytes(kMiB);
    qint64 reached = 0;
    QObject::connect(manager.get(), &SimulationManager::signalSimulationProgress,
                     [&reached](int, int, int, qint64 timeS) { reached = timeS; });
    manager->run({});
    // A result holds about 50 kB: 1 MB is passed after 20 stops.
    const bool past = waitUntil([&reached] { return reached > 600; });
    manager->stop();
    ASSERT_TRUE(waitForFinish());
    ASSERT_TRUE(past);
    ASSERT_TRUE(data.simulationResultTimeline().has_value());
    EXPECT_FALSE(data.hasSimulationResults());
    for (const HydraulicSimulationDiagnostic& diagnostic : data.simulationResultTimeline()->diagnostics)
        EXPECT_FALSE(diagnostic.message.contains("Playback")) << diagnostic.message.toStdString();
}

// "H:MM:SS" as the engine writes a simulation time, in seconds.
qint64 clockSeconds(const QString& clock)
{
    const QStringList parts = clock.split(':');
    return parts.value(0).toLongLong() * 3600 + parts.value(1).toLongLong() * 60 + parts.value(2).toLongLong();
}

// The chain's reservoir 10 m below its junctions makes every pressure
// negative at every 1 s step, and the engine warns of it at each. The user
// stops the run with the run control once it is past a simulation time, in
// the hydraulics or in the water age after them: the diagnostics the window
// shows begin with where it stopped and hold the warning of every step up to
// then, told once with the steps it was written at.
TEST_F(SimulationManagerTest, ACancelledRunSaysWhereItStoppedAndTellsTheWarningsUpToThen)
{
    struct Stop {
        Analyses analyses;
        int durationH;
        int pass;
        qint64 pastS;
        QString passName;
        QString entityType;
    };
    const QList<Stop> stops {{{}, 48, 0, 3600, "hydraulics", "HydraulicSolver"},
                             {{WaterQualityAnalysisType::WaterAge}, 12, 1, 1800, "water-age analysis", "QualitySolver"}};
    const QRegularExpression headline("^The run was cancelled at (\\d+:\\d\\d:\\d\\d) of its (.+)\\.$");
    const QRegularExpression negative("^WARNING: Negative pressures at 0:00:00 hrs\\. \\[at (\\d+) time steps, from "
                                      "0:00:00 to (\\d+:\\d\\d:\\d\\d) hrs\\]$");
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.passName.toStdString());
        importContent("chain.inp", QByteArray::fromStdString(budgetChainInp(std::to_string(stop.durationH) + ":00", "0:00:01", "-10")));
        manager->setRunResultBudgetBytes(kMiB);
        bool past = false;
        const QMetaObject::Connection progress =
            QObject::connect(manager.get(), &SimulationManager::signalSimulationProgress,
                             [&past, &stop](int, int pass, int, qint64 timeS) {
                                 past = past || (pass == stop.pass && timeS > stop.pastS);
                             });
        manager->runOrStop(stop.analyses);
        const bool reached = waitUntil([&past] { return past; });
        manager->runOrStop(stop.analyses);
        ASSERT_TRUE(waitForFinish());
        QObject::disconnect(progress);
        ASSERT_TRUE(reached);
        ASSERT_EQ(takeEvents().last(), "Finished(1)");

        const QList<HydraulicSimulationDiagnostic>& shown = data.simulationResultTimeline()->diagnostics;
        ASSERT_FALSE(shown.isEmpty());
        const QRegularExpressionMatch cancelled = headline.match(shown.first().message);
        ASSERT_TRUE(cancelled.hasMatch()) << shown.first().message.toStdString();
        EXPECT_EQ(cancelled.captured(2), stop.passName);
        EXPECT_EQ(shown.first().severity, HydraulicSimulationDiagnosticSeverity::Info);
        const qint64 stoppedS = clockSeconds(cancelled.captured(1));
        EXPECT_GT(stoppedS, stop.pastS);

        // The hydraulics warned up to where they stopped, or to their end.
        const qint64 warnedToS = stop.pass == 0 ? stoppedS : stop.durationH * 3600;
        QStringList warned;
        for (const HydraulicSimulationDiagnostic& diagnostic : shown) {
            const QRegularExpressionMatch match = negative.match(diagnostic.message);
            if (!match.hasMatch())
                continue;
            warned.append(diagnostic.message);
            EXPECT_EQ(match.captured(1).toLongLong(), warnedToS + 1);
            EXPECT_EQ(clockSeconds(match.captured(2)), warnedToS);
        }
        EXPECT_EQ(warned.size(), 1) << warned.join('\n').toStdString();
        EXPECT_FALSE(diagnosticMessages(shown).contains("EPANET hydraulic analysis returned a diagnostic"));

        manager->showSimulationDiagnostics();
        auto* list = statisticsDialog(window)->findChild<SimulationDiagnosticsWidget*>()->findChild<QListWidget*>();
        ASSERT_GT(list->count(), 0);
        EXPECT_EQ(list->item(0)->text(), "Info · " + stop.entityType + "\n" + shown.first().message);
    }
}

TEST_F(SimulationManagerTest, ARunIsRefusedWhileOneIsActiveAndTheEventLoopKeepsRunning)
{
    importContent("ky4.inp", realNetwork("ky4.inp"));
    takeEvents();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();

    manager->run({WaterQualityAnalysisType::Chemical});
    manager->run({});
    EXPECT_EQ(takeEvents(), QStringList({"Started", "Log(0)"}));
    ASSERT_TRUE(waitForFinish());
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(takeEvents().last(), "Finished(0)");
    EXPECT_EQ(data.waterQualitySimulationResultTimelines().size(), 1)
        << "the refused request changed nothing";
}

TEST_F(SimulationManagerTest, DestroyingTheManagerStopsTheRunWithoutHandingItOver)
{
    importContent("ky4.inp", realNetwork("ky4.inp"));
    takeEvents();
    manager->run({});
    manager.reset();
    EXPECT_EQ(takeEvents(), QStringList({"Started", "Log(0)"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_FALSE(data.simulationResultTimeline().has_value());
}

TEST_F(SimulationManagerTest, RunWarningsOpenTheDiagnosticsTab)
{
    // 100 L/s through a 50 mm pipe needs far more head than the reservoir has.
    QByteArray inp = smallNetworkInp();
    inp.replace("J1 0 10", "J1 0 100").replace("1000 300 100", "1000 50 100");
    importContent("starved.inp", inp);
    EXPECT_FALSE(manager->findChild<SimulationStatisticsDialog*>());
    manager->run({});
    ASSERT_TRUE(waitForFinish());

    ASSERT_TRUE(data.simulationResultTimeline().has_value());
    ASSERT_FALSE(data.simulationResultTimeline()->diagnostics.isEmpty());
    SimulationStatisticsDialog* dialog = statisticsDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QTabWidget*>()->currentIndex(), 0);
}

// A pair of junctions joined only to each other: the run cannot be solved.
// The diagnostics say it once and name each junction; clicking a name selects
// that junction, as the user finds it on the map.
TEST_F(SimulationManagerTest, AnUnsolvableRunNamesTheCutOffJunctionsWhereTheyCanBeFound)
{
    importContent("island.inp", smallNetworkInp("[JUNCTIONS]\nJ3 0 10\nJ4 0 0\n"
                                                "[PIPES]\nP3 J3 J4 1000 300 100 0 Open\n"
                                                "[COORDINATES]\nJ3 5 0\nJ4 6 0\n"));
    manager->run({});
    ASSERT_TRUE(waitForFinish());
    SimulationStatisticsDialog* dialog = statisticsDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QTabWidget*>()->currentIndex(), 0);
    auto* list = dialog->findChild<SimulationDiagnosticsWidget*>()->findChild<QListWidget*>();
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    const QString cutOff = "is cut off from every reservoir and tank: no link leads from it to one, so its head "
                           "cannot be solved";
    EXPECT_EQ(rows, QStringList({"Error · HydraulicSolver\nEPANET hydraulic analysis returned a diagnostic",
                                 "Error · Junction J3\nJunction J3 " + cutOff,
                                 "Error · Junction J4\nJunction J4 " + cutOff,
                                 // What the engine wrote in its report while it stepped.
                                 "Error · Report\nError 110: cannot solve network hydraulic equations",
                                 "Warning · Report\nWARNING: Node J3 disconnected at 1:00:00 hrs [at 2 time steps, "
                                 "from 1:00:00 to 2:00:00 hrs]"}))
        << rows.join("\n").toStdString();

    QList<QUuid> selected;
    QObject::connect(&data, &HydraulicData::signalSelectedJunction,
                     [&](const HydraulicNodeJunction& junction) { selected.append(junction.uuid); });
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    for (int row : {2, 1}) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    const auto& junctions = data.networkHydraulic().junctions;
    ASSERT_EQ(junctions.size(), 3);
    EXPECT_EQ(selected, QList<QUuid>({junctions[2].uuid, junctions[1].uuid}));
    EXPECT_EQ(junctions[1].id, "J3");
    EXPECT_EQ(junctions[2].id, "J4");
}

TEST_F(SimulationManagerTest, StatisticsOpenOnlyWhenThereIsSomethingToShow)
{
    manager->showSimulationStatistics();
    manager->showEpanetLog();
    manager->showSimulationDiagnostics();
    EXPECT_EQ(statisticsDialog(window), nullptr);

    importContent("small.inp", smallNetworkInp());
    manager->run({});
    ASSERT_TRUE(waitForFinish());
    manager->showSimulationStatistics();
    SimulationStatisticsDialog* dialog = statisticsDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QTabWidget*>()->currentIndex(), 0);

    // Closing deletes the dialog; the next request makes a new one.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(statisticsDialog(window), nullptr);
    manager->showSimulationStatistics();
    EXPECT_NE(statisticsDialog(window), nullptr);
}
