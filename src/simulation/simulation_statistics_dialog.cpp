/*
 * Shows a run's results in four tabs and keeps three of them in step with the model and the unit
 * profile. A timeline change goes through refresh(), which rebuilds the summary tree and the
 * timestep table and then selects the current row; a change of the current result only moves that
 * selection. Head and flow values stay stored in m and m³/h, and a unit change only rewrites or
 * repaints their text. The constructor has to build the widgets, columns and tabs before it binds
 * units and runs the first refresh. The log text is handed in from outside and no refresh touches
 * it.
 */
#include "simulation/simulation_statistics_dialog.h"

#include "config/numeric_text.h"
#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "simulation/simulation_diagnostics_widget.h"
#include "simulation/simulation_statistics_units.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using zarvo::units::NumericText::no_value_text;
using zarvo::units::UnitPresentationContext;

// These numbers must match the order of the header labels in setUpTimelineTable(), and
// column_count must stay one above the highest of them.
constexpr int column_elapsed = 0;
constexpr int column_iterations = 1;
constexpr int column_relative_error = 2;
constexpr int column_head_error = 3;
constexpr int column_flow_change = 4;
constexpr int column_deficient_nodes = 5;
constexpr int column_demand_reduction = 6;
constexpr int column_leakage_loss = 7;
constexpr int column_count = 8;

constexpr Qt::Alignment value_alignment = Qt::AlignRight | Qt::AlignVCenter;

UnitPresentationContext& presentationContext()
{
    return zarvo::units::UnitProfileManager::instance().context;
}

// Head or flow cells keep the canonical number; the text follows the
// active profile at paint time, so a unit change needs no rebuild.
class StatisticMeasurementDelegate : public QStyledItemDelegate {
public:
    StatisticMeasurementDelegate(bool headValues, QObject* parent)
        : QStyledItemDelegate(parent), headValues(headValues)
    {
    }

    // Called when a cell is painted or measured. The value is the double that
    // measurementTableItem() stored, and the view's locale is ignored in favour of the profile's
    // format.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return SimulationStatisticsUnits::format(presentationContext(), headValues,
                                                 value.toDouble());
    }

private:
    // True for a head column, false for a flow column; it selects the kind of unit used for the
    // text.
    bool headValues;
};

// Gives hh:mm:ss with a day count in front only from 24 hours on. For example, 93784 s is 1 day
// and 7384 s, shown as "1d 02:03:04", while 7384 s alone is "02:03:04".
QString formatElapsedTime(quint64 seconds)
{
    const quint64 days = seconds / 86400;
    const quint64 rest = seconds % 86400;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                             .arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'))
                             .arg(rest % 60, 2, 10, QLatin1Char('0'));
    if (days == 0)
        return time;
    return QStringLiteral("%1d %2").arg(days).arg(time);
}

// Raises a negative time to 0 before the cast; otherwise -1 would wrap round to a huge unsigned
// number and show as trillions of days.
quint64 elapsedSeconds(const HydraulicSimulationResult& result)
{
    return static_cast<quint64>(std::max<qint64>(result.timeS, 0));
}

// Unlike elapsedSeconds(), a negative time here means that there is no moment to name, so the cell
// gets the no-value text instead of 00:00:00.
QString statisticTime(qint64 timeS)
{
    return timeS < 0 ? no_value_text : formatElapsedTime(static_cast<quint64>(timeS));
}

// Picks a notation that keeps small and large values readable in a narrow column: 0.00005 becomes
// "5.0000e-05" and 1000000 becomes "1.0000e+06", while values between take the fixed form.
// Infinity and NaN give the no-value text.
QString formatDouble(double value)
{
    if (!std::isfinite(value))
        return no_value_text;
    const double magnitude = std::abs(value);
    if (value != 0.0 && (magnitude < 0.0001 || magnitude >= 1000000.0))
        return QString::number(value, 'e', 4);
    // Six decimals are cut back to the digits that matter: 0.250000 ends as "0.25", and 12.000000
    // loses its zeros and then its point. The point stops the loop, so the zero of 10 survives.
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QTreeWidgetItem* addSummaryGroup(QTreeWidget* tree, const QString& title)
{
    // The item joins the tree in its constructor; column spanning needs that, since the setting is
    // kept by the view and not by the item.
    auto* group = new QTreeWidgetItem(tree);
    group->setText(0, title);
    group->setFirstColumnSpanned(true);
    QFont font = group->font(0);
    font.setWeight(QFont::Bold);
    group->setFont(0, font);
    return group;
}

// Returns the row so that the caller can keep it and rewrite its value later; the group owns it.
QTreeWidgetItem* addSummaryValue(QTreeWidgetItem* group, const QString& label, const QString& value,
                                 const QString& occurredAt)
{
    auto* row = new QTreeWidgetItem(group);
    row->setText(0, label);
    row->setText(1, value);
    row->setText(2, occurredAt);
    row->setTextAlignment(1, value_alignment);
    return row;
}

// Stores the number itself rather than a text, so StatisticMeasurementDelegate can convert it at
// full precision on each paint. Use it only in columns that have this delegate.
QTableWidgetItem* measurementTableItem(double value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(value_alignment);
    return item;
}

QTableWidgetItem* valueTableItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(value_alignment);
    return item;
}

} // namespace

