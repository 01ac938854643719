/*
 * Tests the pump inspector at widget level: a network is built around a pump, the inspector's
 * editors are read or driven, and the outcome is compared with what the data model stores.
 * PumpFixture owns the model and the inspector, finds widgets by grid position or table cell, and
 * hands out copies of the stored pump and controls. A write from a table cell can be read back
 * from the model at once, while the inspector's refresh after a model change waits for a turn of
 * the event loop, which settle() supplies. Controls come either from the shape callback, which
 * runs before the inspector is built, or from addControl, which works the inspector's own button.
 */
#include "inspector_groups_test_support.h"
#include "numeric_editor_test_support.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_pump.h"
#include "ui/inspector_item_roles.h"
#include "ui/numeric_spin_box.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The display units are those the stored fields are named in, such as kW for constantPowerKw and m
// for triggerWaterLevelM. A number shown or typed can therefore be compared with the stored one
// without conversion.
QJsonObject pumpUnits()
{
    return {{"power", "kW"}, {"pump_speed_ratio", "1"}, {"energy", "kW.h"}, {"elapsed_time", "s"},
        {"water_level", "m"}};
}

// A pump between two junctions, a disabled and an enabled tank; the network
// can be shaped before the inspector is built.
struct PumpFixture {
    // The shape callback may be empty and is then skipped. It receives a working copy of the
    // network in which the first tank is already disabled, and a reference to the pump inside that
    // copy, so edits to either one are stored by the replace that follows.
    explicit PumpFixture(const std::function<void(NetworkHydraulic&, HydraulicLinkPump&)>& shape = {})
    {
        const QUuid a = data.addJunction({8.25, 47.5, std::nullopt});
        const QUuid b = data.addJunction({8.26, 47.5, std::nullopt});
        // The uuid outlives the replacement of the whole network below, so the pump is looked up
        // by it again when the inspector is built.
        uuid = data.addPump(a, b, {8.255, 47.5, std::nullopt});
        disabledTank = data.addTank({8.27, 47.5, std::nullopt});
        tank = data.addTank({8.28, 47.5, std::nullopt});
        NetworkHydraulic network = data.networkHydraulic();
        network.tanks.first().metadata.enabled = false;
        if (shape)
            shape(network, network.pumps.first());
        data.replaceNetworkHydraulic(network, {});
        // The model's network announcement passes before the inspector exists.
        settle();
        inspector = std::make_unique<EntityInspectorPump>(&data, *data.pump(uuid));
        // The group boxes and the table belong to the inspector. These raw pointers are good only
        // while it lives.
        input = ui_test::groupTitled(inspector->layoutConfiguration(), "Pump Input");
        cost = ui_test::groupTitled(inspector->layoutConfiguration(), "Energy Cost Input");
        table = inspector->findChild<QTableWidget*>();
    }

    // Returns a copy of the stored pump, so a test has to call it again after each change to see
    // the new state.
    HydraulicLinkPump pump() const { return *data.pump(uuid); }
    QList<HydraulicControlSimple> controls() const { return data.networkHydraulic().controlsSimple; }
    static void settle() { QCoreApplication::processEvents(); }
    QComboBox* type() const { return ui_test::gridCell<QComboBox>(input, 0, 1); }
    QLabel* powerLabel() const { return ui_test::gridCell<QLabel>(input, 1, 0); }
    UnitNumericSpinBox* power() const { return ui_test::gridCell<UnitNumericSpinBox>(input, 1, 1); }
    // The dynamic cast gives null when the cell holds another kind of widget or none, which lets a
    // test assert the editor type. The tests use column 2 for the trigger node, 3 for the level or
    // time, 4 for the action and 5 for the setting.
    template <typename Widget> Widget* cell(int row, int column) const
    {
        return dynamic_cast<Widget*>(table->cellWidget(row, column));
    }
    // Adds a control as a user would: choose its kind, press the button, then let the table catch
    // up. The enum value is used as the combo index, so the combo's entries must stay in enum
    // order.
    void addControl(HydraulicControlSimpleType kind)
    {
        auto* kinds = inspector->findChildren<QComboBox*>().value(0);
        // The kind combo has no name to search for. It is recognised as the combo with four
        // entries that shares its parent with the table; combos inside the table have another
        // parent. Adding a fifth kind means changing this count.
        for (QComboBox* combo : inspector->findChildren<QComboBox*>())
            if (combo->parent() == table->parent() && combo->count() == 4)
                kinds = combo;
        kinds->setCurrentIndex(static_cast<int>(kind));
        for (QPushButton* button : inspector->findChildren<QPushButton*>())
            if (button->text() == "Add Control")
                button->click();
        settle();
    }

