/*
 * Checks the playback, run and statistics controls of a top control bar without a simulation
 * behind it. Made-up timelines go in, and the bar answers a step, a choice or a playback tick with
 * an index request; the selector waits until an index is set in return. Some tests leave those
 * requests unanswered, another connects them straight back to the bar to play the model's part.
 * Timer ticks are fired by hand, so playback is tested without waiting for the interval. The run
 * tests set each state directly and read the icon, the tooltip and the start signal.
 */
#include "top_control_bar_test_support.h"

#include "config/gui_shortcut_registry.h"
#include "model/hydraulic_simulation_result.h"
#include "qstring_printer.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The fixture finds the run button by this exact text, so it has to match the bar as built with
// the default shortcuts, one line for each; the outcome tests append to it.
const QString defaultRunTooltip = "Run Configured Simulations<br>[Ctrl]+[R]<br>[Shift]+[Enter]";

// Only the seconds, the stamp and a validity of 0, which counts as valid, are filled in. The
// status keeps its default, on which the run button test relies for a successful run. Without a
// stamp the QDateTime is null and the points get no tooltips.
HydraulicSimulationResultTimeline timelineAt(const QList<qint64>& seconds,
                                             const QDateTime& stamp = {})
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    timeline.timeStamp = stamp;
    for (qint64 s : seconds) {
        HydraulicSimulationResult result;
        result.timeS = s;
        timeline.results.append(result);
    }
    return timeline;
}

// Points start at zero, so 3 gives 0, 3600 and 7200 seconds and the last hour is one less than the
// count. The LL keeps the product in 64 bits.
HydraulicSimulationResultTimeline hourlyTimeline(int points)
{
    QList<qint64> seconds;
    for (int i = 0; i < points; ++i)
        seconds.append(3600LL * i);
    return timelineAt(seconds);
}

class TopControlBarSimulationTest : public TopControlBarFixture, public ::testing::Test {
protected:
    QIcon standardIcon(QStyle::StandardPixmap icon) const { return bar->style()->standardIcon(icon); }

    // The model's side: every requested time point becomes current at once.
    void answerRequests()
    {
        // Sender and receiver are the same object, so the call is direct: the index is set before
        // the emitting tick or click returns, and a test can read the selector on its next line.
        QObject::connect(bar, &TopControlBar::signalSimulationResultIndexSelected, bar,
                         &TopControlBar::setCurrentSimulationResultIndex);
    }

    // Invokes the timeout signal by name, which runs the connected slots at once. It would do so
    // on a stopped timer as well, so a tick proves nothing about playback being on; the tests
    // check isActive for that.
    void tick() { QMetaObject::invokeMethod(timer, "timeout"); }

    QSignalSpy requests{bar, &TopControlBar::signalSimulationResultIndexSelected};
    // Found once, while the bar is fresh: the play and run tooltips change later and would no
    // longer match.
    QComboBox* timePoints = comboWithTooltip(*bar, "Select simulation time point");
    QComboBox* speed = comboWithTooltip(*bar, "Simulation playback speed");
    QToolButton* previous = buttonWithTooltip<QToolButton>(*bar, "Previous simulation time point");
    QToolButton* next = buttonWithTooltip<QToolButton>(*bar, "Next simulation time point");
    QToolButton* play = buttonWithTooltip<QToolButton>(*bar, "Play simulation timeline");
    QPushButton* run = buttonWithTooltip<QPushButton>(*bar, defaultRunTooltip);
    // Direct children only, so that a timer inside a nested widget is not taken for the playback
    // timer.
    QTimer* timer = bar->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
};

} // namespace