// The model may be null; the dialog then shows its empty state and connects to nothing.
SimulationStatisticsDialog::SimulationStatisticsDialog(HydraulicData* data, QWidget* parent)
    : QDialog(parent), hydraulicData(data)
{
    summaryTree = new QTreeWidget(this);
    timelineTable = new QTableWidget(this);
    tabWidget = new QTabWidget(this);
    epanetLogView = new QTextBrowser(this);

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Closing destroys the dialog, so whoever opened it must not use a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Simulation Results"));
    setModal(false);
    resize(1050, 650);

    setUpSummaryTree();
    setUpTimelineTable();
    setUpLogView();
    // Must exist before addTabs(), which places it as the first tab.
    diagnosticsWidget = new SimulationDiagnosticsWidget(data, tabWidget);
    addTabs();
    bindUnits();

    if (hydraulicData) {
        // With this as the context object, Qt drops both connections when the dialog is destroyed,
        // so the lambdas can't run on a deleted dialog.
        connect(hydraulicData, &HydraulicData::signalSimulationResultTimelineChanged, this,
                [this](bool) { refresh(); });
        connect(hydraulicData, &HydraulicData::signalCurrentSimulationResultChanged, this,
                [this](int index) { syncCurrentResultSelection(index); });
    }
    // The signals report later changes only, so what the model already holds is loaded here.
    refresh();
}

void SimulationStatisticsDialog::setUpSummaryTree()
{
    summaryTree->setColumnCount(3);
    summaryTree->setHeaderLabels({tr("Statistic"), tr("Value"), tr("Occurred at")});
    summaryTree->setRootIsDecorated(false);
    summaryTree->setAlternatingRowColors(true);
    QHeaderView* header = summaryTree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
}

// Has to run before any call of refreshTimelineUnits(), which writes to the header items that the
// labels create here.
void SimulationStatisticsDialog::setUpTimelineTable()
{
    timelineTable->setColumnCount(column_count);
    // The units in the head and flow labels are only a start; the first refresh replaces them with
    // those of the active profile.
    timelineTable->setHorizontalHeaderLabels(
        {tr("Elapsed"), tr("Iterations"), tr("Relative\nerror"), tr("Max head\nerror [m]"),
         tr("Max flow\nchange [m³/h]"), tr("Deficient\nnodes"), tr("Demand\nreduction [%]"),
         tr("Leakage\nloss [%]")});
    timelineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    timelineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    timelineTable->setSelectionMode(QAbstractItemView::SingleSelection);
    timelineTable->setAlternatingRowColors(true);
    timelineTable->verticalHeader()->setVisible(false);
    QHeaderView* header = timelineTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // Leaves room for the two-line labels: twice the font height plus 10 pixels, so 42 pixels for
    // a font 16 pixels high.
    header->setMinimumHeight(2 * header->fontMetrics().height() + 10);
    // The view doesn't take ownership of a delegate, so the table is passed as its parent and
    // deletes it.
    timelineTable->setItemDelegateForColumn(column_head_error,
                                            new StatisticMeasurementDelegate(true, timelineTable));
    timelineTable->setItemDelegateForColumn(column_flow_change,
                                            new StatisticMeasurementDelegate(false, timelineTable));
}

void SimulationStatisticsDialog::setUpLogView()
{
    epanetLogView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    epanetLogView->setOpenExternalLinks(true);
    // Without wrapping, the columns of the fixed-width log stay aligned and long lines scroll
    // sideways.
    epanetLogView->setLineWrapMode(QTextEdit::NoWrap);
    epanetLogView->setPlaceholderText(tr("No EPANET log is available for the current simulation."));
}

// Adding the widgets to the layout and the tabs moves them from the dialog to new parents, which
// then own them.
void SimulationStatisticsDialog::addTabs()
{
    auto* summaryPage = new QWidget(this);
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(
        tr("Summary values show the worst hydraulic value across the complete timeline."),
        summaryPage);
    note->setWordWrap(true);
    summaryLayout->addWidget(note);
    summaryLayout->addWidget(summaryTree);

    tabWidget->addTab(diagnosticsWidget, tr("Diagnostics"));
    tabWidget->addTab(summaryPage, tr("Summary"));
    tabWidget->addTab(timelineTable, tr("By timestep"));
    tabWidget->addTab(epanetLogView, tr("EPANET Log"));
    tabWidget->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget);
}