    // Member order matters: members are destroyed in reverse, so the inspector goes before the
    // data it points to, and the units outlast both.
    ui_test::ScopedUnits units {pumpUnits()};
    ui_test::RecordedTerrainServer terrain;
    HydraulicData data;
    QUuid uuid;
    QUuid disabledTank;
    QUuid tank;
    std::unique_ptr<EntityInspectorPump> inspector;
    GroupBoxCollapsible* input = nullptr;
    GroupBoxCollapsible* cost = nullptr;
    QTableWidget* table = nullptr;
};

// Builds a control of the given type that acts on the pump. The id is fixed, so the fresh uuid is
// what tells two such controls apart. The time of day is 25 hours, 86400 + 3600 s, to show how a
// time past midnight is displayed.
HydraulicControlSimple elapsedControl(const QUuid& pump, HydraulicControlSimpleType type)
{
    HydraulicControlSimple control;
    control.id = QStringLiteral("C1");
    control.uuid = QUuid::createUuid();
    control.linkUuid = pump;
    control.type = type;
    control.triggerTimeOfDayS = 90000;
    return control;
}

} // namespace

TEST(EntityInspectorPumpTest, CurveTypesHideThePowerRowAndKeepTheStoredPower)
{
    PumpFixture f([](NetworkHydraulic&, HydraulicLinkPump& pump) { pump.constantPowerKw = 12.0; });
    // isHidden() reports the widget's own hidden flag. isVisible() would be false for every row
    // here, because the inspector itself is not shown in this test.
    EXPECT_FALSE(f.power()->isHidden());
    f.type()->setCurrentIndex(1);
    f.settle();
    EXPECT_EQ(f.pump().definitionType, HydraulicLinkPumpDefinitionType::OnePointCurve);
    EXPECT_TRUE(f.powerLabel()->isHidden());
    EXPECT_TRUE(f.power()->isHidden());
    EXPECT_DOUBLE_EQ(f.pump().constantPowerKw, 12.0);
    // Going back to the first type must bring back the 12 kW entered earlier, which shows that the
    // curve type only hid the value and did not reset it.
    f.type()->setCurrentIndex(0);
    f.settle();
    EXPECT_FALSE(f.power()->isHidden());
    EXPECT_DOUBLE_EQ(f.power()->value(), 12.0);

    // This pump has a curve type before its inspector exists, so the row must be hidden while the
    // inspector is built and not just when the combo changes.
    PumpFixture imported([](NetworkHydraulic&, HydraulicLinkPump& pump) {
        pump.definitionType = HydraulicLinkPumpDefinitionType::MultiPointCurve;
    });
    EXPECT_EQ(imported.type()->currentText(), "Multi-point curve");
    EXPECT_TRUE(imported.power()->isHidden());
}