TEST_F(TopControlBarSimulationTest, StartsIdleWithNothingToStepThrough)
{
    for (QObject* control : std::initializer_list<QObject*>{timePoints, speed, previous, next, play, run, timer})
        ASSERT_NE(control, nullptr);
    EXPECT_TRUE(showsIcon(run->icon(), QIcon(":/icon/simulation_start.png")));
    EXPECT_EQ(timePoints->count(), 0);
    for (QWidget* control : {static_cast<QWidget*>(timePoints), static_cast<QWidget*>(previous),
                             static_cast<QWidget*>(next), static_cast<QWidget*>(play),
                             static_cast<QWidget*>(speed)})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(speed->currentText(), "1\u00D7");
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(TopControlBarSimulationTest, TimePointsShowHoursAndMinutesWithoutWrappingAtADay)
{
    // 168 hours and 5 minutes; the 59 seconds added below are cut off, not rounded, so the label
    // is 168:05.
    const qint64 week = 168 * 3600 + 5 * 60;
    bar->setSimulationResultTimeline(timelineAt({0, 5400, 90000, week + 59}));
    EXPECT_EQ(itemTexts(*timePoints), QStringList({"00:00", "01:30", "25:00", "168:05"}));
    EXPECT_EQ(timePoints->currentIndex(), 0);
    EXPECT_TRUE(timePoints->itemData(1, Qt::ToolTipRole).isNull()) << "no stamp, no tooltip";

    bar->setSimulationResultTimeline(hourlyTimeline(8 * 24 + 1));
    EXPECT_EQ(timePoints->itemText(timePoints->count() - 1), "192:00");
    EXPECT_TRUE(requests.isEmpty()) << "the model chooses its own point for a new timeline";
}

TEST_F(TopControlBarSimulationTest, TimePointTooltipsGiveTheStampedTimeInUtc)
{
    // 10:00 one hour east of UTC is 09:00 UTC, so the points 3600 and 7200 seconds on read 10:00
    // and 11:00.
    const QDateTime stamp(QDate(2024, 3, 1), QTime(10, 0), QTimeZone(3600));
    bar->setSimulationResultTimeline(timelineAt({0, 3600, 7200}, stamp));
    EXPECT_EQ(timePoints->itemData(1, Qt::ToolTipRole).toString(), "2024-03-01 10:00:00 UTC");
    EXPECT_EQ(timePoints->itemData(2, Qt::ToolTipRole).toString(), "2024-03-01 11:00:00 UTC");
}

TEST_F(TopControlBarSimulationTest, StepsAreRequestedAndOnlyTheModelsAnswerMovesTheSelector)
{
    bar->setSimulationResultTimeline(hourlyTimeline(3));
    EXPECT_FALSE(previous->isEnabled());
    previous->click();
    EXPECT_TRUE(requests.isEmpty()) << "nothing before the first point";
    next->click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.takeFirst().at(0).toInt(), 1);
    EXPECT_EQ(timePoints->currentIndex(), 0) << "waits for the model";

    bar->setCurrentSimulationResultIndex(2);
    EXPECT_EQ(timePoints->currentIndex(), 2);
    EXPECT_TRUE(requests.isEmpty()) << "the model's answer is not requested again";
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    next->click();
    EXPECT_TRUE(requests.isEmpty()) << "nothing after the last point";

    // Setting the box directly stands for a choice by the user and is requested, unlike the same
    // move made through setCurrentSimulationResultIndex.
    timePoints->setCurrentIndex(1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.takeFirst().at(0).toInt(), 1);
    // With three points 0 to 2 are valid; one past either end is dropped without a signal.
    bar->requestSimulationResultIndex(3);
    bar->requestSimulationResultIndex(-1);
    EXPECT_TRUE(requests.isEmpty());

    bar->setCurrentSimulationResultIndex(7);
    EXPECT_EQ(timePoints->currentIndex(), -1) << "an unknown index clears the selection";
    bar->clearSimulationResultTimeline();
    EXPECT_EQ(timePoints->count(), 0);
    EXPECT_FALSE(timePoints->isEnabled());
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(TopControlBarSimulationTest, SpeedsSetThePlaybackInterval)
{
    // Milliseconds per time point, halved from each speed to the next; index 2 is the starting 1×
    // at 1000.
    const int intervals[] = {4000, 2000, 1000, 500, 250};
    ASSERT_EQ(speed->count(), 5);
    for (int i = 0; i < 5; ++i) {
        speed->setCurrentIndex(i);
        EXPECT_EQ(timer->interval(), intervals[i]) << speed->itemText(i).toStdString();
    }
}

TEST_F(TopControlBarSimulationTest, PlaybackRequestsEachNextPointAndStopsAtTheLast)
{
    answerRequests();
    bar->setSimulationResultTimeline(hourlyTimeline(3));
    play->click();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(play->toolTip(), "Pause simulation timeline");
    EXPECT_TRUE(showsIcon(play->icon(), standardIcon(QStyle::SP_MediaPause)));
    speed->setCurrentIndex(0);
    EXPECT_TRUE(timer->isActive()) << "a new speed keeps playing";
    EXPECT_EQ(timer->interval(), 4000);

    tick();
    EXPECT_EQ(timePoints->currentIndex(), 1);
    tick();
    EXPECT_EQ(timePoints->currentIndex(), 2);
    EXPECT_FALSE(timer->isActive()) << "showing the last point ends playback";
    EXPECT_EQ(play->toolTip(), "Play simulation timeline");
    EXPECT_TRUE(showsIcon(play->icon(), standardIcon(QStyle::SP_MediaPlay)));
    // Two ticks for three points: the stop comes with the answer showing index 2, so there is no
    // request for an index 3.
    QList<int> requested;
    for (const QList<QVariant>& request : requests)
        requested.append(request.at(0).toInt());
    EXPECT_EQ(requested, QList<int>({1, 2}));

    requests.clear();
    play->click();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().at(0).toInt(), 0) << "playing from the end starts over";
    EXPECT_TRUE(timer->isActive());
    play->click();
    EXPECT_FALSE(timer->isActive()) << "pause";
    EXPECT_EQ(timer->interval(), 4000) << "the speed survives";
}

