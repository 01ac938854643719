/*
 * Drives the inspector of a network node through its real widgets and checks what reaches the
 * model, covering position, elevation or head, and the terrain elevation request. Each test builds
 * a NodeFixture, shapes its model data, then builds a GroupsInspector on that data and reads the
 * widgets back by group title and grid place. Edits go in as key presses, steps and clicks, while
 * changes made directly on the model must show up in widgets that already exist. Terrain answers
 * come from the fixture's recorded server, whose signals the tests emit themselves, so the state
 * between request and answer can be checked. The fixture has to outlive the inspector, which works
 * on the fixture's HydraulicData.
 */
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "ui/numeric_spin_box.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <limits>

namespace {

using ui_test::GroupsInspector;
using ui_test::RecordedTerrainServer;
using ui_test::ScopedUnits;

// A complete answer with more decimals than the status text shows, so a test can tell the stored
// value 412.3456 from the displayed 412.346.
const QByteArray kReadyAnswer = R"({"status":"ready","elevation_m":412.3456,
    "dataset":"copernicus-glo30","vertical_datum":"egm2008","nominal_resolution_m":30})";

// One node of a kind at a position, with a time pattern for reservoir heads.
struct NodeFixture {
    // The coordinate takes longitude first: {8.25, 47.5} is longitude 8.25 and latitude 47.5, with
    // no altitude unless a test gives one.
    explicit NodeFixture(InfrastructureEntity kind = InfrastructureEntity::Junction,
        CoordinateWGS84 at = {8.25, 47.5, std::nullopt})
        : kind(kind)
    {
        // Kinds not listed fall through to a junction, although the kind member keeps the value
        // that was passed in.
        switch (kind) {
        case InfrastructureEntity::Reservoir: uuid = data.addReservoir(at); break;
        case InfrastructureEntity::Tank: uuid = data.addTank(at); break;
        case InfrastructureEntity::DemandPoint: uuid = data.addDemandPoint(at); break;
        default: uuid = data.addJunction(at); break;
        }
        // The network is copied, extended and put back as a whole. This happens before an
        // inspector exists, so the head pattern list can offer "Daily" from the start.
        NetworkHydraulic network = data.networkHydraulic();
        HydraulicPatternTime pattern;
        pattern.id = QStringLiteral("Daily");
        pattern.uuid = QUuid::createUuid();
        network.timePatterns.append(pattern);
        data.replaceNetworkHydraulic(network, {});
    }

    InfrastructureEntity kind;
    HydraulicData data;
    QUuid uuid;
    ScopedUnits units;
    RecordedTerrainServer terrain;
};

// The Elevation group's widgets by their grid places.
struct ElevationRows {
    // Looks the widgets up once and keeps plain pointers that the inspector owns. Build it after
    // the inspector and do not use it once the inspector is gone.
    explicit ElevationRows(EntityInspectorWidget& inspector)
    {
        // The same group carries a different title by node kind: "Head" for a reservoir, "Bottom
        // Elevation" for a tank. The first title that matches wins, and later ones are skipped.
        for (const char* title : {"Elevation", "Head", "Bottom Elevation"}) {
            if (!group)
                group = ui_test::groupTitled(inspector.layoutConfiguration(), title);
        }
        mode = ui_test::gridCell<QComboBox>(group, 0, 0);
        retrieve = ui_test::gridCell<QPushButton>(group, 1, 0);
        status = ui_test::gridCell<QLabel>(group, 2, 0);
        terrainLabel = ui_test::gridCell<QLabel>(group, 3, 0);
        terrain = ui_test::gridCell<UnitNumericSpinBox>(group, 3, 1);
        offsetLabel = ui_test::gridCell<QLabel>(group, 4, 0);
        offset = ui_test::gridCell<UnitNumericSpinBox>(group, 4, 1);
        totalLabel = ui_test::gridCell<QLabel>(group, 5, 0);
        total = ui_test::gridCell<UnitNumericSpinBox>(group, 5, 1);
        headPattern = ui_test::gridCell<QComboBox>(group, 6, 1);
    }

    // The rows that appear with terrain mode and vanish without it. The status label is left out
    // because the tests check it on its own, and the total stays visible in both modes.
    QList<QWidget*> terrainRows() const
    {
        return {retrieve, terrainLabel, terrain, offsetLabel, offset};
    }

