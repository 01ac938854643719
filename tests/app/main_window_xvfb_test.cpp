#include "main_window_test_support.h"

#include "budget_chain_network.h"
#include "child_test_process.h"
#include "combo_pick.h"
#include "config/gui_configuration.h"
#include "dialog_finder.h"
#include "progress_text_rect.h"
#include "resources/zarvo_resources.h"
#include "simulation/process_scratch_folder.h"
#include "simulation/simulation_manager.h"
#include "spin_until.h"
#include "tanks_on_a_limit_network.h"
#include "test_support.h"
#include "top_control_bar_test_support.h"
#include "x_window_close.h"
#include "xvfb_display.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QIcon>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The window with a real renderer needs an X server: the offscreen run
// starts this test again in a child process on a private Xvfb, with Mesa's
// software renderer and private data and cache folders for the map stores.
// The child's exit code also tells whether the process ended cleanly.
void runOnPrivateXServer(const char* filter, const QProcessEnvironment& additions = {}, int timeoutMs = 180000)
{
    zarvo::test::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    const zarvo::test::TemporaryDirectory home;
    const QString folder = QString::fromStdString(home.path().string());
    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(display.display()));
    environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    environment.insert("XDG_DATA_HOME", folder + "/data");
    environment.insert("XDG_CACHE_HOME", folder + "/cache");
    for (const QString& name : additions.keys())
        environment.insert(name, additions.value(name));
    zarvo::test::passInChildProcess(filter, environment, timeoutMs);
}

TEST(MainWindowOnX, StartsAsTheProgramDoesAndATableSelectionShowsItsInspector)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MainWindowOnX.*");
        return;
    }
    // What the program's entry point does before the window exists.
    guiConfiguration();
    zarvoRegisterResources();
    QApplication::setWindowIcon(QIcon(":/icon/zarvo_light_128.png"));
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const MainWindowParts parts{window};
        ASSERT_TRUE(spinUntil([&] { return parts.monitor()->isRendererReady(); }, 60000));

        parts.chooseExample("ZARVO 4 Tanks");
        parts.navigation()->setCurrentIndex(9);
        QWidget* pipes = parts.navigation()->currentWidget();
        ASSERT_STREQ(pipes->metaObject()->className(), "PipesWidget");
        auto* table = pipes->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() > 0; }));
        const QRect row = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());

        EntityInspectorDock* inspector = parts.inspector();
        EXPECT_TRUE(inspector->isVisible());
        ASSERT_NE(inspector->widget(), nullptr);
        EXPECT_STREQ(inspector->widget()->metaObject()->className(), "EntityInspectorPipe");
        window.close();
        QCoreApplication::processEvents();
    }
}

// The diagnostics entry that holds the text, once the results dialog shows it.
QListWidgetItem* shownDiagnostic(const QString& text)
{
    QDialog* results = openWindow<QDialog>("Simulation Results");
    auto* list = results ? results->findChild<QListWidget*>() : nullptr;
    if (!list || !list->isVisible())
        return nullptr;
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchContains);
    return items.isEmpty() ? nullptr : items.first();
}

// The run button, found by how its tooltip starts: "Run Configured
// Simulations" or, while a run is active, "Stop Simulation".
void pressRunButton(const TopControlBar& bar, const QString& tooltip)
{
    for (QPushButton* button : bar.findChildren<QPushButton*>())
        if (button->toolTip().startsWith(tooltip))
            QTest::mouseClick(button, Qt::LeftButton);
}

// What the program's entry point does before the window exists.
struct ProgramStart {
    ProgramStart()
    {
        guiConfiguration();
        zarvoRegisterResources();
    }
};

// The program's window with a network imported from the bar, as a user
// opens it.
class WindowOnX {
public:
    explicit WindowOnX(const std::string& inp)
    {
        zarvo::test::writeTextFile(folder.file("network.inp"), inp);
        window.show();
    }

    bool import(qsizetype junctions)
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QTest::mouseClick(buttonWithTooltip(*parts.bar(), "Import project"), Qt::LeftButton);
        if (!pickInFileDialog(QString::fromStdString(folder.file("network.inp").string())))
            return false;
        const bool imported =
            spinUntil([&] { return parts.model()->networkHydraulic().junctions.size() == junctions; });
        takeMessageBoxes();
        return imported;
    }

    SimulationManager* manager() const { return window.findChild<SimulationManager*>(); }

    ProgramStart start;
    zarvo::test::TemporaryDirectory folder;
    MainWindow window;
    const MainWindowParts parts {window};
};

