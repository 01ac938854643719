/*
 * Checks that the valve inspector offers the setting or curve that fits the valve type, and shows
 * it in the chosen units. ValveFixture links two junctions with a valve, lets the test shape the
 * network, and then builds the inspector and finds its configuration group. Tests reach the
 * widgets through the fixture's accessors and compare them with the record that valve() reads
 * back. Shaping has to come before the inspector, which is built from the record as it stands
 * then.
 */
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_valve.h"
#include "ui/numeric_spin_box.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One valve between two junctions, shaped before the inspector is built.
struct ValveFixture {
    explicit ValveFixture(const std::function<void(NetworkHydraulic&, HydraulicLinkValve&)>& shape = {},
        const QJsonObject& unitOverrides = {})
        : units(unitOverrides)
    {
        const QUuid a = data.addJunction({8.25, 47.5, std::nullopt});
        const QUuid b = data.addJunction({8.26, 47.5, std::nullopt});
        uuid = data.addValve(a, b, {8.255, 47.5, std::nullopt});
        if (shape) {
            NetworkHydraulic network = data.networkHydraulic();
            // The valve passed on is the one inside the same copy of the network, so one
            // write-back stores both its changes and any curves the test adds.
            shape(network, network.valves.first());
            data.replaceNetworkHydraulic(network, {});
        }
        inspector = std::make_unique<EntityInspectorValve>(&data, *data.valve(uuid));
        group = ui_test::groupTitled(inspector->layoutConfiguration(), "Valve Configuration");
    }

    HydraulicLinkValve valve() const { return *data.valve(uuid); }
    QComboBox* type() const { return ui_test::gridCell<QComboBox>(group, 1, 0); }
    QLabel* settingLabel() const { return ui_test::gridCell<QLabel>(group, 2, 0); }
    QStackedWidget* settings() const { return ui_test::gridCell<QStackedWidget>(group, 2, 1); }
    // Each type's setting has its own page in a stack, so this must be called again after the type
    // changes. It returns null when the current page is not a numeric editor.
    UnitNumericSpinBox* setting() const
    {
        return dynamic_cast<UnitNumericSpinBox*>(settings()->currentWidget());
    }
    QLabel* curveLabel() const { return ui_test::gridCell<QLabel>(group, 3, 0); }
    QComboBox* curves() const { return ui_test::gridCell<QComboBox>(group, 3, 1); }

    ui_test::ScopedUnits units;
    ui_test::RecordedTerrainServer terrain;
    HydraulicData data;
    QUuid uuid;
    // Declared after the data so that it is destroyed first, since it holds a pointer to the data.
    // The group below belongs to it.
    std::unique_ptr<EntityInspectorValve> inspector;
    GroupBoxCollapsible* group = nullptr;
};

} // namespace

// 10 m is 32.808 ft, and times 0.4333 that is 14.216 psi, shown as 14.22. With a specific gravity
// of 1.02 it becomes 14.500. The tight tolerance works because the editor holds the value rounded
// to two decimals.
TEST(EntityInspectorValveTest, PressureSettingConvertsWithTheSpecificGravity)
{
    ValveFixture f([](NetworkHydraulic&, HydraulicLinkValve& valve) { valve.settingPressureHeadM = 10.0; },
        {{"pressure_head", "psi"}});
    EXPECT_EQ(f.settingLabel()->text(), "Pressure Setting");
    // 0.4333 psi per foot of water.
    EXPECT_NEAR(f.setting()->value(), 14.22, 1e-9);
    EXPECT_TRUE(f.setting()->text().startsWith("14.22"));

    ui_test::ScopedUnits::context().setSpecificGravity(1.02);
    // Minor loss has no part in the pressure. The write serves as a data change, after which the
    // editor must show the value for the new gravity.
    ASSERT_TRUE(f.data.setValveMinorLoss(f.uuid, 0.5));
    EXPECT_NEAR(f.setting()->value(), 14.50, 1e-9);
    // The context is reached statically and not through the fixture, so the gravity is put back
    // for whatever runs next.
    ui_test::ScopedUnits::context().setSpecificGravity(1.0);
}

TEST(EntityInspectorValveTest, EachTypeShowsItsSettingOrCurve)
{
    HydraulicCurveValveHeadloss headloss;
    headloss.id = QStringLiteral("HL1");
    headloss.uuid = QUuid::createUuid();
    ValveFixture f([&](NetworkHydraulic& network, HydraulicLinkValve& valve) {
        network.curvesValveHeadloss = {headloss};
        valve.valveType = HydraulicLinkValveType::PBV;
    });
    EXPECT_EQ(f.settingLabel()->text(), "Pressure Drop");
    EXPECT_EQ(f.settings()->currentIndex(), 0);

    // The enum value is used as the combo index, so the entries must stand in the order of the
    // enum.
    f.type()->setCurrentIndex(static_cast<int>(HydraulicLinkValveType::GPV));
    EXPECT_EQ(f.valve().valveType, HydraulicLinkValveType::GPV);
    EXPECT_TRUE(f.settingLabel()->isHidden());
    EXPECT_TRUE(f.settings()->isHidden());
    EXPECT_FALSE(f.curves()->isHidden());
    EXPECT_EQ(f.curveLabel()->text(), "Head Loss Curve");
    // The placeholder and HL1 make two entries, so index 1 below is the curve. The ASSERT stops
    // the test if that entry is absent.
    ASSERT_EQ(f.curves()->count(), 2);
    EXPECT_EQ(f.curves()->currentText(), "Select curve...");
    f.curves()->setCurrentIndex(1);
    EXPECT_EQ(f.valve().headLossCurveUuid, headloss.uuid);

    // A stored type of 9 matches no entry, so the combo falls back to the first one and the curve
    // row stays hidden.
    ValveFixture odd([](NetworkHydraulic&, HydraulicLinkValve& valve) {
        valve.valveType = static_cast<HydraulicLinkValveType>(9);
    });
    EXPECT_EQ(odd.type()->currentIndex(), 0);
    EXPECT_TRUE(odd.curves()->isHidden());
}

// The record holds the position in percent. With the unit "%" the suffix is a no-break space and
// the sign; with the unit "1" the stored 40 is shown as 40 / 100 = 0.4 with no suffix.
TEST(EntityInspectorValveTest, PositionSuffixFollowsTheUnit)
{
    const auto positional = [](NetworkHydraulic&, HydraulicLinkValve& valve) {
        valve.valveType = HydraulicLinkValveType::PCV;
        valve.settingPositionPercent = 40.0;
    };
    ValveFixture percent(positional, {{"valve_position", "%"}});
    EXPECT_EQ(percent.settingLabel()->text(), "Position Setting");
    EXPECT_EQ(percent.curveLabel()->text(), "Characteristic Curve");
    EXPECT_EQ(percent.setting()->suffix(), "\u00a0%");
    ValveFixture fraction(positional, {{"valve_position", "1"}});
    EXPECT_EQ(fraction.setting()->suffix(), "");
    EXPECT_NEAR(fraction.setting()->value(), 0.4, 1e-12);
}