    // Needs its null start, because the constructor tests it before the first lookup has assigned
    // it. The other pointers are set there without being read first.
    GroupBoxCollapsible* group = nullptr;
    QComboBox* mode;
    QPushButton* retrieve;
    QLabel* status;
    QLabel* terrainLabel;
    UnitNumericSpinBox* terrain;
    QLabel* offsetLabel;
    UnitNumericSpinBox* offset;
    QLabel* totalLabel;
    UnitNumericSpinBox* total;
    QComboBox* headPattern;
};

// Qt reports a widget as visible when its whole parent chain is shown, so the visibility and focus
// checks need both the right tab and a shown window.
void showInputTab(EntityInspectorWidget& inspector)
{
    inspector.setCurrentTabIndex(1);
    inspector.show();
}

// Goes through the junction setter, so the fixture must hold a junction. Tests call it before
// building the inspector, which then opens with the terrain rows in place.
void useTerrainMode(NodeFixture& f)
{
    f.data.setJunctionElevationInputType(f.uuid, HydraulicNodeElevationInputType::TerrainElevationPlusOffset);
}

// Finds the box as a child of the inspector at any depth and counts a closed or hidden one as
// none. The tests run on after the step that opens the box, so it must be shown without blocking.
QMessageBox* errorBox(EntityInspectorWidget& inspector)
{
    QMessageBox* box = inspector.findChild<QMessageBox*>();
    return box && box->isVisible() ? box : nullptr;
}

TEST(EntityInspectorPositionTest, AltitudeIsShownInTheDisplayUnit)
{
    // A point without altitude must show a dash rather than a zero, which would read as a real
    // height.
    NodeFixture point(InfrastructureEntity::DemandPoint);
    GroupsInspector pointInspector(&point.data, InfrastructureEntity::DemandPoint, point.uuid);
    GroupBoxCollapsible* pointPosition = ui_test::groupTitled(pointInspector.layoutConfiguration(), "Position");
    EXPECT_EQ(ui_test::gridCell<QLabel>(pointPosition, 2, 1)->text(), QStringLiteral("\u2014"));

    NodeFixture f(InfrastructureEntity::Junction, {8.25, 47.5, 100.0});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    GroupBoxCollapsible* position = ui_test::groupTitled(inspector.layoutConfiguration(), "Position");
    QLabel* altitude = ui_test::gridCell<QLabel>(position, 2, 1);
    EXPECT_EQ(altitude->text(), QStringLiteral("100\u00a0m"));

    // The label was fetched before the unit changed, so this proves that the existing widget is
    // refreshed and not just built correctly.
    ScopedUnits::context().setUnits(QJsonObject {{"altitude", "ft"}});
    // 100 m / 0.3048 m per ft, six significant digits.
    EXPECT_EQ(altitude->text(), QStringLiteral("328.084\u00a0ft"));
}

// The coordinate is changed on the model and must arrive in boxes fetched earlier. The locate
// button must ask for this very node, once.
TEST(EntityInspectorPositionTest, CoordinateEditsAndLocateReachTheModel)
{
    NodeFixture f(InfrastructureEntity::DemandPoint);
    GroupsInspector inspector(&f.data, InfrastructureEntity::DemandPoint, f.uuid);
    GroupBoxCollapsible* position = ui_test::groupTitled(inspector.layoutConfiguration(), "Position");
    auto* latitude = ui_test::gridCell<CoordinateNumericSpinBox>(position, 0, 1);
    auto* longitude = ui_test::gridCell<CoordinateNumericSpinBox>(position, 1, 1);
    EXPECT_DOUBLE_EQ(latitude->value(), 47.5);
    QList<QUuid> located;
    QObject::connect(&f.data, &HydraulicData::signalEntityLocateRequested,
        [&](InfrastructureEntity kind, const QUuid& uuid) {
            EXPECT_EQ(kind, InfrastructureEntity::DemandPoint);
            located.append(uuid);
        });

    // Longitude comes first here too, so the latitude box must show 46.0 and the longitude box
    // 9.5. Swapped axes would fail both checks.
    f.data.setDemandPointCoordinate(f.uuid, {9.5, 46.0, std::nullopt});
    ui_test::gridCell<QPushButton>(position, 3, 0)->click();

    EXPECT_DOUBLE_EQ(latitude->value(), 46.0);
    EXPECT_DOUBLE_EQ(longitude->value(), 9.5);
    EXPECT_EQ(located, QList<QUuid> {f.uuid});
}