TEST(EntityInspectorPumpTest, CombosKeepMissingReferencesAndShowTheStoredChoices)
{
    // No pattern in the network has this uuid. The combo has to show it as an entry of its own,
    // because falling back to another entry would misreport what the pump stores.
    const QUuid lost = QUuid::createUuid();
    PumpFixture f([&](NetworkHydraulic&, HydraulicLinkPump& pump) {
        pump.speedPatternUuid = lost;
        pump.energyPricePerKwh = 0.25;
        pump.constantEfficiencyPercent = 75.0;
    });
    auto* speed = ui_test::gridCell<QComboBox>(f.input, 4, 1);
    EXPECT_EQ(speed->currentText(), "[Missing Pattern] " + lost.toString(QUuid::WithoutBraces));
    auto* efficiency = ui_test::gridCell<QComboBox>(f.cost, 0, 1);
    EXPECT_EQ(efficiency->itemText(1), "Constant (75.0%)");
    auto* price = ui_test::gridCell<UnitEnergyPriceSpinBox>(f.cost, 1, 1);
    // With the global price in force the pump's own price is still shown, but its editor is
    // disabled. Choosing the second entry makes the price constant and enables the same editor.
    EXPECT_EQ(ui_test::gridCell<QComboBox>(f.cost, 2, 1)->currentText(), "Global");
    EXPECT_FALSE(price->isEnabled());
    EXPECT_DOUBLE_EQ(price->value(), 0.25);

    ui_test::gridCell<QComboBox>(f.cost, 2, 1)->setCurrentIndex(1);
    f.settle();
    EXPECT_EQ(f.pump().energyPriceInputType, HydraulicLinkPumpEnergyPriceInputType::Constant);
    EXPECT_TRUE(price->isEnabled());
    // The missing reference is dropped only when the user picks another entry; the first one
    // clears the uuid.
    speed->setCurrentIndex(0);
    f.settle();
    EXPECT_TRUE(f.pump().speedPatternUuid.isNull());
}

TEST(EntityInspectorPumpTest, ABurstOfChangesRefreshesOnce)
{
    PumpFixture f;
    f.settle();
    auto* speed = ui_test::gridCell<QComboBox>(f.input, 4, 1);
    // Rows inserted into the pattern combo's model serve as the sign of a refresh. The spy starts
    // after a settle, so insertions from building the inspector are not counted.
    QSignalSpy rebuilds(speed->model(), &QAbstractItemModel::rowsInserted);
    // Ten writes raise the speed from 0.51 to 0.60 without a turn of the event loop. The count
    // must stay 0 until settle(), then reach 1, with the editor showing the last value.
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(f.data.setPumpInitialSpeed(f.uuid, 0.5 + 0.01 * i));
    EXPECT_EQ(rebuilds.count(), 0);
    f.settle();
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_DOUBLE_EQ(ui_test::gridCell<UnitNumericSpinBox>(f.input, 2, 1)->value(), 0.6);
}

TEST(EntityInspectorPumpControlsTest, AddControlUsesTheFirstEnabledTank)
{
    PumpFixture f;
    f.addControl(HydraulicControlSimpleType::AboveLevelOrPressure);
    ASSERT_EQ(f.controls().size(), 1);
    // The disabled tank comes first in the network, so a choice that ignored the enabled flag
    // would pick that one instead.
    EXPECT_EQ(f.controls()[0].triggerNodeUuid, f.tank);
    EXPECT_EQ(f.controls()[0].action, HydraulicControlActionType::Close);
    ASSERT_EQ(f.table->rowCount(), 1);
    EXPECT_EQ(f.cell<QComboBox>(0, 4)->currentText(), "Turn off");
    EXPECT_TRUE(f.cell<QComboBox>(0, 2)->currentText().startsWith("Tank: "));
}

// The node list holds the enabled tanks, reservoirs and junctions after
// "Select node"; a trigger that is not among them is kept as its own entry.
TEST(EntityInspectorPumpControlsTest, NodeListShowsEnabledNodesAndKeepsAMissingTrigger)
{
    const QUuid gone = QUuid::createUuid();
    PumpFixture f([&](NetworkHydraulic& network, HydraulicLinkPump& pump) {
        HydraulicControlSimple onTank = elapsedControl(pump.uuid, HydraulicControlSimpleType::BelowLevelOrPressure);
        // Index 1 is the enabled tank, as the fixture disables the one at index 0.
        onTank.triggerNodeUuid = network.tanks.at(1).uuid;
        HydraulicControlSimple onGone = elapsedControl(pump.uuid, HydraulicControlSimpleType::AboveLevelOrPressure);
        onGone.uuid = QUuid::createUuid();
        onGone.triggerNodeUuid = gone;
        network.controlsSimple = {onTank, onGone};
    });
    ASSERT_EQ(f.table->rowCount(), 2);
    QComboBox* tankRow = f.cell<QComboBox>(0, 2);
    QComboBox* goneRow = f.cell<QComboBox>(1, 2);
    ASSERT_NE(tankRow, nullptr);
    ASSERT_NE(goneRow, nullptr);
    // "Select node", the enabled tank and the two junctions.
    ASSERT_EQ(tankRow->count(), 4);
    EXPECT_EQ(tankRow->itemText(0), "Select node");
    EXPECT_TRUE(tankRow->itemData(0, kUuidRole).toUuid().isNull());
    EXPECT_EQ(tankRow->currentIndex(), 1);
    EXPECT_EQ(tankRow->currentData(kUuidRole).toUuid(), f.tank);
    EXPECT_TRUE(tankRow->itemText(2).startsWith("Junction: "));
    // The row with the unknown trigger has the same four entries plus its own at index 4. The
    // other row does not get that extra entry.
    ASSERT_EQ(goneRow->count(), 5);
    EXPECT_EQ(goneRow->currentIndex(), 4);
    EXPECT_EQ(goneRow->currentText(), "[Missing or disabled] " + gone.toString(QUuid::WithoutBraces));

    const QUuid junction = tankRow->itemData(3, kUuidRole).toUuid();
    tankRow->setCurrentIndex(3);
    EXPECT_EQ(f.controls()[0].triggerNodeUuid, junction);
}