// Registers the two callbacks for unit changes. They touch only texts and headers, so the rows and
// the selection stay as they are.
void SimulationStatisticsDialog::bindUnits()
{
    UnitPresentationContext& context = presentationContext();
    new zarvo::units::UnitAwareView(summaryTree, context, [this] { refreshSummaryUnits(); });
    new zarvo::units::UnitAwareView(timelineTable, context, [this] { refreshTimelineUnits(); });
}

// Taken as plain text, so characters such as < in the log appear as they are and aren't read as
// markup.
void SimulationStatisticsDialog::setEpanetLog(const QString& text)
{
    epanetLogView->setPlainText(text);
}

void SimulationStatisticsDialog::showEpanetLogTab()
{
    // Looked up by widget rather than by a fixed number, so the order in addTabs() can change
    // freely.
    const int index = tabWidget->indexOf(epanetLogView);
    if (index >= 0)
        tabWidget->setCurrentIndex(index);
}

void SimulationStatisticsDialog::showDiagnosticsTab()
{
    const int index = tabWidget->indexOf(diagnosticsWidget);
    if (index >= 0)
        tabWidget->setCurrentIndex(index);
}

// The selection comes last, because refreshTimeline() removes the old rows and their selection
// goes with them. Without a model the index is -1, which clears it.
void SimulationStatisticsDialog::refresh()
{
    refreshSummary();
    refreshTimeline();
    syncCurrentResultSelection(hydraulicData ? hydraulicData->currentSimulationResultIndex() : -1);
}

void SimulationStatisticsDialog::refreshSummary()
{
    // clear() deletes the items behind these two pointers. They are reset first, so
    // refreshSummaryUnits() never meets a deleted item, also when the early return below leaves
    // the tree without those rows.
    maxHeadErrorItem = nullptr;
    maxFlowChangeItem = nullptr;
    summaryTree->clear();
    if (!hydraulicData || !hydraulicData->hasSimulationResults()
        || !hydraulicData->simulationResultTimeline()) {
        QTreeWidgetItem* group = addSummaryGroup(summaryTree, tr("Simulation"));
        addSummaryValue(group, tr("Result"), tr("No valid simulation results available"), QString());
        group->setExpanded(true);
        return;
    }
    const HydraulicSimulationResultTimeline& timeline = *hydraulicData->simulationResultTimeline();
    const QList<HydraulicSimulationResult>& results = timeline.results;

    QTreeWidgetItem* simulation = addSummaryGroup(summaryTree, tr("Simulation"));
    addSummaryValue(simulation, tr("Status"),
                    timeline.status.ok ? tr("Successful") : tr("Failed"), QString());
    addSummaryValue(simulation, tr("Result timesteps"), QString::number(results.size()), QString());
    addSummaryValue(simulation, tr("Duration"), formatElapsedTime(elapsedSeconds(results.last())),
                    QString());
    const QString start =
        timeline.timeStamp.isValid()
            ? timeline.timeStamp.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"))
            : no_value_text;
    addSummaryValue(simulation, tr("Start UTC"), start, QString());

    // A run's own summary holds the steps it did not keep too.
    const HydraulicConvergenceSummary worst = timeline.convergence.steps > 0
                                                  ? timeline.convergence
                                                  : HydraulicConvergenceSummary::of(results);
    // Each statistic carries its own time, so the rows below may point to different timesteps of
    // the run.
    QTreeWidgetItem* convergence = addSummaryGroup(summaryTree, tr("Hydraulic convergence"));
    addSummaryValue(convergence, tr("Maximum iterations"), QString::number(worst.iterations.value),
                    statisticTime(worst.iterations.timeS));
    addSummaryValue(convergence, tr("Maximum relative error"), formatDouble(worst.relativeError.value),
                    statisticTime(worst.relativeError.timeS));
    // The value text stays empty at first; the number goes into the user role in m, and
    // refreshSummaryUnits() writes the text from it at the end.
    maxHeadErrorItem = addSummaryValue(convergence, tr("Maximum head error"), QString(),
                                       statisticTime(worst.maximumHeadErrorM.timeS));
    maxHeadErrorItem->setData(1, Qt::UserRole, worst.maximumHeadErrorM.value);
    maxFlowChangeItem = addSummaryValue(convergence, tr("Maximum flow change"), QString(),
                                        statisticTime(worst.maximumFlowChangeM3PerH.timeS));
    maxFlowChangeItem->setData(1, Qt::UserRole, worst.maximumFlowChangeM3PerH.value);

    QTreeWidgetItem* demand = addSummaryGroup(summaryTree, tr("Pressure-dependent demand"));
    addSummaryValue(demand, tr("Maximum deficient nodes"), QString::number(worst.deficientNodeCount.value),
                    statisticTime(worst.deficientNodeCount.timeS));
    addSummaryValue(demand, tr("Maximum demand reduction"),
                    QStringLiteral("%1 %").arg(formatDouble(worst.demandReductionPercent.value)),
                    statisticTime(worst.demandReductionPercent.timeS));

    QTreeWidgetItem* leakageGroup = addSummaryGroup(summaryTree, tr("Leakage"));
    addSummaryValue(leakageGroup, tr("Maximum leakage loss"),
                    QStringLiteral("%1 %").arg(formatDouble(worst.leakageLossPercent.value)),
                    statisticTime(worst.leakageLossPercent.timeS));

    refreshSummaryUnits();
    summaryTree->expandAll();
}

