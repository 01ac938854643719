/*
 * Drives the entity table pages and their table model over a HydraulicData store that holds a
 * small fixed network. A typical test edits the store through a setter, or the page through
 * simulated clicks and keys, and reads the rows back through the proxy on the page's table view.
 * Pages answer store edits from the event loop, so the queued work has to run between an edit and
 * its check, while a model built directly is driven by explicit rebuild and refreshResults calls.
 * Counting modelReset signals tells a full rebuild from an update in place. The tests find widgets
 * by tooltip and columns by title, so these texts, units included, are part of what is checked.
 */
#include "ui/hydraulic_entity_table_widget.h"

#include "config/unit_profile_manager.h"
#include "entity_table_test_support.h"
#include "qstring_printer.h"
#include "ui/hydraulic_entity_filter_proxy_model.h"
#include "ui/tab_demand_points_widget.h"
#include "ui/tab_junctions_widget.h"
#include "ui/tab_pipes_widget.h"
#include "ui/tab_pumps_widget.h"
#include "ui/tab_reservoirs_widget.h"
#include "ui/tab_tanks_widget.h"
#include "ui/tab_valves_widget.h"
#include "widget_test_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace entity_table_test;
using EntityType = HydraulicSimulationStatusEnums::EntityType;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

// Sets just the two identifying fields and leaves the rest at the record's defaults. Since uuid(n)
// can be computed again from n, tests name an entity by its number without holding the record. The
// numbers must stay distinct across kinds: nodes use 1 to 5, links 10 to 12, the demand point 20.
template <typename Record>
Record entity(int n, const QString& id)
{
    Record record;
    record.id = id;
    record.uuid = uuid(n);
    return record;
}

// Three junctions, one of each other kind; P1 joins J1 and J2, D1 hangs on
// J1, which has a demand of 1.5 m³/h.
NetworkHydraulic network()
{
    NetworkHydraulic result;
    result.junctions = {entity<HydraulicNodeJunction>(1, "J1"), entity<HydraulicNodeJunction>(2, "J2"),
        entity<HydraulicNodeJunction>(3, "J3")};
    HydraulicDemand demand;
    demand.baseDemandM3PerH = 1.5;
    // The unit test depends on no other junction having a demand: filtering the demand details by
    // "m³/h" has to leave one row of three.
    result.junctions[0].demands = {demand};
    result.reservoirs = {entity<HydraulicNodeReservoir>(4, "R1")};
    result.tanks = {entity<HydraulicNodeTank>(5, "T1")};
    HydraulicLinkPipe pipe = entity<HydraulicLinkPipe>(10, "P1");
    pipe.node1Uuid = uuid(1);
    pipe.node2Uuid = uuid(2);
    result.pipes = {pipe};
    // The pump and the valve get no end nodes, so a rebuild of their pages after a node edit
    // cannot come from a connection to that node.
    result.pumps = {entity<HydraulicLinkPump>(11, "PU1")};
    result.valves = {entity<HydraulicLinkValve>(12, "V1")};
    HydraulicDemandPoint point = entity<HydraulicDemandPoint>(20, "D1");
    point.attachmentType = HydraulicDemandPointAttachmentType::Junction;
    point.attachedJunctionUuid = uuid(1);
    result.demandPoints = {point};
    return result;
}

// Runs what the event loop has queued, zero-delay shots included.
void runQueued()
{
    QCoreApplication::processEvents();
}

// Searches the page's descendants and returns a view that the page still owns. Callers use the
// result unchecked, so a page passed here must contain a table view.
QTableView* tableOf(const QWidget& page)
{
    return page.findChild<QTableView*>();
}

// The cast is unchecked and relies on the filter proxy being the view's direct model. Rows of this
// proxy are in shown order, after sorting and filtering.
HydraulicEntityFilterProxyModel* proxyOf(const QWidget& page)
{
    return static_cast<HydraulicEntityFilterProxyModel*>(tableOf(page)->model());
}

// Used mainly to look up columns by title; the tests then use the same column number on the proxy,
// which holds as long as the proxy neither hides nor reorders columns.
const HydraulicEntityTableModel& sourceOf(const QWidget& page)
{
    return *static_cast<const HydraulicEntityTableModel*>(proxyOf(page)->sourceModel());
}