TEST(EntityInspectorPumpControlsTest, TimesAreShownAndStoredInWholeSeconds)
{
    // Row 0 holds the clock control and row 1 the elapsed time control, in the order of the stored
    // list.
    PumpFixture f([](NetworkHydraulic& network, HydraulicLinkPump& pump) {
        network.controlsSimple = {elapsedControl(pump.uuid, HydraulicControlSimpleType::AtTimeOfDay),
            elapsedControl(pump.uuid, HydraulicControlSimpleType::AfterElapsedTime)};
    });
    ASSERT_EQ(f.table->rowCount(), 2);
    auto* clock = f.cell<QTimeEdit>(0, 3);
    ASSERT_NE(clock, nullptr);
    // The stored 90000 s wrap around the day: 90000 - 86400 = 3600 s, shown as 01:00. Setting
    // 06:30 then stores 6 * 3600 + 30 * 60 = 23400 s.
    EXPECT_EQ(clock->time(), QTime(1, 0));
    clock->setTime(QTime(6, 30));
    EXPECT_EQ(f.controls()[0].triggerTimeOfDayS, 23400u);
    // A control triggered by time has no node, so its node cell holds a label with a dash in place
    // of a combo.
    EXPECT_EQ(f.cell<QLabel>(0, 2)->text(), "\u2014");

    auto* elapsed = f.cell<UnitNumericSpinBox>(1, 3);
    ASSERT_NE(elapsed, nullptr);
    ui_test::typeOver(*elapsed, "3600.4");
    ui_test::pressEnter(*elapsed);
    EXPECT_EQ(f.controls()[1].triggerElapsedTimeS, 3600u);
    f.settle();
    // The editor is fetched again after the settle, so this part does not depend on the earlier
    // widget still being in the cell.
    elapsed = f.cell<UnitNumericSpinBox>(1, 3);
    // The last digit would pass the largest time the engine takes: the time
    // typed is refused whole, never cut to its first nine digits.
    ui_test::typeOver(*elapsed, "2147482801");
    ui_test::pressEnter(*elapsed);
    EXPECT_EQ(f.controls()[1].triggerElapsedTimeS, 3600u);
    EXPECT_TRUE(ui_test::shownText(*elapsed).startsWith("2147482801"));
}