// Nothing answers the requests here. The next index is worked out from the selector, not from the
// last request, so both ticks ask for 1 while it stays at 0.
TEST_F(TopControlBarSimulationTest, ATickWithoutTheModelsAnswerOnlyRequests)
{
    bar->setSimulationResultTimeline(hourlyTimeline(3));
    play->click();
    tick();
    tick();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).at(0).toInt(), 1) << "the selector has not moved";
    EXPECT_EQ(timePoints->currentIndex(), 0);
    bar->setSimulationResultTimeline(hourlyTimeline(4));
    EXPECT_FALSE(timer->isActive()) << "a new timeline stops playback";
}

TEST_F(TopControlBarSimulationTest, OneTimePointCannotBeSteppedOrPlayed)
{
    bar->setSimulationResultTimeline(timelineAt({0}));
    EXPECT_EQ(itemTexts(*timePoints), QStringList({"00:00"}));
    EXPECT_TRUE(timePoints->isEnabled());
    for (QWidget* control : {static_cast<QWidget*>(previous), static_cast<QWidget*>(next),
                             static_cast<QWidget*>(play), static_cast<QWidget*>(speed)})
        EXPECT_FALSE(control->isEnabled());
    // Playback asked for directly, past the disabled button, is refused as well.
    bar->setSimulationPlaybackActive(true);
    EXPECT_FALSE(timer->isActive());
}

namespace {

HydraulicSimulationDiagnostic diagnostic(HydraulicSimulationDiagnosticSeverity severity)
{
    HydraulicSimulationDiagnostic d;
    d.severity = severity;
    return d;
}

} // namespace

TEST_F(TopControlBarSimulationTest, AFinishedRunShowsItsOutcome)
{
    using Severity = HydraulicSimulationDiagnosticSeverity;
    struct Case {
        bool ok;
        int validity;
        QList<Severity> diagnostics;
        const char* icon;
        const char* outcome;
    };
    // A false ok gives Failed. A non-zero validity gives Invalid result even with a warning
    // present. Errors and fatals are counted together, so Error, Fatal and Warning make 2 errors
    // and the warning goes unmentioned. Warnings show only when no error is there, and Info
    // changes nothing.
    const Case cases[] = {
        {false, 0, {}, "simulation_error", "Failed"},
        {true, 0, {Severity::Error, Severity::Fatal, Severity::Warning}, "simulation_error",
         "Completed with 2 errors"},
        {true, 0, {Severity::Error}, "simulation_error", "Completed with 1 error"},
        {true, 1, {Severity::Warning}, "simulation_error", "Invalid result"},
        {true, 0, {Severity::Warning, Severity::Info}, "simulation_warning",
         "Successful with 1 warning"},
        {true, 0, {Severity::Warning, Severity::Warning}, "simulation_warning",
         "Successful with 2 warnings"},
        {true, 0, {Severity::Info}, "simulation_success", "Successful"},
    };
    for (const Case& c : cases) {
        HydraulicSimulationResultTimeline timeline = timelineAt({0});
        timeline.status.ok = c.ok;
        timeline.validity = c.validity;
        for (Severity severity : c.diagnostics)
            timeline.diagnostics.append(diagnostic(severity));
        // The same bar takes all cases in turn, so the exact comparison also shows that each
        // outcome replaces the line before it and is not appended.
        bar->setSimulationRunResultIcon(timeline);
        EXPECT_EQ(run->toolTip(), defaultRunTooltip + "<br><br>Last run: " + c.outcome) << c.outcome;
        EXPECT_TRUE(showsIcon(run->icon(), QIcon(QString(":/icon/%1.png").arg(c.icon)))) << c.outcome;
    }
}

