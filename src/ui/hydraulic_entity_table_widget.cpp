/*
 * Shows the entities of one kind in a sortable, filterable table and keeps it in step with the
 * network and its results. Rows pass from the table model through the filter proxy to the view, so
 * a row number of the view has to be mapped before it is used on the model. Signals of the data do
 * no work themselves: they set a pending flag, and a single queued call then rebuilds the table or
 * refreshes just its results. While the page is hidden the flags stay set, and showEvent acts on
 * them.
 */
#include "ui/hydraulic_entity_table_widget.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/field_wheel_guard.h"
#include "ui/hydraulic_entity_filter_bar.h"
#include "ui/hydraulic_entity_filter_proxy_model.h"
#include "ui/hydraulic_entity_table_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int page_margin = 10;
constexpr int page_spacing = 8;
constexpr int row_height = 28;
constexpr int header_lines = 3;
constexpr int header_padding = 12;

void setUpTableView(QTableView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->setSortingEnabled(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(row_height);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setTextElideMode(Qt::ElideNone);
    // Room for three lines of a title, as titles are not elided. With a line spacing of 16 px this
    // gives 3 * 16 + 12 = 60 px.
    header->setFixedHeight(header_lines * header->fontMetrics().lineSpacing() + header_padding);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->setCursor(Qt::PointingHandCursor);
}

void setFixedWidthPolicy(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

} // namespace

HydraulicEntityTableWidget::HydraulicEntityTableWidget(HydraulicData* data, InfrastructureEntity entity,
    const QString& title, QWidget* parent)
    : QWidget(parent)
    , hydraulicData(data)
    , entity(entity)
{
    hintLabel = new QLabel(this);
    tableView = new QTableView(this);
    tableModel = new HydraulicEntityTableModel(data, entity, this);
    // Filled before the proxy, the view and the filter bar are attached, so that they find the
    // columns in place.
    tableModel->rebuild();
    filterModel = new HydraulicEntityFilterProxyModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(page_margin, page_margin, page_margin, page_margin);
    layout->setSpacing(page_spacing);
    filterModel->setSourceModel(tableModel);
    // Sorts by the model's value role in place of the displayed text, which would put "10" before
    // "9".
    filterModel->setSortRole(HydraulicEntityTableModel::ValueRole);
    filterModel->setDynamicSortFilter(true);
    tableView->setModel(filterModel);
    setUpTableView(tableView);
    filterBar = new HydraulicEntityFilterBar(tableView, tableModel, filterModel, this);
    layout->addWidget(filterBar, 0);
    layout->addWidget(tableView, 1);
    layout->addWidget(createBottomRow(title), 0);

    tableView->sortByColumn(0, Qt::AscendingOrder);
    connect(tableView, &QTableView::clicked, this, &HydraulicEntityTableWidget::openEntity);
    connectModelSignals();
    new zarvo::units::UnitAwareView(this, zarvo::units::UnitProfileManager::instance().context,
        [this] { refreshUnits(); });
}

HydraulicEntityTableWidget::~HydraulicEntityTableWidget() = default;

QWidget* HydraulicEntityTableWidget::createBottomRow(const QString& title)
{
    hintLabel->setTextFormat(Qt::RichText);
    hintLabel->setText(QStringLiteral("<b>Hint:</b> ") + title + QStringLiteral(" are created in the Map Editor."));
    hintLabel->setWordWrap(true);
    hintLabel->setMargin(8);
    hintLabel->setFrameShape(QFrame::StyledPanel);
    hintLabel->setBackgroundRole(QPalette::AlternateBase);
    hintLabel->setAutoFillBackground(true);

    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(page_spacing);
    auto* resetButton = new QPushButton(QStringLiteral("Reset filters"), row);
    resetButton->setToolTip(QStringLiteral("Reset all table filters"));
    setFixedWidthPolicy(resetButton);
    simulationCombo = new QComboBox(row);
    // A filter of the shown rows, as the filter bar's: it keeps the wheel.
    keepWheelWithoutFocus(simulationCombo);
    simulationCombo->setToolTip(QStringLiteral("Filter entities by simulation diagnostics"));
    setFixedWidthPolicy(simulationCombo);
    // The number stored with an entry is what reaches setDiagnosticFilter, not its position, so
    // entries can be reordered as long as they keep their numbers. "All" has to stay first,
    // because the reset button selects index 0.
    simulationCombo->addItem(QStringLiteral("All"), 0);
    simulationCombo->addItem(QStringLiteral("Warnings & errors"), 1);
    simulationCombo->addItem(QStringLiteral("Warnings only"), 2);
    simulationCombo->addItem(QStringLiteral("Errors only"), 3);
    layout->addWidget(resetButton, 0, Qt::AlignVCenter);
    layout->addWidget(new QLabel(QStringLiteral("Simulation:"), row), 0, Qt::AlignVCenter);
    layout->addWidget(simulationCombo, 0, Qt::AlignVCenter);
    layout->addWidget(hintLabel, 1);

    connect(simulationCombo, &QComboBox::currentIndexChanged, this,
        [this] { filterModel->setDiagnosticFilter(simulationCombo->currentData(Qt::UserRole).toInt()); });
    connect(resetButton, &QPushButton::clicked, this, [this] {
        {
            // Keeps the combo's handler from filtering once on its own; the clearing is left to
            // resetFilters(). The inner scope ends the blocking before that call.
            const QSignalBlocker blocker(simulationCombo);
            simulationCombo->setCurrentIndex(0);
        }
        filterBar->resetFilters();
    });
    return row;
}

void HydraulicEntityTableWidget::connectModelSignals()
{
    HydraulicData* data = hydraulicData;
    connect(data, &HydraulicData::signalNetworkLoaded, this, [this] {
        // Set for a newly loaded network alone, so rebuilds after an edit do not ask for new
        // column widths.
        resizeColumnsPending = true;
        requestRebuild();
    });
    connect(data, &HydraulicData::signalNetworkGeometryChanged, this, &HydraulicEntityTableWidget::requestRebuild);
    connect(data, &HydraulicData::signalNodeChanged, this, [this](InfrastructureEntity kind) {
        if (nodeChangeConcernsPage(kind))
            requestRebuild();
    });
    connect(data, &HydraulicData::signalLinkChanged, this, [this](InfrastructureEntity kind) {
        if (linkChangeConcernsPage(kind))
            requestRebuild();
    });
    connect(data, &HydraulicData::signalDemandPointChanged, this, [this] {
        if (entity == InfrastructureEntity::DemandPoint)
            requestRebuild();
    });
    // A new timeline needs a full rebuild and not just fresh values, since the quality columns
    // depend on the analysis type. Moving to another time step keeps the columns, so it takes the
    // cheaper refresh below.
    connect(data, &HydraulicData::signalSimulationResultTimelineChanged, this,
        &HydraulicEntityTableWidget::requestRebuild);
    connect(data, &HydraulicData::signalWaterQualitySimulationResultTimelineChanged, this,
        &HydraulicEntityTableWidget::requestRebuild);
    connect(data, &HydraulicData::signalCurrentSimulationResultChanged, this,
        &HydraulicEntityTableWidget::requestResultRefresh);
}

// Tells whether a changed node of this kind can alter the page's cells. A changed tank rebuilds
// the tank page and the three link pages, but not the junction page.
bool HydraulicEntityTableWidget::nodeChangeConcernsPage(InfrastructureEntity kind) const
{
    switch (entity) {
    case InfrastructureEntity::Junction:
    case InfrastructureEntity::Reservoir:
    case InfrastructureEntity::Tank:
        return kind == entity;
    case InfrastructureEntity::Pipe:
    case InfrastructureEntity::Pump:
    case InfrastructureEntity::Valve:
        // Links show the IDs of their end nodes.
        return true;
    case InfrastructureEntity::DemandPoint:
        return kind == InfrastructureEntity::Junction;
    default:
        return false;
    }
}

bool HydraulicEntityTableWidget::linkChangeConcernsPage(InfrastructureEntity kind) const
{
    // The demand point page also follows pipes, as it follows junctions in nodeChangeConcernsPage.
    return kind == entity || (entity == InfrastructureEntity::DemandPoint && kind == InfrastructureEntity::Pipe);
}

void HydraulicEntityTableWidget::requestRebuild()
{
    // Set even when the page is hidden or a call is already queued: the first case is picked up by
    // showEvent, the second by the queued call.
    rebuildPending = true;
    if (isVisible() && !rebuildScheduled)
        scheduleRebuild();
}

void HydraulicEntityTableWidget::requestResultRefresh()
{
    resultRefreshPending = true;
    if (isVisible() && !rebuildScheduled)
        scheduleRebuild();
}

void HydraulicEntityTableWidget::scheduleRebuild()
{
    rebuildScheduled = true;
    // Runs once control is back in the event loop, so fifty node changes signalled in one go cost
    // one rebuild. With this widget as context, the call is dropped if the widget is destroyed
    // first.
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this] { runQueuedRebuild(); });
}

