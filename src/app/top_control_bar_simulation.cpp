/*
 * Builds the simulation controls of the top bar and keeps their icons, tooltips and enabled states
 * in step with the run and its results. The current index of resultCombo is the time point shown
 * and resultCount the number of time points; navigation and playback work from these two. The step
 * buttons and the playback timer do not move the combo: they emit
 * signalSimulationResultIndexSelected, and the position moves when setCurrentSimulationResultIndex
 * is called in answer. That setter blocks the combo's signals, so an answer never raises a new
 * request.
 */
#include "app/top_control_bar.h"

#include "app/top_control_bar_widgets.h"
#include "config/gui_shortcut_edit_menu.h"
#include "config/gui_shortcut_registry.h"
#include "model/hydraulic_simulation_result.h"
#include "ui/field_wheel_guard.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString runTooltip = QStringLiteral("Run Configured Simulations<br>");
const QString startIcon = QStringLiteral(":/icon/simulation_start.png");
const QString stopIcon = QStringLiteral(":/icon/simulation_stop.png");
const QString errorIcon = QStringLiteral(":/icon/simulation_error.png");
const QString statisticsTooltip = QStringLiteral("Show simulation statistics");

// The playback speeds offered, with the text shown for each.
const std::pair<const char*, double> playbackSpeeds[] = {
    {"\u00BC\u00D7", 0.25}, {"\u00BD\u00D7", 0.5}, {"1\u00D7", 1.0}, {"2\u00D7", 2.0},
    {"4\u00D7", 4.0}};
// An index into playbackSpeeds, not a speed: entry 2 is 1×, which fits the 1000 ms the timer is
// created with. Reordering the table means changing this too.
constexpr int initialPlaybackSpeed = 2;

QString simulationShortcutTooltip()
{
    return shortcutTooltipToken(GuiShortcutId::SimulationRun) + QStringLiteral("<br>")
           + shortcutTooltipToken(GuiShortcutId::SimulationRunAlternate);
}

// While a shortcut editor captures keys, typing the run keys must not run.
QKeySequence runKeySequence(GuiShortcutId id)
{
    // An action given an empty sequence has no shortcut, so the keys reach the editor instead.
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    return registry->shortcutCaptureActive() ? QKeySequence() : registry->keySequence(id);
}