// Typed past the poles or past the elevation range, the value was cut to
// the digits the box allowed and written: a junction moved thousands of
// kilometres, or sank to a tenth of its height, without a sign.
TEST(EntityInspectorPositionTest, ValuesTypedPastTheirRangeWriteNothingAndStay)
{
    NodeFixture f(InfrastructureEntity::Junction, {8.25, 47.5, std::nullopt});
    f.data.setJunctionElevationM(f.uuid, 250.0);
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    GroupBoxCollapsible* position = ui_test::groupTitled(inspector.layoutConfiguration(), "Position");
    auto* latitude = ui_test::gridCell<CoordinateNumericSpinBox>(position, 0, 1);
    // The ElevationRows object is a temporary, but the pointer taken from it stays valid because
    // the widget belongs to the inspector.
    UnitNumericSpinBox* elevation = ElevationRows(inspector).total;

    // The first entry spells out the pair type and the braces after it adopt that type, which lets
    // coordinate and unit boxes share one loop through their common base.
    for (auto [box, typed] : {std::pair<QAbstractSpinBox*, QString>{latitude, "91"},
                              {latitude, "95"}, {elevation, "15000"}}) {
        SCOPED_TRACE(typed.toStdString());
        box->setFocus();
        ui_test::typeOver(*box, typed);
        // Enter and loss of focus are two separate ways to commit. A refused value has to survive
        // both without being written.
        ui_test::pressEnter(*box);
        ui_test::sendFocusOut(*box);
        // Compares the beginning only, since the box adds its unit after the typed digits.
        EXPECT_TRUE(ui_test::shownText(*box).startsWith(typed)) << ui_test::shownText(*box).toStdString();
        // Both stored values are checked for each entry, so a latitude that leaked into the
        // elevation, or the reverse, would show as well.
        EXPECT_DOUBLE_EQ(f.data.junction(f.uuid)->coordinate.latitude, 47.5);
        EXPECT_DOUBLE_EQ(f.data.junction(f.uuid)->elevationM, 250.0);
        // Drops the refused text so that the next entry does not start from a box that still holds
        // it.
        ui_test::pressEscape(*box);
    }
}