void HydraulicEntityTableWidget::runQueuedRebuild()
{
    // Cleared before any work, so that a request arriving during the rebuild can queue another
    // call.
    rebuildScheduled = false;
    // The page may have been hidden since the call was queued. The pending flags are left set for
    // the next showEvent.
    if (!isVisible())
        return;
    if (!rebuildPending) {
        if (resultRefreshPending) {
            resultRefreshPending = false;
            refreshResults();
        }
        return;
    }
    // A rebuild reads the current result too.
    rebuildPending = false;
    resultRefreshPending = false;
    tableModel->rebuild();
    if (resizeColumnsPending) {
        resizeColumnsPending = false;
        // Has to come after the rebuild, as the widths are measured from the new contents.
        tableView->resizeColumnsToContents();
    }
}

void HydraulicEntityTableWidget::refreshResults()
{
    // Rows out of view need no announcement unless the proxy orders or
    // filters by what changed.
    if (viewReadsResults())
        tableModel->refreshResults();
    else
        tableModel->refreshResults(shownSourceRows());
    // The controls follow the results, so they are refreshed whichever rows were announced.
    filterBar->refreshResultControls();
}

// True when a result decides the order or the choice of rows. With the table sorted by "Flow", for
// example, a new step can bring a row into view from far outside it, so announcing just the
// visible rows would leave the order stale.
bool HydraulicEntityTableWidget::viewReadsResults() const
{
    const QList<TableColumn>& columns = tableModel->tableColumns();
    const auto isResult = [&columns](int column) {
        // The range check also covers a sort column of -1, which the proxy reports when it is not
        // sorting.
        return column >= 0 && column < columns.size() && columns.at(column).simulationResult;
    };
    if (isResult(filterModel->sortColumn()))
        return true;
    const auto& texts = filterModel->textFilters();
    const auto& ranges = filterModel->numericFilters();
    // Both filter maps are keyed by column number, so their keys can be tested directly.
    return std::any_of(texts.keyBegin(), texts.keyEnd(), isResult)
        || std::any_of(ranges.keyBegin(), ranges.keyEnd(), isResult);
}