// GoogleTest creates a new fixture object for each test, so edits to the store do not carry over.
// Pages are locals of the test bodies and are destroyed before the fixture's store, to which they
// hold a pointer.
class TablePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zarvo::test::usePrivateConfigurationFolder();
        data.replaceNetworkHydraulic(network(), {});
        // Delivers what the load has queued before a test creates its page, so that later counts
        // do not start with leftovers.
        runQueued();
    }

    // Counts the rebuilds of the page's table model.
    int* countRebuilds(QWidget& page)
    {
        // The lambda and the test both keep the raw address of the counter. Holding it through a
        // unique_ptr keeps that address valid when the vector grows and moves its elements.
        counters.push_back(std::make_unique<int>(0));
        int* counter = counters.back().get();
        // The page is the connection's context object, so the connection ends with the page.
        // Resets that happened before this call, such as those during the page's construction, are
        // not counted.
        QObject::connect(proxyOf(page)->sourceModel(), &QAbstractItemModel::modelReset, &page,
            [counter] { ++*counter; });
        return counter;
    }

    HydraulicData data;
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(TablePageTest, PageShowsItsEntitiesAndTheHint)
{
    ValvesWidget page(&data, nullptr);
    // The page has been neither shown nor given a turn of the event loop, so its rows must be
    // there once the constructor returns.
    EXPECT_EQ(proxyOf(page)->rowCount(), 1);
    EXPECT_EQ(proxyOf(page)->index(0, 0).data().toString(), "V1");
    bool hint = false;
    for (const QLabel* label : page.findChildren<QLabel*>())
        hint = hint || label->text() == "<b>Hint:</b> Valves are created in the Map Editor.";
    EXPECT_TRUE(hint);
    QStringList items;
    for (const QComboBox* combo : page.findChildren<QComboBox*>()) {
        if (combo->toolTip() == "Filter entities by simulation diagnostics") {
            // Joining text and data, as in "Errors only=3", lets one list comparison check the
            // wording, the order and the number behind each choice.
            for (int i = 0; i < combo->count(); ++i)
                items.append(combo->itemText(i) + '=' + combo->itemData(i).toString());
        }
    }
    EXPECT_EQ(items, QStringList({"All=0", "Warnings & errors=1", "Warnings only=2", "Errors only=3"}));
}

TEST_F(TablePageTest, HiddenPageRebuildsOnceWhenShown)
{
    JunctionsWidget page(&data, nullptr);
    int* rebuilds = countRebuilds(page);
    ASSERT_TRUE(data.setJunctionElevationM(uuid(1), 42.0));
    runQueued();
    // The event loop has run, so a zero here means that the hidden page put the rebuild off, not
    // that it was still queued.
    EXPECT_EQ(*rebuilds, 0);
    page.show();
    runQueued();
    // A second pass gives a surplus rebuild the chance to run and be counted.
    runQueued();
    EXPECT_EQ(*rebuilds, 1);
    const int elevation = columnOf(sourceOf(page), "Elevation Direct [m]");
    EXPECT_EQ(proxyOf(page)->index(0, elevation).data().toString(), "42 m");
}

TEST_F(TablePageTest, BurstOfSignalsGivesOneRebuild)
{
    PipesWidget page(&data, nullptr);
    page.show();
    // The work caused by showing the page is finished before the counter is attached, so the count
    // covers the burst alone.
    runQueued();
    int* rebuilds = countRebuilds(page);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(data.setPipeDiameterMm(uuid(10), 100.0 + i));
    // Ten edits, with diameters from 100 to 109, have been signalled but the event loop has not
    // run. Zero shows that the rebuild is deferred, and the single one after runQueued shows that
    // the requests were merged.
    EXPECT_EQ(*rebuilds, 0);
    runQueued();
    EXPECT_EQ(*rebuilds, 1);
}