// Typed one key at a time, the event loop turning in between.
void typeSlowly(QWidget& box, const QString& text)
{
    // Selects the old text so that the first key replaces it instead of adding to it.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    for (const QChar c : text) {
        // The conversion yields a zero character for anything outside Latin-1, so pass plain
        // digits, signs and letters.
        QTest::keyClick(&box, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// A value past the range is kept and not written; the box shows that it was
// refused, and the range it must keep to, until it is corrected or dropped.
TEST(EntityInspectorPositionTest, ARefusedValueIsMarkedUntilCorrectedOrEscaped)
{
    NodeFixture f(InfrastructureEntity::Junction, {8.25, 47.5, std::nullopt});
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    GroupBoxCollapsible* position = ui_test::groupTitled(inspector.layoutConfiguration(), "Position");
    auto* latitude = ui_test::gridCell<CoordinateNumericSpinBox>(position, 0, 1);
    QLineEdit* field = ui_test::lineEditOf(*latitude);
    // Colour and tooltip are taken before anything is typed, because they are the reference for
    // every later check of the mark.
    const QColor normalBase = field->palette().color(QPalette::Base);
    const QString normalTip = latitude->toolTip();
    // This is not the plain opposite of unmarked below. A box with a changed colour but the old
    // tooltip satisfies neither, so a mark that is half set or half removed fails the test.
    const auto marked = [&] {
        return field->palette().color(QPalette::Base) != normalBase
            && latitude->toolTip().contains(QStringLiteral("-90 \u00b0 to 90 \u00b0"));
    };
    const auto unmarked = [&] {
        return field->palette().color(QPalette::Base) == normalBase && latitude->toolTip() == normalTip;
    };
    latitude->setFocus();

    // Typing 95 alone must not mark the box. The value is judged when it is committed, here by
    // Enter.
    typeSlowly(*latitude, QStringLiteral("95"));
    EXPECT_TRUE(unmarked()) << "nothing refused yet";
    QTest::keyClick(latitude, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(marked()) << latitude->toolTip().toStdString();
    EXPECT_EQ(ui_test::shownText(*latitude), QStringLiteral("95 \u00b0"));

    // Refused again below the range; corrected, it is unmarked before Enter.
    typeSlowly(*latitude, QStringLiteral("-91"));
    QTest::keyClick(latitude, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(marked());
    // The mark goes away while typing, as soon as the text is back in range. The model receives 45
    // with the Enter that follows.
    typeSlowly(*latitude, QStringLiteral("45"));
    EXPECT_TRUE(unmarked());
    QTest::keyClick(latitude, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.data.junction(f.uuid)->coordinate.latitude, 45.0);
    EXPECT_TRUE(unmarked());

    // Refused as focus leaves, dropped with Escape.
    typeSlowly(*latitude, QStringLiteral("95"));
    // Leaving the field commits just as Enter does, so the mark must appear without a key press.
    ui_test::sendFocusOut(*latitude);
    QCoreApplication::processEvents();
    EXPECT_TRUE(marked());
    // Escape falls back to the last stored value, the 45 written above, and not to the 47.5 the
    // node started with.
    QTest::keyClick(latitude, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(unmarked());
    EXPECT_EQ(ui_test::shownText(*latitude), QStringLiteral("45 \u00b0"));
    EXPECT_DOUBLE_EQ(f.data.junction(f.uuid)->coordinate.latitude, 45.0);
}

TEST(EntityInspectorElevationTest, DirectValueModeHidesTheTerrainRows)
{
    NodeFixture f;
    // The three numbers are chosen so that the source of the total is plain: 250 is the direct
    // value, while terrain and offset give 100 + 10 = 110.
    f.data.setJunctionElevationM(f.uuid, 250.0);
    f.data.setJunctionTerrainElevationM(f.uuid, 100.0);
    f.data.setJunctionElevationOffsetM(f.uuid, 10.0);
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    ElevationRows rows(inspector);

    for (QWidget* row : rows.terrainRows())
        EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(rows.status->isVisible());
    EXPECT_FALSE(rows.total->isReadOnly());
    EXPECT_EQ(rows.total->value(), 250.0);

    // Expanding a group shows its contents again, which could bring back rows that the mode had
    // hidden. The mode has to be applied once more after that.
    rows.group->setCollapsed(true);
    rows.group->setCollapsed(false);
    for (QWidget* row : rows.terrainRows())
        EXPECT_FALSE(row->isVisible()) << "expanding keeps the mode's rows hidden";
    EXPECT_TRUE(rows.total->isVisible());

    // Entry 1 is terrain plus offset. Choosing it must write the mode to the model, reveal the
    // rows and switch the total from 250 to a locked 110.
    rows.mode->setCurrentIndex(1);

    EXPECT_EQ(f.data.junction(f.uuid)->elevationInputType,
        HydraulicNodeElevationInputType::TerrainElevationPlusOffset);
    for (QWidget* row : rows.terrainRows())
        EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(rows.total->isReadOnly());
    EXPECT_EQ(rows.total->value(), 110.0);
    EXPECT_EQ(rows.offsetLabel->text(), QStringLiteral("Elevation Offset"));
}

TEST(EntityInspectorElevationTest, TerrainPlusOffsetLocksTheTotal)
{
    NodeFixture f;
    useTerrainMode(f);
    f.data.setJunctionTerrainElevationM(f.uuid, 100.0);
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    ElevationRows rows(inspector);

    // Twenty-five steps store an offset of 2.5 m, so one step is 0.1 m, and the total follows as
    // 100 + 2.5 = 102.5.
    ui_test::gridCell<UnitNumericSpinBox>(rows.group, 4, 1)->stepBy(25);

    EXPECT_DOUBLE_EQ(f.data.junction(f.uuid)->elevationOffsetM, 2.5);
    EXPECT_DOUBLE_EQ(rows.total->value(), 102.5);
    EXPECT_TRUE(rows.total->isReadOnly());
    // Lifts the widget's own lock on purpose, to show that the model setter refuses a direct total
    // in this mode as well. The stored direct elevation stays at 0.0, because the sum of 102.5 is
    // never written into it.
    rows.total->setReadOnly(false);
    rows.total->stepBy(10);
    EXPECT_EQ(rows.total->lastCommitResult(), NumericCommitResult::SetterRefused);
    EXPECT_DOUBLE_EQ(f.data.junction(f.uuid)->elevationM, 0.0);
}

TEST(EntityInspectorElevationTest, ReservoirHeadPatternWritesTheModeBeforeThePattern)
{
    NodeFixture f(InfrastructureEntity::Reservoir);
    GroupsInspector inspector(&f.data, InfrastructureEntity::Reservoir, f.uuid);
    ElevationRows rows(inspector);
    EXPECT_EQ(rows.group->title(), QStringLiteral("Head"));
    const QUuid daily = f.data.networkHydraulic().timePatterns[0].uuid;
    QList<std::pair<HydraulicTimePatternMode, QUuid>> seen;
    // Records mode and pattern together at each change signal, so the list shows the intermediate
    // states and their order, not just the end result.
    QObject::connect(&f.data, &HydraulicData::signalNodeChanged, [&] {
        const HydraulicNodeReservoir r = *f.data.reservoir(f.uuid);
        seen.append({r.headPatternMode, r.headPatternUuid});
    });

    // One choice in the list causes two writes. First the mode switches with the pattern still
    // null, then the pattern is set. The exact comparison below fails on a swapped order and also
    // on an extra or missing signal.
    rows.headPattern->setCurrentIndex(rows.headPattern->findText(QStringLiteral("Daily")));

    const QList<std::pair<HydraulicTimePatternMode, QUuid>> expected {
        {HydraulicTimePatternMode::TimePattern, QUuid()},
        {HydraulicTimePatternMode::TimePattern, daily}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rows.headPattern->currentText(), QStringLiteral("Daily"));
}

// Covers one request from click to report, with a full answer and with one that names no dataset
// and a local datum.
TEST(EntityInspectorTerrainRequestTest, AnswerIsWrittenAndReported)
{
    struct Case {
        QByteArray answer;
        QString status;
    };
    // The value is rounded for display, 412.3456 to 412.346, and the dataset is left out of the
    // brackets when the answer has none.
    const QList<Case> cases {
        {kReadyAnswer,
            "Retrieved 412.346 m (copernicus-glo30, EGM2008, 30 m source resolution)."},
        {R"({"status":"ready","elevation_m":412.3456,"vertical_datum":"local","nominal_resolution_m":7.5})",
            "Retrieved 412.346 m (local datum, 7.5 m source resolution)."},
    };
    for (const Case& c : cases) {
        NodeFixture f;
        useTerrainMode(f);
        GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
        showInputTab(inspector);
        ElevationRows rows(inspector);

        rows.retrieve->click();

        // Stops the test if no call was recorded, because the next check reads the first entry.
        ASSERT_EQ(f.terrain.server->elevationCalls.size(), 1);
        // The query names latitude first, the reverse of the coordinate's own order, and writes
        // eight decimals.
        EXPECT_TRUE(f.terrain.server->elevationCalls[0].endsWith(
            QStringLiteral("latitude=47.50000000&longitude=8.25000000")));
        // No answer has been emitted yet, so the button must show the running request and refuse a
        // second click.
        EXPECT_EQ(rows.retrieve->text(), QStringLiteral("Retrieving Terrain Elevation..."));
        EXPECT_FALSE(rows.retrieve->isEnabled());

        emit f.terrain.server->signalTerrainElevationDataReceived(c.answer);

        // The model keeps the full precision of the answer. Rounding belongs to the status text
        // alone.
        EXPECT_EQ(f.data.junction(f.uuid)->terrainElevationM, 412.3456);
        EXPECT_EQ(rows.status->text(), c.status);
        EXPECT_TRUE(rows.status->isVisible());
        EXPECT_EQ(rows.retrieve->text(), QStringLiteral("Retrieve Terrain Elevation"));
        EXPECT_TRUE(rows.retrieve->isEnabled());
        // The tooltip repeats the status without its frame. mid(10) cuts the ten characters of
        // "Retrieved " and chopped(1) cuts the full stop, which leaves "412.346 m (...)".
        EXPECT_TRUE(rows.retrieve->toolTip().endsWith(c.status.mid(10).chopped(1)));
        EXPECT_EQ(errorBox(inspector), nullptr);
    }
}

// Each case ends with the same box title and heading, an unchanged model and a button ready for
// another try. The informative text alone tells the causes apart.
TEST(EntityInspectorTerrainRequestTest, FailuresWriteNothingAndOpenTheWarning)
{
    // The meanwhile step runs between the click and the answer. An empty answer marks a case in
    // which no request may go out at all.
    struct Case {
        const char* name;
        CoordinateWGS84 position;
        std::function<void(NodeFixture&)> meanwhile;
        QByteArray answer;
        QString message;
    };
    const CoordinateWGS84 valid {8.25, 47.5, std::nullopt};
    const auto nothing = [](NodeFixture&) {};
    // The first case sends a good answer for latitude 47.5 after the node has moved to 47.6, so a
    // valid height must still be dropped. The pending case carries an elevation of 1, which would
    // show up if the status were not looked at first.
    const QList<Case> cases {
        {"moved", valid,
            [](NodeFixture& f) { f.data.setNodeCoordinate(f.uuid, {8.25, 47.6, std::nullopt}); },
            kReadyAnswer,
            "The node position changed while the terrain elevation was being retrieved. Please try again."},
        {"latitude 91", {8.25, 91.0, std::nullopt}, nothing, {},
            "The node does not have a valid WGS84 position."},
        {"infinite longitude", {std::numeric_limits<double>::infinity(), 47.5, std::nullopt}, nothing,
            {}, "The node does not have a valid WGS84 position."},
        {"array", valid, nothing, "[412.3]", "The ZARVO terrain subsystem returned invalid JSON: "},
        {"not ready", valid, nothing, R"({"status":"pending","elevation_m":1})",
            "The ZARVO terrain subsystem did not return a successful response."},
        {"no elevation", valid, nothing, R"({"status":"ready"})",
            "The ZARVO terrain subsystem returned no elevation for this position."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeFixture f(InfrastructureEntity::Junction, c.position);
        useTerrainMode(f);
        GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
        showInputTab(inspector);
        ElevationRows rows(inspector);

        rows.retrieve->click();
        c.meanwhile(f);
        if (!c.answer.isEmpty()) {
            ASSERT_EQ(f.terrain.server->elevationCalls.size(), 1);
            emit f.terrain.server->signalTerrainElevationDataReceived(c.answer);
        } else {
            // A position outside WGS84 is turned down before the server is asked, so the warning
            // is already open after the click.
            EXPECT_TRUE(f.terrain.server->elevationCalls.isEmpty());
        }

        // Zero is the value the junction started with, which shows that the failed request wrote
        // nothing.
        EXPECT_EQ(f.data.junction(f.uuid)->terrainElevationM, 0.0);
        QMessageBox* box = errorBox(inspector);
        ASSERT_NE(box, nullptr);
        // Compares the beginning only, because the message for invalid JSON goes on with details
        // after the colon.
        EXPECT_TRUE(box->informativeText().startsWith(c.message)) << box->informativeText().toStdString();
        EXPECT_EQ(box->text(), QStringLiteral("The terrain elevation could not be retrieved."));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Terrain Elevation"));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(rows.retrieve->text(), QStringLiteral("Retrieve Terrain Elevation"));
        EXPECT_TRUE(rows.retrieve->isEnabled());
        // The failure is reported in the box alone. The status row stays empty.
        EXPECT_TRUE(rows.status->text().isEmpty());
        box->close();
    }
}

TEST(EntityInspectorTerrainRequestTest, ServerRefusalEndsTheRequestAndAnswersWhileIdleAreIgnored)
{
    NodeFixture f;
    useTerrainMode(f);
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    ElevationRows rows(inspector);

    // No request is running, so even a complete answer must not touch the node.
    emit f.terrain.server->signalTerrainElevationDataReceived(kReadyAnswer);
    EXPECT_EQ(f.data.junction(f.uuid)->terrainElevationM, 0.0);

    rows.retrieve->click();
    // The server's own message has to reach the box unchanged, and the button must come back even
    // though no answer will follow.
    emit f.terrain.server->signalTerrainElevationFailed(
        QStringLiteral("A terrain elevation request is already in progress"));
    ASSERT_NE(errorBox(inspector), nullptr);
    EXPECT_EQ(errorBox(inspector)->informativeText(),
        QStringLiteral("A terrain elevation request is already in progress"));
    EXPECT_TRUE(rows.retrieve->isEnabled());
}

TEST(EntityInspectorTerrainRequestTest, ADownloadFailureIsShownAsPlainText)
{
    NodeFixture f;
    useTerrainMode(f);
    GroupsInspector inspector(&f.data, InfrastructureEntity::Junction, f.uuid);
    showInputTab(inspector);
    ElevationRows rows(inspector);

    rows.retrieve->click();
    // The message contains markup on purpose. Shown as rich text, the tags would vanish and part
    // of the message would turn into a link.
    const QString failure = QStringLiteral("<b>Host</b> <a href=\"http://x\">dem.example</a> not found");
    emit f.terrain.server->signalTerrainElevationFailed(failure);
    QMessageBox* box = errorBox(inspector);
    ASSERT_NE(box, nullptr);
    // Qt gives the informative label this object name inside the message box, and the box has no
    // public accessor for the label itself.
    auto* shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), failure);
    // The label's text is the same string in either format, so it is this check that proves the
    // tags are displayed literally.
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
}

} // namespace