QList<int> HydraulicEntityTableWidget::shownSourceRows() const
{
    const int first = tableView->rowAt(0);
    // rowAt() gives -1 at the top edge when the view has no rows, so there is nothing to announce.
    if (first < 0)
        return {};
    int last = tableView->rowAt(tableView->viewport()->height() - 1);
    // Here -1 means that the rows end above the bottom edge. Ten rows of 28 px in a viewport 600
    // px high fill 280 px, so the last row becomes 10 - 1 = 9.
    if (last < 0)
        last = filterModel->rowCount() - 1;
    QList<int> rows;
    rows.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        rows.append(filterModel->mapToSource(filterModel->index(row, 0)).row());
    return rows;
}

void HydraulicEntityTableWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up on what was requested while the page was hidden. An already queued call is
    // enough, as it will find the page visible.
    if ((rebuildPending || resultRefreshPending) && isVisible() && !rebuildScheduled)
        scheduleRebuild();
}

void HydraulicEntityTableWidget::openEntity(const QModelIndex& index)
{
    // mapToSource() accepts just the proxy's own indexes, so others are turned away first.
    if (!index.isValid() || index.model() != filterModel)
        return;
    const QUuid uuid =
        filterModel->mapToSource(index).data(HydraulicEntityTableModel::UuidRole).value<QUuid>();
    // A row without a UUID leaves the selection as it is.
    if (!uuid.isNull())
        hydraulicData->setSelectedUuid(entity, uuid);
}

void HydraulicEntityTableWidget::refreshUnits()
{
    const QList<TableColumn>& columns = tableModel->tableColumns();
    // Without columns the last section would be -1, which is no valid range to announce.
    if (!columns.isEmpty())
        emit tableModel->headerDataChanged(Qt::Horizontal, 0, int(columns.size()) - 1);
    filterBar->refreshUnitControls();
    const auto& textFilters = filterModel->textFilters();
    for (auto it = textFilters.constBegin(); it != textFilters.constEnd(); ++it) {
        // The entry's first member is the kind of filter and its key the column, which is checked
        // against the current columns before it is used as an index.
        if (it->first == ColumnFilterKind::Text && it.key() >= 0 && it.key() < columns.size()
            && columns[it.key()].units.kind == zarvo::units::UnitTablePresentation::demand_details_column) {
            // The shown demand details, which the filter matches, follow the units.
            filterModel->refilterRows();
            // One pass filters all rows anew, so further matching columns need no second one.
            break;
        }
    }
    // The visible cells are painted again without a rebuild, as a change of units leaves the
    // stored values alone.
    tableView->viewport()->update();
}