void SimulationStatisticsDialog::refreshTimeline()
{
    const QSignalBlocker blocker(timelineTable);
    // Done before the early return, so the headers show the active units even when the table has
    // no rows.
    refreshTimelineUnits();
    timelineTable->setRowCount(0);
    if (!hydraulicData || !hydraulicData->hasSimulationResults()
        || !hydraulicData->simulationResultTimeline())
        return;
    const QList<HydraulicSimulationResult>& results =
        hydraulicData->simulationResultTimeline()->results;
    // The rows must exist before fillTimelineRow() sets items in them. Row n shows result n, and
    // syncCurrentResultSelection() relies on that.
    timelineTable->setRowCount(static_cast<int>(results.size()));
    for (int row = 0; row < results.size(); ++row)
        fillTimelineRow(row, results.at(row));
}

void SimulationStatisticsDialog::fillTimelineRow(int row, const HydraulicSimulationResult& result)
{
    timelineTable->setItem(row, column_elapsed,
                           new QTableWidgetItem(formatElapsedTime(elapsedSeconds(result))));
    timelineTable->setItem(row, column_iterations,
                           valueTableItem(QString::number(result.iterations)));
    timelineTable->setItem(row, column_relative_error,
                           valueTableItem(formatDouble(result.relativeError)));
    // Head error and flow change go in as numbers for the delegates; the other cells hold finished
    // text that doesn't depend on units.
    timelineTable->setItem(row, column_head_error, measurementTableItem(result.maximumHeadErrorM));
    timelineTable->setItem(row, column_flow_change,
                           measurementTableItem(result.maximumFlowChangeM3PerH));
    timelineTable->setItem(row, column_deficient_nodes,
                           valueTableItem(QString::number(result.deficientNodeCount)));
    timelineTable->setItem(row, column_demand_reduction,
                           valueTableItem(formatDouble(result.demandReductionPercent)));
    timelineTable->setItem(row, column_leakage_loss,
                           valueTableItem(formatDouble(result.leakageLossPercent)));
}

// Takes an index into the timeline, which is also the table row. With 3 rows, 0 to 2 are selected,
// while -1 or 3 clears the selection, as does any index when the table is empty.
void SimulationStatisticsDialog::syncCurrentResultSelection(int index)
{
    // Keeps the table from sending its own selection signals for a change that came from the
    // model.
    const QSignalBlocker blocker(timelineTable);
    if (index < 0 || index >= timelineTable->rowCount()) {
        timelineTable->clearSelection();
        return;
    }
    timelineTable->selectRow(index);
    timelineTable->scrollToItem(timelineTable->item(index, 0), QAbstractItemView::EnsureVisible);
}

// Converts from the stored number each time and not from the shown text, so repeated unit changes
// add no rounding error. Rows that don't exist are skipped.
void SimulationStatisticsDialog::refreshSummaryUnits()
{
    const UnitPresentationContext& context = presentationContext();
    const auto show = [&context](QTreeWidgetItem* item, bool head) {
        if (item)
            item->setText(1, SimulationStatisticsUnits::formatWithUnit(
                                 context, head, item->data(1, Qt::UserRole).toDouble()));
    };
    show(maxHeadErrorItem, true);
    show(maxFlowChangeItem, false);
}

void SimulationStatisticsDialog::refreshTimelineUnits()
{
    const UnitPresentationContext& context = presentationContext();
    const QString headUnit = SimulationStatisticsUnits::selectedUnit(context, true);
    const QString flowUnit = SimulationStatisticsUnits::selectedUnit(context, false);
    timelineTable->horizontalHeaderItem(column_head_error)
        ->setText(tr("Max head\nerror [%1]").arg(headUnit));
    timelineTable->horizontalHeaderItem(column_flow_change)
        ->setText(tr("Max flow\nchange [%1]").arg(flowUnit));
    // The cells hold no unit text of their own; a repaint makes the delegates format the stored
    // numbers anew.
    timelineTable->viewport()->update();
}