// Runs whose results pass their budget, as the user starts them: the first
// keeps its reporting times and says so, the second cannot keep even those
// and halts, saying why, and the third halts at once on a disk without room
// for the hydraulics it saves. The program stays up and the network as it
// was.
TEST(MainWindowOnX, ARunPastItsResultBudgetKeepsTheProgramUpAndSaysWhy)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MainWindowOnX.ARunPastItsResultBudget*");
        return;
    }
    WindowOnX on(budgetChainInp());
    ASSERT_TRUE(on.import(200));
    HydraulicData* model = on.parts.model();
    ASSERT_NE(on.manager(), nullptr);

    on.manager()->setRunResultBudgetBytes(1024 * 1024);
    pressRunButton(*on.parts.bar(), "Run Configured Simulations");
    ASSERT_TRUE(spinUntil([] { return shownDiagnostic("66 of 74 hydraulic time steps were not kept") != nullptr; }));
    EXPECT_TRUE(shownDiagnostic("Playback shows the reporting times and the last time step."));
    QComboBox* timePoints = buttonWithTooltip<QComboBox>(*on.parts.bar(), "Select simulation time point");
    ASSERT_NE(timePoints, nullptr);
    QStringList shown;
    for (int i = 0; i < timePoints->count(); ++i)
        shown.append(timePoints->itemText(i));
    EXPECT_EQ(shown, QStringList({"00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "06:05"}));

    on.manager()->setRunResultBudgetBytes(1024 * 1024 / 5);
    pressRunButton(*on.parts.bar(), "Run Configured Simulations");
    ASSERT_TRUE(spinUntil([] { return shownDiagnostic("The run was halted at ") != nullptr; }));
    EXPECT_TRUE(shownDiagnostic("would need more than the 0.2 MB of memory that the results of a run may take"));
    EXPECT_TRUE(on.window.isVisible());
    EXPECT_EQ(model->networkHydraulic().junctions.size(), 200);
    const auto& timeline = model->simulationResultTimeline();
    ASSERT_TRUE(timeline.has_value());
    EXPECT_EQ(timeline->validity, 1);
    EXPECT_FALSE(timeline->results.isEmpty());

    on.manager()->setRunResultBudgetBytes(64 * 1024 * 1024);
    on.manager()->setRunDiskReserveBytes(std::numeric_limits<qint64>::max() / 2);
    pressRunButton(*on.parts.bar(), "Run Configured Simulations");
    ASSERT_TRUE(spinUntil([] {
        return shownDiagnostic("The run was halted at 0:00:00: the disk that holds its scratch files") != nullptr;
    }));
    EXPECT_TRUE(on.window.isVisible());
    EXPECT_EQ(model->networkHydraulic().junctions.size(), 200);
    on.window.close();
    QCoreApplication::processEvents();
}

// The engine warns at every step of a run of tens of thousands: the user who
// runs it is told of the negative pressures of hour 6 in one diagnostic, and
// the engine log keeps them although their lines are among those it leaves
// out.
TEST(MainWindowOnX, WarningsWrittenAtEveryStepAreToldOnce)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MainWindowOnX.WarningsWrittenAtEveryStep*");
        return;
    }
    WindowOnX on(tanksOnALimitInp());
    ASSERT_TRUE(on.import(7));
    pressRunButton(*on.parts.bar(), "Run Configured Simulations");
    const QString told =
        "WARNING: Negative pressures at 6:00:00 hrs. [at 3600 time steps, from 6:00:00 to 6:59:59 hrs]";
    ASSERT_TRUE(spinUntil([&] { return shownDiagnostic(told) != nullptr; }));

    const auto& timeline = on.parts.model()->simulationResultTimeline();
    ASSERT_TRUE(timeline.has_value());
    EXPECT_GT(timeline->results.size(), 40000);
    ASSERT_EQ(on.parts.model()->networkHydraulic().junctions.at(6).id, "N");
    qint64 negativeSteps = 0;
    for (const HydraulicSimulationResult& result : timeline->results) {
        const bool hour6 = result.timeS >= 6 * 3600 && result.timeS < 7 * 3600;
        const double pressure = result.junctions.at(6).pressureM;
        ASSERT_NEAR(pressure, tanksOnALimitPressureAtN(hour6 ? 20 : 1), 0.01) << result.timeS;
        negativeSteps += pressure < 0;
    }
    EXPECT_EQ(negativeSteps, 3600) << "one-second steps through hour 6";
    // Each valve's warning and the negative pressures; the bare code the
    // engine returned beside them says nothing more.
    EXPECT_EQ(shownDiagnostic(told)->listWidget()->count(), 3);
    EXPECT_EQ(shownDiagnostic("EPANET hydraulic analysis returned a diagnostic"), nullptr);

    QStringList log;
    for (const QTextBrowser* browser : openWindow<QDialog>("Simulation Results")->findChildren<QTextBrowser*>())
        if (!browser->placeholderText().isEmpty())
            log = browser->toPlainText().split('\n');
    const qsizetype leftOut =
        log.indexOf(QRegularExpression(R"(\[\d+ lines of the engine's report are left out .*)"));
    ASSERT_GE(leftOut, 0);
    EXPECT_EQ(log.value(leftOut + 1), "[The warnings and errors among them:]");
    EXPECT_TRUE(log.mid(leftOut + 2, 3).contains(told)) << log.mid(leftOut, 5).join("\n").toStdString();
    on.window.close();
    QCoreApplication::processEvents();
}