TEST_F(TablePageTest, ChangesMarkOnlyThePagesThatShowThem)
{
    // A std::map iterates in key order, so the lists of rebuilt pages come out alphabetically and
    // the expected lists below must be written that way.
    std::map<QString, std::unique_ptr<QWidget>> pages;
    pages["junctions"] = std::make_unique<JunctionsWidget>(&data, nullptr);
    pages["reservoirs"] = std::make_unique<ReservoirsWidget>(&data, nullptr);
    pages["tanks"] = std::make_unique<TanksWidget>(&data, nullptr);
    pages["pipes"] = std::make_unique<PipesWidget>(&data, nullptr);
    pages["pumps"] = std::make_unique<PumpsWidget>(&data, nullptr);
    pages["valves"] = std::make_unique<ValvesWidget>(&data, nullptr);
    pages["points"] = std::make_unique<DemandPointsWidget>(&data, nullptr);
    std::map<QString, int*> rebuilds;
    for (auto& [name, page] : pages)
        rebuilds[name] = countRebuilds(*page);
    // Returns the names of the pages whose model was reset by an edit. The pages are hidden while
    // the edit runs, so it can at most mark them; showing them afterwards lets the marked ones
    // rebuild. Hiding them again at the end restores that starting state for the next call.
    const auto rebuiltAfter = [&](const std::function<void()>& edit) {
        for (auto& [name, page] : pages)
            *rebuilds[name] = 0;
        edit();
        for (auto& [name, page] : pages)
            page->show();
        runQueued();
        QStringList rebuilt;
        for (auto& [name, page] : pages) {
            if (*rebuilds[name] > 0)
                rebuilt.append(name);
            page->hide();
        }
        return rebuilt;
    };

    // ASSERT_TRUE returns from the function it stands in, which must return void, so a failed
    // setter ends this small lambda and not the test. The list comparison still runs afterwards.
    EXPECT_EQ(rebuiltAfter([&] { ASSERT_TRUE(data.setPipeDiameterMm(uuid(10), 150.0)); }),
        QStringList({"pipes", "points"}));
    // J2 has no demand point, and the pump and valve are joined to no node, yet their pages
    // rebuild. Pages are thus marked by the kind of entity edited, not by whether a shown row
    // refers to it.
    EXPECT_EQ(rebuiltAfter([&] { ASSERT_TRUE(data.setJunctionEmitterCoefficient(uuid(2), 0.5)); }),
        QStringList({"junctions", "pipes", "points", "pumps", "valves"}));
    EXPECT_EQ(rebuiltAfter([&] { ASSERT_TRUE(data.setTankDiameterM(uuid(5), 9.0)); }),
        QStringList({"pipes", "pumps", "tanks", "valves"}));
    EXPECT_EQ(rebuiltAfter([&] { ASSERT_TRUE(data.setValveMinorLoss(uuid(12), 0.5)); }),
        QStringList({"valves"}));
    // The control case: hiding and showing the pages without an edit must not rebuild them, or the
    // lists above would prove nothing.
    EXPECT_EQ(rebuiltAfter([] {}), QStringList());
}

TEST_F(TablePageTest, OnlyANetworkLoadResizesTheColumns)
{
    JunctionsWidget page(&data, nullptr);
    page.resize(1200, 500);
    page.show();
    runQueued();
    QHeaderView* header = tableOf(page)->horizontalHeader();
    // A width that fitting the column would not give, so that a changed width proves a resize and
    // an unchanged one proves there was none.
    header->resizeSection(0, 333);
    data.replaceNetworkHydraulic(network(), {});
    runQueued();
    EXPECT_NE(header->sectionSize(0), 333);
    // Comparing with the header's own size hint works while the title needs at least as much room
    // as the short IDs below it.
    EXPECT_EQ(header->sectionSize(0), header->sectionSizeHint(0)) << "sized to its contents";

    header->resizeSection(0, 333);
    int* rebuilds = countRebuilds(page);
    ASSERT_TRUE(data.setJunctionElevationM(uuid(1), 7.0));
    runQueued();
    // Without this check the width test below would also pass if the edit had caused no rebuild at
    // all.
    ASSERT_EQ(*rebuilds, 1);
    EXPECT_EQ(header->sectionSize(0), 333);
}

TEST_F(TablePageTest, ResetFiltersReturnsSimulationToAllWithOneRefilter)
{
    // J1 carries the sole diagnostic, a warning, so choosing "Warnings only" leaves one row of
    // three.
    data.setSimulationResultTimeline(
        timelineWith({}, {diagnostic(Severity::Warning, EntityType::Junction, uuid(1), "Low pressure")}));
    JunctionsWidget page(&data, nullptr);
    page.resize(1200, 500);
    page.show();
    runQueued();
    HydraulicEntityFilterProxyModel* proxy = proxyOf(page);
    QComboBox* simulation = nullptr;
    QLineEdit* id = nullptr;
    // Keeps the matching combo box and passes over the others. The pointer stays null if no
    // tooltip matches, which the ASSERT below catches before it is used.
    for (QComboBox* combo : page.findChildren<QComboBox*>())
        simulation = combo->toolTip() == "Filter entities by simulation diagnostics" ? combo : simulation;
    for (QLineEdit* edit : page.findChildren<QLineEdit*>())
        id = edit->toolTip() == "Filter ID" ? edit : id;
    ASSERT_TRUE(simulation && id);

    simulation->setCurrentIndex(2);
    EXPECT_EQ(proxy->rowCount(), 1);
    // The two filters are combined: J1 has the warning but the wrong ID, J2 the right ID but no
    // warning, so no row is left.
    QTest::keyClicks(id, "J2");
    EXPECT_EQ(proxy->rowCount(), 0);
    int insertions = 0;
    // Counts insertions from an empty table. Filters cleared one after the other would bring rows
    // back in steps, for example J2 first and then J1 and J3 around it. One re-filtering inserts
    // the three adjacent rows as a single range, with one signal.
    QObject::connect(proxy, &QAbstractItemModel::rowsInserted, &page, [&insertions] { ++insertions; });
    // Takes the first push button found in the page to be the reset button, so another button
    // placed ahead of it would break this test.
    page.findChild<QPushButton*>()->click();
    EXPECT_EQ(simulation->currentIndex(), 0);
    EXPECT_EQ(proxy->diagnosticFilter(), 0);
    EXPECT_EQ(proxy->rowCount(), 3);
    EXPECT_EQ(insertions, 1) << "all rows come back in one re-filtering";
}