QString plural(int count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

struct RunOutcome {
    QString icon;
    QString text;
};

// The first rule that fits decides, so the order ranks the outcomes: a failed status beats all
// diagnostics, errors beat a non-zero validity, and that beats warnings. An ok timeline with 1
// error and 3 warnings reads "Completed with 1 error"; the warnings are not mentioned.
RunOutcome runOutcome(const HydraulicSimulationResultTimeline& timeline)
{
    const auto counted = [&timeline](auto predicate) {
        return static_cast<int>(std::count_if(timeline.diagnostics.begin(),
                                              timeline.diagnostics.end(), predicate));
    };
    // Fatal diagnostics are counted together with plain errors.
    const int errors = counted([](const HydraulicSimulationDiagnostic& d) {
        return d.severity == HydraulicSimulationDiagnosticSeverity::Error
               || d.severity == HydraulicSimulationDiagnosticSeverity::Fatal;
    });
    const int warnings = counted([](const HydraulicSimulationDiagnostic& d) {
        return d.severity == HydraulicSimulationDiagnosticSeverity::Warning;
    });
    if (!timeline.status.ok)
        return {errorIcon, QStringLiteral("Failed")};
    if (errors > 0)
        return {errorIcon, QStringLiteral("Completed with %1 error%2").arg(errors).arg(plural(errors))};
    if (timeline.validity != 0)
        return {errorIcon, QStringLiteral("Invalid result")};
    if (warnings > 0)
        return {QStringLiteral(":/icon/simulation_warning.png"),
                QStringLiteral("Successful with %1 warning%2").arg(warnings).arg(plural(warnings))};
    return {QStringLiteral(":/icon/simulation_success.png"), QStringLiteral("Successful")};
}

// Whole hours, not wrapped at a day, and minutes; seconds are dropped.
QString timePointText(qint64 seconds)
{
    // 93780 seconds give 26 hours and 3 minutes, shown as "26:03". The width of 2 is a minimum, so
    // 360000 seconds show as "100:00".
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'));
}

QToolButton* createIconButton(QWidget* parent, const QIcon& icon, const QString& tooltip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolTip(tooltip);
    return button;
}

QToolButton* createMediaButton(QWidget* parent, QStyle::StandardPixmap icon, int width,
                               const QString& tooltip)
{
    QToolButton* button = createIconButton(parent, parent->style()->standardIcon(icon), tooltip);
    button->setFixedSize(width, 27);
    button->setIconSize(QSize(23, 23));
    return button;
}

// Serves for rows as well as columns, depending on the layout passed in. The layout must not
// belong to a widget yet, because the new panel takes it over.
QWidget* createColumn(QWidget* parent, QBoxLayout* layout)
{
    auto* panel = new QWidget(parent);
    panel->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

} // namespace

// The order matters. All widgets and the timer come first, since the state setters return early
// without them and the connections need them. The starting state is set before
// connectSimulationControls, so none of it reaches a handler.
void TopControlBar::addSimulationControls()
{
    addRunButton();
    QWidget* column = createStatisticsSettingsColumn();
    QWidget* timePoints = createTimePointPanel();
    QWidget* playback = createPlaybackPanel();
    playbackTimer = new QTimer(this);
    playbackTimer->setInterval(1000);

    setSimulationResultsAvailable(false);
    setEpanetLogAvailable(false);
    setSimulationPlaybackActive(false);
    resultCount = 0;
    {
        const QSignalBlocker blocker(resultCombo);
        resultCombo->clear();
    }
    updateSimulationNavigationState();
    connectSimulationControls();

    // The order of this list is the order on the bar from left to right. The cast gives the list a
    // single element type.
    for (QWidget* widget : {static_cast<QWidget*>(runButton), column, timePoints, playback})
        content->centreLayout->addWidget(widget);
}

void TopControlBar::addRunButton()
{
    runButton = new QPushButton(content);
    resetSimulationRunIcon();
    runButton->setFlat(true);
    runButton->setFixedSize(54, 54);
    runButton->setIconSize(QSize(52, 52));
    runButton->setStyleSheet(QStringLiteral("padding: 0;"));
    runButton->setToolTip(runTooltip + simulationShortcutTooltip());

    QList<std::pair<GuiShortcutId, QAction*>> actions;
    // Both actions click the button instead of starting a run themselves, so keys and mouse take
    // the same path, and a disabled button ignores the keys too.
    for (GuiShortcutId id : {GuiShortcutId::SimulationRunAlternate, GuiShortcutId::SimulationRun}) {
        auto* action = new QAction(runButton);
        action->setShortcut(runKeySequence(id));
        connect(action, &QAction::triggered, runButton, &QPushButton::click);
        runButton->addAction(action);
        actions.append({id, action});
    }
    installShortcutEditContextMenu(runButton, GuiShortcutId::SimulationRun);

    GuiShortcutRegistry* registry = guiShortcutRegistry();
    // The list is captured by value, but it holds pointers: the actions belong to runButton and
    // are the very ones the button uses.
    connect(registry, &GuiShortcutRegistry::shortcutChanged, this, [this, actions](GuiShortcutId id) {
        for (const auto& [actionId, action] : actions) {
            if (actionId != id)
                continue;
            action->setShortcut(runKeySequence(id));
            runButton->setToolTip(runTooltip + simulationShortcutTooltip());
        }
    });
    // Runs when a capture begins and when it ends: runKeySequence gives empty sequences in the
    // first case and the configured keys in the second.
    connect(registry, &GuiShortcutRegistry::shortcutCaptureActiveChanged, this, [actions] {
        for (const auto& [id, action] : actions)
            action->setShortcut(runKeySequence(id));
    });
}

QWidget* TopControlBar::createStatisticsSettingsColumn()
{
    QWidget* column = createColumn(content, new QVBoxLayout);
    // The tooltip is left empty here because updateSimulationStatisticsAvailability writes it,
    // together with the enabled state.
    statisticsButton = createIconButton(column, QIcon(QStringLiteral(":/icon/dashboard.png")), {});
    configureStackedToolbarIconButton(statisticsButton);
    simulationSettingsButton = createIconButton(
        column, QIcon(QStringLiteral(":/icon/settings.png")), QStringLiteral("Simulation settings"));
    configureStackedToolbarIconButton(simulationSettingsButton);
    column->layout()->addWidget(statisticsButton);
    column->layout()->addWidget(simulationSettingsButton);
    return column;
}

QWidget* TopControlBar::createTimePointPanel()
{
    QWidget* panel = createColumn(content, new QVBoxLayout);
    // The sizes add up: the combo takes the upper 27 px, the row of buttons the lower 27, and two
    // buttons of 52 px fill the width of 104. Change one and the others must follow.
    panel->setFixedSize(104, 54);
    resultCombo = new QComboBox(panel);
    // Which result the views show is kept nowhere: the wheel may step it.
    keepWheelWithoutFocus(resultCombo);
    resultCombo->setFixedSize(104, 27);
    resultCombo->setToolTip(QStringLiteral("Select simulation time point"));
    QWidget* row = createColumn(panel, new QHBoxLayout);
    row->setFixedSize(104, 27);
    previousResultButton = createMediaButton(row, QStyle::SP_MediaSkipBackward, 52,
                                             QStringLiteral("Previous simulation time point"));
    nextResultButton = createMediaButton(row, QStyle::SP_MediaSkipForward, 52,
                                         QStringLiteral("Next simulation time point"));
    row->layout()->addWidget(previousResultButton);
    row->layout()->addWidget(nextResultButton);
    panel->layout()->addWidget(resultCombo);
    panel->layout()->addWidget(row);
    return panel;
}

QWidget* TopControlBar::createPlaybackPanel()
{
    QWidget* panel = createColumn(content, new QVBoxLayout);
    panel->setFixedSize(54, 54);
    playPauseButton = createMediaButton(panel, QStyle::SP_MediaPlay, 54,
                                        QStringLiteral("Play simulation timeline"));
    playbackSpeedCombo = new QComboBox(panel);
    // Nor is the playback speed.
    keepWheelWithoutFocus(playbackSpeedCombo);
    playbackSpeedCombo->setFixedSize(54, 27);
    playbackSpeedCombo->setToolTip(QStringLiteral("Simulation playback speed"));
    // The factor travels as item data, and applyPlaybackSpeed reads it back from there; the text
    // is only for display.
    for (const auto& [text, speed] : playbackSpeeds)
        playbackSpeedCombo->addItem(QString::fromUtf8(text), speed);
    // The combo is not connected yet, so this does not call applyPlaybackSpeed; the timer gets its
    // matching interval in addSimulationControls.
    playbackSpeedCombo->setCurrentIndex(initialPlaybackSpeed);
    panel->layout()->addWidget(playPauseButton);
    panel->layout()->addWidget(playbackSpeedCombo);
    return panel;
}

// Must run once, after all controls exist. A second call would double the connections, and one
// click would then step two time points.
void TopControlBar::connectSimulationControls()
{
    connect(runButton, &QPushButton::clicked, this, &TopControlBar::signalSimulationStart);
    connect(statisticsButton, &QToolButton::clicked, this,
            &TopControlBar::signalShowSimulationStatistics);
    connect(simulationSettingsButton, &QToolButton::clicked, this,
            &TopControlBar::showSimulationSettings);
    // This file changes the combo's items and index under a signal blocker, so what arrives here
    // is a choice made by the user.
    connect(resultCombo, &QComboBox::currentIndexChanged, this,
            &TopControlBar::requestSimulationResultIndex);
    connect(previousResultButton, &QToolButton::clicked, this, [this] { stepSimulationResult(-1); });
    connect(nextResultButton, &QToolButton::clicked, this, [this] { stepSimulationResult(1); });
    connect(playPauseButton, &QToolButton::clicked, this, &TopControlBar::togglePlayback);
    connect(playbackSpeedCombo, &QComboBox::currentIndexChanged, this,
            &TopControlBar::applyPlaybackSpeed);
    connect(playbackTimer, &QTimer::timeout, this, &TopControlBar::advancePlayback);
}

// Does nothing before the button exists, so a state reported that early is dropped and not kept
// for later.
void TopControlBar::setRunButtonState(const QString& icon, const QString& tooltip)
{
    if (!runButton)
        return;
    runButton->setIcon(QIcon(icon));
    runButton->setToolTip(tooltip);
}

// Only the icon goes back to the start picture; the tooltip, with any "Last run" text, stays as it
// is.
void TopControlBar::resetSimulationRunIcon()
{
    if (runButton)
        runButton->setIcon(QIcon(startIcon));
}

// Only the look changes: a click during a run emits the same signalSimulationStart as a click
// while idle, so its receiver has to tell the two apart.
void TopControlBar::setSimulationRunRunningIcon()
{
    setRunButtonState(stopIcon, QStringLiteral("Stop Simulation<br>Simulation running...<br>")
                                    + simulationShortcutTooltip());
}

void TopControlBar::setSimulationRunStoppingIcon()
{
    setRunButtonState(stopIcon, QStringLiteral("Stopping Simulation...<br>The current EPANET "
                                               "solver step will finish before cancellation."));
}

void TopControlBar::setSimulationRunCancelledIcon()
{
    setRunButtonState(startIcon, runTooltip + simulationShortcutTooltip()
                                     + QStringLiteral("<br><br>Last run: Cancelled"));
}

// The start hint and the shortcuts stay in the tooltip, and the outcome is added below them, for
// example "Last run: Successful with 2 warnings".
void TopControlBar::setSimulationRunResultIcon(const HydraulicSimulationResultTimeline& timeline)
{
    const RunOutcome outcome = runOutcome(timeline);
    setRunButtonState(outcome.icon, runTooltip + simulationShortcutTooltip()
                                        + QStringLiteral("<br><br>Last run: ") + outcome.text);
}

void TopControlBar::setSimulationResultsAvailable(bool available)
{
    resultsAvailable = available;
    updateSimulationStatisticsAvailability();
}

void TopControlBar::setEpanetLogAvailable(bool available)
{
    epanetLogAvailable = available;
    updateSimulationStatisticsAvailability();
}

// Either results or a log is enough to enable the button. Both flags are stored before this runs,
// so it does not matter which of the two setters is called first.
void TopControlBar::updateSimulationStatisticsAvailability()
{
    if (!statisticsButton)
        return;
    const bool enabled = resultsAvailable || epanetLogAvailable;
    statisticsButton->setEnabled(enabled);
    statisticsButton->setToolTip(
        enabled ? statisticsTooltip
                : statisticsTooltip + QStringLiteral("<br>You need to run a simulation first"));
}

// Replaces all time points and selects the first one. Playback is stopped first, or the timer
// would go on stepping through the new list. The combo is blocked throughout, so no index is
// requested from here: a caller that wants the views to show the first result must see to that
// itself.
void TopControlBar::setSimulationResultTimeline(const HydraulicSimulationResultTimeline& timeline)
{
    if (!resultCombo)
        return;
    setSimulationPlaybackActive(false);
    const QSignalBlocker blocker(resultCombo);
    resultCombo->clear();
    resultCount = static_cast<int>(timeline.results.size());
    for (const HydraulicSimulationResult& result : timeline.results) {
        resultCombo->addItem(timePointText(result.timeS));
        // The label counts from the start of the simulation; the tooltip gives the clock time when
        // the timeline has a valid stamp. With a stamp of 08:00:00 UTC, a result at 5400 seconds
        // is labelled "01:30" and its tooltip ends in "09:30:00 UTC".
        if (timeline.timeStamp.isValid()) {
            const QDateTime at = timeline.timeStamp.addSecs(result.timeS);
            resultCombo->setItemData(
                resultCombo->count() - 1,
                at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")), Qt::ToolTipRole);
        }
    }
    // An empty timeline selects nothing, which turns off the navigation buttons in the update
    // below.
    resultCombo->setCurrentIndex(resultCount >= 1 ? 0 : -1);
    updateSimulationNavigationState();
}

void TopControlBar::clearSimulationResultTimeline()
{
    setSimulationPlaybackActive(false);
    // Reset even when there is no combo, because navigation and playback go by this count.
    resultCount = 0;
    if (resultCombo) {
        const QSignalBlocker blocker(resultCombo);
        resultCombo->clear();
    }
    updateSimulationNavigationState();
}

// Shows a position decided elsewhere and emits nothing. An index outside the results clears the
// selection instead of being moved to the nearest valid one.
void TopControlBar::setCurrentSimulationResultIndex(int index)
{
    if (!resultCombo)
        return;
    const bool valid = index >= 0 && index < resultCount;
    if (resultCombo->currentIndex() != (valid ? index : -1)) {
        const QSignalBlocker blocker(resultCombo);
        resultCombo->setCurrentIndex(valid ? index : -1);
    }
    // Reaching the last time point ends playback at once, without waiting for another tick: with 5
    // results, index 4 stops the timer and index 3 lets it run.
    if (valid && playbackTimer && playbackTimer->isActive() && index >= resultCount - 1)
        setSimulationPlaybackActive(false);
    updateSimulationNavigationState();
}

// The gate for user requests. It drops the -1 of an empty selection and steps past either end, so
// receivers get only indexes that exist.
void TopControlBar::requestSimulationResultIndex(int index)
{
    if (index >= 0 && index < resultCount)
        emit signalSimulationResultIndexSelected(index);
}

// Has to follow each change of resultCount or of the combo's index. With 5 results at index 0,
// "next" is on and "previous" off. A single result leaves only the combo enabled, and with no
// selection both step buttons are off.
void TopControlBar::updateSimulationNavigationState()
{
    const int n = resultCount;
    const int i = resultCombo ? resultCombo->currentIndex() : -1;
    const std::pair<QWidget*, bool> states[] = {
        {resultCombo, n >= 1},
        {previousResultButton, n >= 1 && i > 0},
        {nextResultButton, n >= 1 && i >= 0 && i < n - 1},
        {playPauseButton, n > 1},
        {playbackSpeedCombo, n > 1},
    };
    for (const auto& [widget, enabled] : states)
        if (widget)
            widget->setEnabled(enabled);
}

// Needs no range check of its own: a step back from index 0 asks for -1, which
// requestSimulationResultIndex drops.
void TopControlBar::stepSimulationResult(int step)
{
    if (resultCombo)
        requestSimulationResultIndex(resultCombo->currentIndex() + step);
}

// A wish, not a command: with fewer than two results the timer is stopped even when active is
// true. The button therefore takes its icon and tooltip from the timer and not from the argument.
void TopControlBar::setSimulationPlaybackActive(bool active)
{
    if (!playbackTimer || !playPauseButton)
        return;
    if (active && resultCount > 1)
        playbackTimer->start();
    else
        playbackTimer->stop();
    const bool playing = playbackTimer->isActive();
    playPauseButton->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPauseButton->setToolTip(playing ? QStringLiteral("Pause simulation timeline")
                                        : QStringLiteral("Play simulation timeline"));
}

void TopControlBar::togglePlayback()
{
    if (playbackTimer && playbackTimer->isActive()) {
        setSimulationPlaybackActive(false);
        return;
    }
    if (resultCount <= 1)
        return;
    // Play at the end starts over. The request for index 0 goes out before the timer starts, so
    // the position can be back at the beginning by the first tick; a tick that still found the
    // last index would end playback.
    if (resultCombo && resultCombo->currentIndex() >= resultCount - 1)
        emit signalSimulationResultIndexSelected(0);
    setSimulationPlaybackActive(true);
}

// Runs on each tick and keeps no position of its own. It asks for the index after the combo's
// current one, so playback moves on only if the receiver answers with
// setCurrentSimulationResultIndex. At the last time point, or with nothing selected, it stops the
// timer.
void TopControlBar::advancePlayback()
{
    const int i = resultCombo ? resultCombo->currentIndex() : -1;
    if (i >= 0 && i < resultCount - 1)
        emit signalSimulationResultIndexSelected(i + 1);
    else
        setSimulationPlaybackActive(false);
}

void TopControlBar::applyPlaybackSpeed()
{
    if (!playbackSpeedCombo || !playbackTimer)
        return;
    const double speed = playbackSpeedCombo->currentData().toDouble();
    // One time point per second at 1×: 0.25× gives 4000 ms and 4× gives 250 ms. Adding 0.5 rounds
    // to the nearest millisecond. The floor of 0.01 prevents a division by zero when no speed is
    // selected, since missing data converts to 0.
    const int interval = static_cast<int>(1000.0 / std::max(speed, 0.01) + 0.5);
    playbackTimer->setInterval(std::max(interval, 1));
}