// The rectangle of a widget in the window's own coordinates.
QRect inWindow(const QWidget& widget)
{
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

// In the status bar of the default window during a run, the progress text is
// whole, and every other part of the bar whole and in sight, but the build
// label, which gives way.
void expectWholeProgressText(QMainWindow& window, const QProgressBar& progress)
{
    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1222, 700)) << "the window at its default size";
    const QRect text = progressTextRect(progress);
    EXPECT_GE(text.width(), progress.fontMetrics().horizontalAdvance(progress.text())) << progress.text().toStdString();
    EXPECT_TRUE(progress.rect().contains(text));
    EXPECT_TRUE(shot.rect().contains(inWindow(progress)));
    for (QWidget* part : window.statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!part->isVisible())
            continue;
        EXPECT_TRUE(shot.rect().contains(inWindow(*part))) << part->metaObject()->className();
        auto* label = qobject_cast<QLabel*>(part);
        if (label && label->text() == "[ZARVO Controller Standalone Build]")
            EXPECT_GE(label->width(), label->minimumSizeHint().width());
        else
            EXPECT_GE(part->width(), part->sizeHint().width()) << part->metaObject()->className();
    }
}

// A tab of a window, clicked as a user brings it forward.
QWidget* clickTab(QTabWidget* tabs, const QString& title)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != title)
            continue;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        return spinUntil([&] { return tabs->currentIndex() == i; }) ? tabs->widget(i) : nullptr;
    }
    return nullptr;
}

// KY4 asks for a full status report, whose trials of each balance name the
// link of the largest head error. Opened from the bar's examples and run,
// it has no error to show, and its log keeps those status lines.
TEST(MainWindowOnX, Ky4RunsWithoutAnErrorAndItsLogKeepsTheStatusLines)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MainWindowOnX.Ky4RunsWithoutAnError*");
        return;
    }
    ProgramStart start;
    MainWindow window(nullptr, recordedMapServices());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const MainWindowParts parts {window};
    ASSERT_TRUE(pickInCombo(parts.comboStartingWith("Select project"), "Examples"));
    ASSERT_TRUE(pickInCombo(parts.comboStartingWith("Select revision"), "KY4"));
    ASSERT_TRUE(spinUntil([&] { return parts.model()->networkHydraulic().junctions.size() == 959; }));
    takeMessageBoxes();

    pressRunButton(*parts.bar(), "Run Configured Simulations");
    const auto& timeline = parts.model()->simulationResultTimeline();
    ASSERT_TRUE(spinUntil([&] { return timeline.has_value() && !timeline->results.isEmpty(); }));
    QTest::mouseClick(buttonWithTooltip(*parts.bar(), "Show simulation statistics"), Qt::LeftButton);
    QDialog* results = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (results = openWindow<QDialog>("Simulation Results")) != nullptr; }));

    QStringList summary;
    for (const QLabel* label : results->findChildren<QLabel*>())
        summary.append(QTextDocumentFragment::fromHtml(label->text()).toPlainText().simplified());
    EXPECT_TRUE(summary.contains(QString::fromUtf8("Result validity: Valid \u00b7 Errors: 0 \u00b7 Warnings: 0")))
        << summary.join('\n').toStdString();
    const auto* list = results->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("No issues \u00b7 Simulation completed successfully"));

    auto* log = qobject_cast<QTextBrowser*>(clickTab(results->findChild<QTabWidget*>(), "EPANET Log"));
    ASSERT_NE(log, nullptr);
    const QStringList lines = log->toPlainText().split('\n');
    EXPECT_TRUE(lines.contains("                      maximum  head error  = 0.0000 for Link P-571"));
    EXPECT_GT(lines.filter(QRegularExpression(R"(^ +Trial +\d+: relative flow change = )")).size(), 49);
    window.close();
    QCoreApplication::processEvents();
}