TEST_F(TablePageTest, ClickSelectsTheRowsEntityAfterSortingAndFiltering)
{
    JunctionsWidget page(&data, nullptr);
    // The page gets a real size and is shown because the clicks below are aimed at cell
    // rectangles, which have to lie within the visible viewport.
    page.resize(1200, 500);
    page.show();
    runQueued();
    QString selected;
    QObject::connect(&data, &HydraulicData::signalSelectedJunction, &page,
        [&selected](const HydraulicNodeJunction& junction) { selected = junction.id; });
    QTableView* view = tableOf(page);
    view->sortByColumn(0, Qt::DescendingOrder);
    for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
        // The lower-case "j" has to match J1, J2 and J3, so this filter is active without removing
        // a row.
        if (edit->toolTip() == "Filter ID")
            QTest::keyClicks(edit, "j");
    }
    // The range is set before J3 is raised to 50 m, so the filter must survive the rebuild that
    // follows. J1 and J2 keep their default elevation inside -1 to 1 and remain.
    proxyOf(page)->setNumericColumnFilter(columnOf(sourceOf(page), "Elevation Direct [m]"), -1.0, 1.0);
    ASSERT_TRUE(data.setJunctionElevationM(uuid(3), 50.0));
    runQueued();
    ASSERT_EQ(proxyOf(page)->rowCount(), 2);
    // The shown order is J2, J1 while the source order is J1, J2, J3. Shown row 0 is therefore
    // source row 1, and a click that skipped the mapping through the proxy would report J1. Column
    // 3 is used because a click outside the ID column must select the entity too.
    const QRect cell = view->visualRect(proxyOf(page)->index(0, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(selected, "J2") << "J3 is filtered out and J2 sorts first descending";
    const QRect second = view->visualRect(proxyOf(page)->index(1, 5));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(selected, "J1");

    selected.clear();
    // An invalid index must be ignored, with no selection signal sent.
    page.openEntity(QModelIndex());
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(TablePageTest, UnitChangeRefreshesHeadersRangesAndDemandDetailFilters)
{
    zarvo::units::UnitPresentationContext& context = zarvo::units::UnitProfileManager::instance().context;
    // The units belong to a process-wide instance, so they are saved here and put back at the end;
    // otherwise later tests would format in L/s. After the change the test uses EXPECT and not
    // ASSERT, so a failure cannot skip the restoring call.
    const QJsonObject originalUnits = context.units();
    JunctionsWidget page(&data, nullptr);
    page.resize(1200, 500);
    page.show();
    runQueued();
    QLineEdit* details = nullptr;
    for (QLineEdit* edit : page.findChildren<QLineEdit*>())
        details = edit->toolTip() == "Filter Demand Details" ? edit : details;
    ASSERT_TRUE(details);
    QTest::keyClicks(details, "m³/h");
    EXPECT_EQ(proxyOf(page)->rowCount(), 1);
    int headerChanges = 0;
    QObject::connect(proxyOf(page)->sourceModel(), &QAbstractItemModel::headerDataChanged, &page,
        [&headerChanges] { ++headerChanges; });

    // No event loop turn follows, so headers, filtered rows and range tooltips must be up to date
    // when this call returns.
    context.setUnits(QJsonObject{{"volumetric_flow_rate", "L/s"}});
    EXPECT_EQ(headerChanges, 1);
    // 1.5 m³/h is 1500 L in 3600 s, or 0.417 L/s. The typed filter text is still "m³/h", which no
    // longer occurs in the cell.
    EXPECT_EQ(proxyOf(page)->rowCount(), 0) << "J1's details now read 0.417 L/s";
    bool rangeInLitres = false;
    for (const QDoubleSpinBox* box : page.findChildren<QDoubleSpinBox*>())
        rangeInLitres = rangeInLitres || box->toolTip() == "Maximum filter for Demand Base [L/s]";
    EXPECT_TRUE(rangeInLitres);
    context.setUnits(originalUnits);
    // The filter text was not touched, so J1 returns as soon as its details read m³/h again.
    EXPECT_EQ(proxyOf(page)->rowCount(), 1);
}

} // namespace

namespace {

// Two reporting times at which J1, J2 and J3 have different pressures; the
// second lists its records in the reverse order of the network.
HydraulicSimulationResultTimeline twoTimes()
{
    HydraulicSimulationResultTimeline timeline = timelineWith({});
    // Keeps whatever else the helper sets on the timeline and replaces just its results.
    timeline.results.clear();
    for (int step = 0; step < 2; ++step) {
        HydraulicSimulationResult result;
        result.timeS = step * 3600;
        for (int i = 1; i <= 3; ++i) {
            // Gives 1, 2, 3 at the first time and 3, 2, 1 at the second, so code that pairs
            // records with rows by position instead of by uuid reads the wrong junction.
            const int n = step == 0 ? i : 4 - i;
            HydraulicSimulationResultNodeJunction junction;
            junction.uuid = uuid(n);
            // J1, J2 and J3 have 10, 20 and 30 m at the first time and 11, 21 and 31 m at the
            // second, so a value tells both its junction and its time.
            junction.pressureM = 10.0 * n + step;
            junction.controlled = step == 1 && n == 2;
            result.junctions.append(junction);
        }
        timeline.results.append(result);
    }
    return timeline;
}

// A water-age analysis at the times of twoTimes(): junction n is n * scale
// hours old at the first time and ten times older at the second.
WaterQualitySimulationResultTimeline ageRun(double scale)
{
    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = WaterQualityAnalysisType::WaterAge;
    timeline.state = 1;
    for (int step = 0; step < 2; ++step) {
        WaterQualitySimulationResult result;
        result.timeS = step * 3600;
        for (int n = 1; n <= 3; ++n) {
            WaterQualitySimulationResultNode node;
            node.uuid = uuid(n);
            // With scale 1 the ages are 1, 2, 3 and then 10, 20, 30; with scale 2 they are 2, 4, 6
            // and then 20, 40, 60. The maximum thus tells the runs and the times apart.
            node.waterAgeH = n * scale * (step == 0 ? 1.0 : 10.0);
            result.junctions.append(node);
        }
        timeline.results.append(result);
    }
    return timeline;
}

} // namespace

// Playing through the results keeps the row the user clicked selected and
// the filter controls of the result columns in step with the shown time.
TEST_F(TablePageTest, AResultStepKeepsTheSelectedRowAndShowsTheNewTime)
{
    data.setSimulationResultTimeline(twoTimes());
    JunctionsWidget page(&data, nullptr);
    page.resize(1200, 500);
    page.show();
    runQueued();
    int* rebuilds = countRebuilds(page);
    QTableView* view = tableOf(page);
    const int pressure = columnOf(sourceOf(page), "Pressure [m]");
    const QRect cell = view->visualRect(proxyOf(page)->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    const QModelIndex before = view->selectionModel()->selectedRows().first();
    EXPECT_EQ(before.data().toString(), "J2");
    EXPECT_EQ(proxyOf(page)->index(1, pressure).data().toString(), "20 m");

    ASSERT_TRUE(data.setCurrentSimulationResultIndex(1));
    runQueued();

    // A model reset would clear the view's selection and current index, so the step has to rewrite
    // the cells in place.
    EXPECT_EQ(*rebuilds, 0);
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().first().data().toString(), "J2");
    EXPECT_EQ(view->currentIndex().row(), before.row());
    EXPECT_EQ(proxyOf(page)->index(1, pressure).data().toString(), "21 m");
    // ValueRole gives the bare number that numeric filters need, while the display role gives text
    // with its unit.
    EXPECT_EQ(proxyOf(page)->index(1, pressure).data(HydraulicEntityTableModel::ValueRole), 21.0);
    QStringList maxima;
    QStringList controlled;
    for (const QDoubleSpinBox* box : page.findChildren<QDoubleSpinBox*>()) {
        if (box->toolTip() == "Maximum filter for Pressure [m]")
            maxima.append(QString::number(box->value()));
    }
    for (const QComboBox* combo : page.findChildren<QComboBox*>()) {
        if (combo->toolTip() == "Filter Referenced by Control") {
            for (int i = 0; i < combo->count(); ++i)
                controlled.append(combo->itemText(i));
        }
    }
    // The largest pressure at the second time is J3's 10 * 3 + 1 = 31; a control left at the first
    // time would show 30.
    EXPECT_EQ(maxima, QStringList({"31"}));
    // "Yes" comes from J2, which is controlled at the second time alone, so its presence proves
    // that the choices were refreshed too.
    EXPECT_EQ(controlled, QStringList({"All", "No", "Yes"}));
}

// The IDs in the order the page shows them.
QStringList shownIds(const QWidget& page)
{
    QStringList ids;
    for (int row = 0; row < proxyOf(page)->rowCount(); ++row)
        ids.append(proxyOf(page)->index(row, 0).data().toString());
    return ids;
}

// Ordered or filtered by a result column, the page follows a step; J1 and
// J3 swap their pressure ranks between the two times.
TEST_F(TablePageTest, ASortedOrFilteredResultColumnFollowsTheStep)
{
    HydraulicSimulationResultTimeline timeline = twoTimes();
    // The second result lists J3, J2, J1, so record 0 is J3 and record 2 is J1. Pressures for J1,
    // J2, J3 go from 10, 20, 30 to 35, 21, 5, which reverses the order.
    timeline.results[1].junctions[0].pressureM = 5.0;
    timeline.results[1].junctions[2].pressureM = 35.0;
    data.setSimulationResultTimeline(timeline);
    JunctionsWidget page(&data, nullptr);
    page.resize(1200, 500);
    page.show();
    runQueued();
    QTableView* view = tableOf(page);
    const int pressure = columnOf(sourceOf(page), "Pressure [m]");
    // A fixed width of 90 puts the click at +45 in the middle of the section, away from the resize
    // handles at its edges. The column is scrolled into view before its position is read, since
    // that position depends on the scroll offset.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->resizeSection(pressure, 90);
    view->scrollTo(proxyOf(page)->index(0, pressure));
    const QPoint header(view->horizontalHeader()->sectionViewportPosition(pressure) + 45, 5);
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, header);
    ASSERT_EQ(proxyOf(page)->sortColumn(), pressure);
    // Which direction the first click sorts in is left open; the test needs just a known order
    // that the next step must reverse.
    const QStringList ascending = proxyOf(page)->sortOrder() == Qt::AscendingOrder
        ? QStringList({"J1", "J2", "J3"})
        : QStringList({"J3", "J2", "J1"});
    EXPECT_EQ(shownIds(page), ascending);

    ASSERT_TRUE(data.setCurrentSimulationResultIndex(1));
    runQueued();
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(shownIds(page), reversed);

    // Sorting by ID again makes the expected lists below depend on the filter alone.
    view->sortByColumn(0, Qt::AscendingOrder);
    for (QDoubleSpinBox* box : page.findChildren<QDoubleSpinBox*>()) {
        if (box->toolTip() == "Minimum filter for Pressure [m]") {
            // Selecting the old text makes the typed digits replace it, and Return commits the
            // value.
            box->selectAll();
            QTest::keyClicks(box, "15");
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    // With a minimum of 15, J1 at 35 and J2 at 21 pass and J3 at 5 does not. Back at the first
    // time, 10, 20 and 30 leave J2 and J3 under the same filter.
    EXPECT_EQ(shownIds(page), QStringList({"J1", "J2"}));
    ASSERT_TRUE(data.setCurrentSimulationResultIndex(0));
    runQueued();
    EXPECT_EQ(shownIds(page), QStringList({"J2", "J3"}));
}

// Cells first asked for after the timeline was replaced, before the table
// is rebuilt, read the new timeline's records.
TEST_F(TablePageTest, AReplacedTimelineIsReadBeforeTheRebuild)
{
    data.setSimulationResultTimeline(twoTimes());
    HydraulicEntityTableModel model(&data, InfrastructureEntity::Junction, nullptr);
    model.rebuild();
    HydraulicSimulationResultTimeline other = twoTimes();
    // The first result is in network order, so record 1 is J2, the model's row 1. Reading the
    // replaced timeline would give "20 m" instead of "77 m".
    other.results[0].junctions[1].pressureM = 77.0;
    data.setSimulationResultTimeline(other);
    ASSERT_TRUE(data.setCurrentSimulationResultIndex(0));
    EXPECT_EQ(cellData(model, 1, columnOf(model, "Pressure [m]")).toString(), "77 m");
}

// Rewriting the result cells in place shows what a rebuild at the new time
// shows, in every table with result columns.
TEST_F(TablePageTest, ResultRefreshShowsWhatARebuildShows)
{
    HydraulicSimulationResultTimeline timeline = timelineWith({});
    timeline.results.clear();
    const NetworkHydraulic& n = data.networkHydraulic();
    for (int step = 0; step < 2; ++step) {
        HydraulicSimulationResult result;
        result.timeS = step * 3600;
        // Scales many values by 1 and then by 2, such as a pipe flow of 7 and then 14, so that a
        // cell the refresh forgot still shows its old value and differs from the rebuilt table.
        const double s = step + 1.0;
        for (const auto& j : n.junctions)
            result.junctions.append({j.id, j.uuid, 1.0 * s, 2.0 * s, 0.5, 3.0 * s, 0.1, 0.2, 50.0 * s, 20.0 * s, step == 1});
        result.reservoirs.append({"R1", uuid(4), -5.0 * s, 100.0, 0.0, false});
        result.tanks.append({"T1", uuid(5), 2.0 * s, 80.0 + s, 5.0 + s, 3.0 * s, 100.0 * s, 0.0, step == 0});
        HydraulicSimulationResultLinkPipe pipe;
        pipe.uuid = uuid(10);
        pipe.flowM3PerH = 7.0 * s;
        pipe.open = step == 0;
        pipe.roughnessHw = 100.0 + s;
        result.pipes.append(pipe);
        HydraulicSimulationResultLinkPump pump;
        pump.uuid = uuid(11);
        pump.flowM3PerH = 9.0 * s;
        pump.operatingState = step + 1;
        result.pumps.append(pump);
        HydraulicSimulationResultLinkValve valve;
        valve.uuid = uuid(12);
        valve.flowM3PerH = 4.0 * s;
        valve.active = step == 1;
        result.valves.append(valve);
        timeline.results.append(result);
    }
    data.setSimulationResultTimeline(timeline);
    data.setWaterQualitySimulationResultTimeline(ageRun(1.0));
    for (const InfrastructureEntity kind : {InfrastructureEntity::Junction, InfrastructureEntity::Reservoir,
             InfrastructureEntity::Tank, InfrastructureEntity::Pipe, InfrastructureEntity::Pump,
             InfrastructureEntity::Valve}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_TRUE(data.setCurrentSimulationResultIndex(0));
        HydraulicEntityTableModel refreshed(&data, kind, nullptr);
        refreshed.rebuild();
        QSignalSpy resets(&refreshed, &QAbstractItemModel::modelReset);
        // The shown index moves first and the refresh then reads the new step. The model built
        // below starts at that step and serves as the reference.
        ASSERT_TRUE(data.setCurrentSimulationResultIndex(1));
        refreshed.refreshResults();
        EXPECT_EQ(resets.size(), 0);
        HydraulicEntityTableModel rebuilt(&data, kind, nullptr);
        rebuilt.rebuild();
        ASSERT_EQ(refreshed.rowCount(), rebuilt.rowCount());
        ASSERT_EQ(refreshed.columnCount(), rebuilt.columnCount());
        for (int row = 0; row < rebuilt.rowCount(); ++row) {
            for (int column = 0; column < rebuilt.columnCount(); ++column) {
                for (const int role : {int(Qt::DisplayRole), int(HydraulicEntityTableModel::ValueRole)}) {
                    EXPECT_EQ(cellData(refreshed, row, column, role), cellData(rebuilt, row, column, role))
                        << rebuilt.tableColumns().at(column).title.toStdString();
                }
            }
        }
        // The filter bar's folded range and choices are those of the cells.
        for (int column = 0; column < refreshed.columnCount(); ++column) {
            // A fold must exist for exactly the columns marked as simulation results; the others
            // have nothing to compare.
            const ResultColumnFold* fold = refreshed.resultFold(column);
            ASSERT_EQ(fold != nullptr, refreshed.tableColumns().at(column).simulationResult);
            if (!fold)
                continue;
            // Works out the expected fold from the cells themselves: numbers widen the range, and
            // other text is added once, in row order. Empty cells and cells showing a dash
            // contribute nothing.
            SymbologyValueRange range;
            QStringList choices;
            for (int row = 0; row < refreshed.rowCount(); ++row) {
                const QVariant value = cellData(refreshed, row, column, HydraulicEntityTableModel::ValueRole);
                const QString text = cellData(refreshed, row, column).toString();
                if (value.typeId() == QMetaType::Double)
                    range.include(value.toDouble());
                else if (!text.isEmpty() && text != QStringLiteral("\u2014") && !choices.contains(text))
                    choices.append(text);
            }
            const std::string title = refreshed.tableColumns().at(column).title.toStdString();
            EXPECT_EQ(fold->range.found, range.found) << title;
            EXPECT_EQ(fold->range.minimum, range.minimum) << title;
            EXPECT_EQ(fold->range.maximum, range.maximum) << title;
            EXPECT_EQ(fold->choices, choices) << title;
        }
    }
}

// The ranges and choices of every time step are folded once per run: a new
// hydraulic or water-quality run shows its own, before and after the table
// is rebuilt.
TEST_F(TablePageTest, ANewRunReplacesTheFoldedResultRanges)
{
    data.setSimulationResultTimeline(twoTimes());
    data.setWaterQualitySimulationResultTimeline(ageRun(1.0));
    HydraulicEntityTableModel model(&data, InfrastructureEntity::Junction, nullptr);
    model.rebuild();
    const int pressure = columnOf(model, "Pressure [m]");
    const int controlled = columnOf(model, "Referenced by Control");
    const int age = columnOf(model, "Water Age [h]");
    const auto stepTo = [this, &model](int step) {
        ASSERT_TRUE(data.setCurrentSimulationResultIndex(step));
        model.refreshResults();
    };
    // Returns -1 when the column has no fold or no value; the pressures and ages used here are
    // positive, so this cannot pass for a real maximum.
    const auto maximum = [&model](int column) {
        const ResultColumnFold* fold = model.resultFold(column);
        return fold && fold->range.found ? fold->range.maximum : -1.0;
    };
    stepTo(1);
    EXPECT_EQ(maximum(pressure), 31.0);
    EXPECT_EQ(maximum(age), 30.0);

    HydraulicSimulationResultTimeline other = twoTimes();
    // Record 1 is J2 in the reversed list as well, and 77 exceeds the 31 that a fold kept from the
    // earlier run would give.
    other.results[1].junctions[1].pressureM = 77.0;
    other.results[0].junctions[0].controlled = true;
    data.setSimulationResultTimeline(other);
    stepTo(1);
    EXPECT_EQ(maximum(pressure), 77.0) << "not rebuilt";
    // Choices appear in the order they are met, not sorted: J1 is "No" and J2 "Yes" at the second
    // time. At the first time J1 is now "Yes" and J2 "No", which turns the list round.
    EXPECT_EQ(model.resultFold(controlled)->choices, QStringList({"No", "Yes"}));
    stepTo(0);
    EXPECT_EQ(model.resultFold(controlled)->choices, QStringList({"Yes", "No"}));

    data.setWaterQualitySimulationResultTimeline(ageRun(2.0));
    model.rebuild();
    // The junction rows have not changed, so the rebuild must notice the new water-quality run
    // itself. The oldest water at the first time is 3 * 2 = 6 h; a stale fold would give 3.
    EXPECT_EQ(maximum(age), 6.0) << "rebuilt for the same rows";
    stepTo(1);
    EXPECT_EQ(maximum(age), 60.0);
}

// Showing a run folds the shown time step only, whatever the run's length;
// the other steps are folded between events, so that a later step only
// looks its fold up.
TEST_F(TablePageTest, ShowingARunFoldsOnlyTheShownStepAtOnce)
{
    HydraulicSimulationResultTimeline timeline = twoTimes();
    for (int step = 2; step < 48; ++step) {
        // Repeats the two base results up to 48 steps, so even steps peak at 30 m and odd steps at
        // 31 m.
        HydraulicSimulationResult result = timeline.results[step % 2];
        result.timeS = step * 3600;
        timeline.results.append(result);
    }
    data.setSimulationResultTimeline(timeline);
    ASSERT_TRUE(data.setCurrentSimulationResultIndex(0));
    HydraulicEntityTableModel model(&data, InfrastructureEntity::Junction, nullptr);
    model.rebuild();
    const int pressure = columnOf(model, "Pressure [m]");
    // Checked before the event loop runs, since the remaining steps are folded there.
    EXPECT_EQ(model.foldedStepCount(), 1);
    EXPECT_EQ(model.resultFold(pressure)->range.maximum, 30.0);

    // The limit on turns ends the loop even if folding stalls, so the check below fails instead of
    // the test hanging.
    for (int turn = 0; turn < 1000 && model.foldedStepCount() < 48; ++turn)
        runQueued();
    EXPECT_EQ(model.foldedStepCount(), 48);
    // Jumps forwards and backwards between odd and even steps, so a fold looked up for the wrong
    // parity shows up as 30 instead of 31 or the reverse.
    for (const int step : {7, 0, 47}) {
        ASSERT_TRUE(data.setCurrentSimulationResultIndex(step));
        model.refreshResults();
        EXPECT_EQ(model.resultFold(pressure)->range.maximum, step % 2 ? 31.0 : 30.0) << step;
    }
}