TEST_F(TopControlBarSimulationTest, TheRunButtonFollowsTheRunAndAlwaysAsksToRunOrStop)
{
    QSignalSpy starts(bar, &TopControlBar::signalSimulationStart);
    bar->setSimulationRunRunningIcon();
    EXPECT_EQ(run->toolTip(), "Stop Simulation<br>Simulation running...<br>[Ctrl]+[R]<br>[Shift]+[Enter]");
    EXPECT_TRUE(showsIcon(run->icon(), QIcon(":/icon/simulation_stop.png")));
    // The bar emits the same signal whether a run is going or stopping, so the receiver has to
    // decide what it means; the two clicks give the 2 at the end.
    run->click();
    bar->setSimulationRunStoppingIcon();
    EXPECT_EQ(run->toolTip(), "Stopping Simulation...<br>The current EPANET solver step will "
                              "finish before cancellation.");
    run->click();
    bar->setSimulationRunCancelledIcon();
    EXPECT_EQ(run->toolTip(), defaultRunTooltip + "<br><br>Last run: Cancelled");
    EXPECT_TRUE(showsIcon(run->icon(), QIcon(":/icon/simulation_start.png")));
    // A finished run comes first, so that the reset has a success icon to take back and a last
    // line to keep.
    bar->setSimulationRunResultIcon(timelineAt({0}));
    bar->resetSimulationRunIcon();
    EXPECT_TRUE(showsIcon(run->icon(), QIcon(":/icon/simulation_start.png")));
    EXPECT_EQ(run->toolTip(), defaultRunTooltip + "<br><br>Last run: Successful")
        << "stale results keep the last run's line";
    EXPECT_EQ(starts.size(), 2);
}

TEST_F(TopControlBarSimulationTest, RunShortcutsStartNothingWhileAShortcutIsCaptured)
{
    QSignalSpy starts(bar, &TopControlBar::signalSimulationStart);
    window.show();
    // Window shortcuts fire only in an active window, so a key sent before activation would be
    // lost and the empty check below would pass for the wrong reason.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    GuiShortcutRegistry* registry = guiShortcutRegistry();

    registry->setShortcutCaptureActive(true);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_TRUE(starts.isEmpty());
    registry->setShortcutCaptureActive(false);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(starts.size(), 1);
    QTest::keyClick(&window, Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_EQ(starts.size(), 2);
}

TEST_F(TopControlBarSimulationTest, ChangingARunShortcutTakesEffectAtOnce)
{
    QSignalSpy starts(bar, &TopControlBar::signalSimulationStart);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    const RestoredShortcut restored{GuiShortcutId::SimulationRun};
    bar->setSimulationRunRunningIcon();

    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::SimulationRun, QKeySequence("Ctrl+J"), nullptr));
    EXPECT_EQ(run->toolTip(), "Run Configured Simulations<br>[Ctrl]+[J]<br>[Shift]+[Enter]");
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(starts.isEmpty()) << "the old key is free";
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(starts.size(), 1);

    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::SimulationRun, QKeySequence(), nullptr));
    EXPECT_EQ(run->toolTip(), "Run Configured Simulations<br><br>[Shift]+[Enter]")
        << "a disabled shortcut leaves its place empty";
    ASSERT_TRUE(registry->resetShortcut(GuiShortcutId::SimulationRun, nullptr));
    EXPECT_EQ(run->toolTip(), defaultRunTooltip);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(starts.size(), 2);
}

TEST_F(TopControlBarSimulationTest, StatisticsNeedResultsOrAnEngineLog)
{
    QToolButton* statistics = buttonWithTooltip<QToolButton>(
        *bar, "Show simulation statistics<br>You need to run a simulation first");
    ASSERT_NE(statistics, nullptr);
    EXPECT_FALSE(statistics->isEnabled());
    bar->setEpanetLogAvailable(true);
    EXPECT_TRUE(statistics->isEnabled());
    EXPECT_EQ(statistics->toolTip(), "Show simulation statistics");
    // The log is withdrawn before results are reported, so each of the two is seen to enable the
    // button alone.
    bar->setEpanetLogAvailable(false);
    bar->setSimulationResultsAvailable(true);
    EXPECT_TRUE(statistics->isEnabled());
    QSignalSpy shows(bar, &TopControlBar::signalShowSimulationStatistics);
    statistics->click();
    EXPECT_EQ(shows.size(), 1);
    bar->setSimulationResultsAvailable(false);
    EXPECT_FALSE(statistics->isEnabled());
}