// A long run of thousands of 1 s stops: the progress in the status bar
// moves while it runs, as the share of the 48 h that the hydraulics, the
// first of its two passes, have reached, its text whole in the default
// window; a second press of the run button stops it.
TEST(MainWindowOnX, ALongRunShowsItsProgressWholeInTheDefaultWindowAndStopsWhenAsked)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MainWindowOnX.ALongRunShowsItsProgress*");
        return;
    }
    WindowOnX on(budgetChainInp("48:00", "0:00:01"));
    ASSERT_TRUE(on.import(200));
    on.manager()->setRunResultBudgetBytes(1024 * 1024);
    auto* progress = on.window.findChild<QProgressBar*>("simulationProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());

    pressRunButton(*on.parts.bar(), "Run Configured Simulations");
    ASSERT_TRUE(spinUntil([&] { return progress->isVisible() && progress->value() > 0; }));
    const int first = progress->value();
    ASSERT_TRUE(spinUntil([&] { return progress->value() > first; }));
    const QRegularExpressionMatch shown =
        QRegularExpression(R"(^Hydraulics (\d+):(\d\d):(\d\d) · (\d+\.\d) % · pass 1 of 2$)").match(progress->format());
    ASSERT_TRUE(shown.hasMatch()) << progress->format().toStdString();
    const qint64 reachedS =
        shown.captured(1).toLongLong() * 3600 + shown.captured(2).toLongLong() * 60 + shown.captured(3).toLongLong();
    EXPECT_EQ(progress->value(), int(reachedS * 1000 / (48 * 3600)));
    EXPECT_EQ(shown.captured(4), QString::number(progress->value() / 10.0, 'f', 1));
    expectWholeProgressText(on.window, *progress);
    pressRunButton(*on.parts.bar(), "Stop Simulation");
    ASSERT_TRUE(spinUntil([&] { return !progress->isVisible(); }));
    EXPECT_LT(progress->value(), 1000);
    bool cancelled = false;
    for (QPushButton* button : on.parts.bar()->findChildren<QPushButton*>())
        cancelled = cancelled || button->toolTip().endsWith("Last run: Cancelled");
    EXPECT_TRUE(cancelled);
    on.window.close();
    QCoreApplication::processEvents();
}

// The window manager's close during a long run (DMAs.inp cut to 6 h) stops
// the run, and the program leaves none of its files in the temporary folder
// when it ends.
TEST(MainWindowOnX, ClosingTheWindowDuringARunLeavesNoFileBehind)
{
    if (QGuiApplication::platformName() != "xcb") {
        const zarvo::test::TemporaryDirectory temporary;
        // Qt makes its runtime folder under TMPDIR when none is named.
        const zarvo::test::TemporaryDirectory runtime;
        QProcessEnvironment environment;
        environment.insert("TMPDIR", QString::fromStdString(temporary.path().string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        runOnPrivateXServer("MainWindowOnX.ClosingTheWindowDuringARun*", environment, 300000);
        EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
        return;
    }
    // As the program's entry point makes it, before the window.
    std::optional<ProcessScratchFolder> scratch(std::in_place);
    ASSERT_FALSE(scratch->path().empty());
    std::string dmas = zarvo::test::readTextFile(zarvo::test::networkFile("DMAs.inp"));
    const std::size_t week = dmas.find("168:00");
    ASSERT_NE(week, std::string::npos);
    dmas.replace(week, 6, "6:00");
    auto on = std::make_unique<WindowOnX>(dmas);
    ASSERT_TRUE(on->import(11063));

    pressRunButton(*on->parts.bar(), "Run Configured Simulations");
    constexpr std::uintmax_t kMiB = 1024 * 1024;
    ASSERT_TRUE(pollUntil([&] { return zarvo::test::fileBytesIn(scratch->path()) > 20 * kMiB; }, 180000));
    auto* progress = on->window.findChild<QProgressBar*>("simulationProgress");
    ASSERT_TRUE(progress && progress->isVisible()) << "the run ended before the close";
    ASSERT_TRUE(zarvo::test::sendWindowManagerClose(qgetenv("DISPLAY").toStdString(),
                                                    std::uint32_t(on->window.winId())));
    QTimer failing; // bounds a close that never comes
    failing.setSingleShot(true);
    QObject::connect(&failing, &QTimer::timeout, qApp, &QCoreApplication::quit);
    failing.start(60000);
    QApplication::exec();
    EXPECT_TRUE(failing.isActive()) << "the close did not end the event loop";
    EXPECT_FALSE(on->window.isVisible());
    on.reset();
    scratch.reset();
}

} // namespace