// Every write rebuilt the rows one turn later and took the editor being typed
// in with it: "063000" stored 06:00:00 and the other keys were lost.
TEST(EntityInspectorPumpControlsTest, EditorsLiveOnWhileTheUserTypesAcrossTheRow)
{
    PumpFixture f([](NetworkHydraulic& network, HydraulicLinkPump& pump) {
        HydraulicControlSimple level = elapsedControl(pump.uuid, HydraulicControlSimpleType::BelowLevelOrPressure);
        level.uuid = QUuid::createUuid();
        level.triggerNodeUuid = network.tanks.last().uuid;
        // The Setting action with a pump speed gives this row an editor in column 5, which is the
        // next stop after the threshold in column 3.
        level.action = HydraulicControlActionType::Setting;
        level.setting.pumpSpeed = 1.0;
        network.controlsSimple = {elapsedControl(pump.uuid, HydraulicControlSimpleType::AtTimeOfDay), level};
    });
    f.inspector->show();
    // Keyboard focus is given only to widgets of the active window, and the checks below depend on
    // setFocus() taking effect.
    QApplication::setActiveWindow(f.inspector.get());
    // processEvents() alone does not carry out deleteLater() here, because no event loop is
    // running. Sending the deferred deletes as well makes a replaced editor really disappear, so
    // that the QPointers below turn null.
    const auto turn = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto typeKeyByKey = [&](QWidget* widget, const QString& text) {
        for (const QChar key : text) {
            QTest::keyClick(widget, key.toLatin1());
            turn();
        }
    };

    const QPointer<QTimeEdit> clock = f.cell<QTimeEdit>(0, 3);
    clock->setFocus();
    // Typing has to begin in the hour section for "063000" to fill hours, minutes and seconds in
    // turn.
    clock->setSelectedSection(QDateTimeEdit::HourSection);
    typeKeyByKey(clock, "063000");
    ASSERT_FALSE(clock.isNull()) << "the editor typed in lives on";
    EXPECT_EQ(f.controls()[0].triggerTimeOfDayS, 90000u) << "nothing is written while typing";
    QTest::keyClick(clock, Qt::Key_Return);
    turn();
    EXPECT_EQ(f.controls()[0].triggerTimeOfDayS, 23400u);

    // A commit by Tab leaves the next editor of the row in place, focused.
    const QPointer<UnitNumericSpinBox> threshold = f.cell<UnitNumericSpinBox>(1, 3);
    const QPointer<UnitNumericSpinBox> speed = f.cell<UnitNumericSpinBox>(1, 5);
    threshold->setFocus();
    // Selecting everything first makes the typed keys replace the old number instead of being
    // inserted into it.
    QTest::keyClick(threshold, Qt::Key_A, Qt::ControlModifier);
    typeKeyByKey(threshold, "2.5");
    // Moving the focus away is what commits the threshold, so no Return key is sent to it.
    speed->setFocus(Qt::TabFocusReason);
    turn();
    EXPECT_DOUBLE_EQ(f.controls()[1].triggerWaterLevelM, 2.5);
    ASSERT_FALSE(speed.isNull());
    ASSERT_FALSE(threshold.isNull());
    EXPECT_TRUE(speed->hasFocus());
    QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
    typeKeyByKey(speed, "0.8");
    QTest::keyClick(speed, Qt::Key_Return);
    turn();
    EXPECT_DOUBLE_EQ(*f.controls()[1].setting.pumpSpeed, 0.8);
    // The cell must still hold the very same widget after the commit, not an equal one built anew.
    EXPECT_EQ(f.cell<UnitNumericSpinBox>(1, 5), speed.data());
}

// Only rules with an action on the pump count. The first rule acts on it in its else branch alone
// and is counted; the second merely tests the pump in a premise and acts on another uuid, so the
// note says 1.
TEST(EntityInspectorPumpControlsTest, RuleNoteCountsRulesActingOnThePump)
{
    PumpFixture f([](NetworkHydraulic& network, HydraulicLinkPump& pump) {
        HydraulicControlRule elseOnly;
        elseOnly.uuid = QUuid::createUuid();
        elseOnly.elseActions = {{pump.uuid, std::nullopt, {}}};
        HydraulicControlRule premiseOnly;
        premiseOnly.uuid = QUuid::createUuid();
        HydraulicControlRulePremise premise;
        premise.entityUuid = pump.uuid;
        premiseOnly.premises = {premise};
        premiseOnly.thenActions = {{QUuid::createUuid(), std::nullopt, {}}};
        network.controlRules = {elseOnly, premiseOnly};
    });
    const QList<QLabel*> note = f.inspector->findChildren<QLabel*>();
    const auto found = std::find_if(note.begin(), note.end(),
        [](QLabel* label) { return label->text().contains("rule-based"); });
    ASSERT_NE(found, note.end());
    EXPECT_EQ((*found)->text(), "1 rule-based control also targets this pump. The controls above "
                                "are the pump's simple EPANET controls.");
    EXPECT_FALSE((*found)->isHidden());
}
