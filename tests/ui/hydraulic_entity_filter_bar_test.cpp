/*
 * Drives the filter bar above an entity table as a user would and reads the outcome from the proxy
 * model. The fixture loads three pumps of 10, 20 and 30 kW, and build() chains table model,
 * counting proxy, view and bar under one host widget. Tests find a control by its tool tip, type
 * or click, then check the proxy's stored filters and its row count. Control also flows back: a
 * rebuild of the model or a change of units must update the controls. The unit settings are shared
 * beyond the fixture, so they are saved before each test and put back after it.
 */
#include "ui/hydraulic_entity_filter_bar.h"

#include "config/unit_profile_manager.h"
#include "entity_table_test_support.h"
#include "qstring_printer.h"
#include "ui/hydraulic_entity_filter_proxy_model.h"
#include "widget_test_support.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace entity_table_test;

namespace {

using zarvo::units::activeUnitContext;

// Shows its own texts in one column, so that a choice list can meet texts
// that differ only in case.
class ShownTextsModel : public HydraulicEntityTableModel {
public:
    ShownTextsModel(HydraulicData* data, QObject* parent)
        : HydraulicEntityTableModel(data, InfrastructureEntity::Pump, parent)
    {
    }
    // No column has index -1, so the base class supplies all texts until a test picks a column.
    int column = -1;
    QStringList texts;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the displayed text is replaced; other roles, other columns and rows beyond the list
        // still come from the base class.
        if (role == Qt::DisplayRole && index.column() == column && index.row() < texts.size())
            return texts[index.row()];
        return HydraulicEntityTableModel::data(index, role);
    }
};

HydraulicLinkPump pump(int n, const QString& id, double powerKw, HydraulicLinkPumpDefinitionType definition)
{
    HydraulicLinkPump record;
    record.id = id;
    // The number lets a test address the same pump later, as uuid(2) does for PU2.
    record.uuid = uuid(n);
    record.constantPowerKw = powerKw;
    record.definitionType = definition;
    return record;
}

class FilterBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zarvo::test::usePrivateConfigurationFolder();
        originalUnits = activeUnitContext().units();
        NetworkHydraulic network;
        using Definition = HydraulicLinkPumpDefinitionType;
        network.pumps = {pump(1, "PU1", 10.0, Definition::ConstantPower),
            pump(2, "PU2", 20.0, Definition::MultiPointCurve), pump(3, "PU3", 30.0, Definition::ConstantPower)};
        data.replaceNetworkHydraulic(network, {});
    }
    void TearDown() override { activeUnitContext().setUnits(originalUnits); }

    // A table model passed in should have the host as parent, like the one made here, so that it
    // is deleted with the other parts. The model is rebuilt before the bar is created, so the bar
    // starts from a filled table.
    void build(HydraulicEntityTableModel* tableModel = nullptr)
    {
        model = tableModel ? tableModel : new HydraulicEntityTableModel(&data, InfrastructureEntity::Pump, &host);
        model->rebuild();
        proxy = new CountingProxy(&host);
        proxy->setSourceModel(model);
        view = new QTableView(&host);
        view->setModel(proxy);
        bar = new HydraulicEntityFilterBar(view, model, proxy, &host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(bar);
        layout->addWidget(view);
        host.resize(1400, 400);
        host.show();
    }

    // Searches all levels below the bar, since some controls sit inside nested panels, and returns
    // the first match. A miss records a failure without ending the test, so callers that go on to
    // use the pointer assert it first where it may be null.
    template <typename Control>
    Control* control(const QString& toolTip) const
    {
        for (Control* candidate : bar->findChildren<Control*>()) {
            if (candidate->toolTip() == toolTip)
                return candidate;
        }
        ADD_FAILURE() << "no control " << toolTip.toStdString();
        return nullptr;
    }

    // The unit is part of the tool tip, so this finds the boxes only while power is shown in kW.
    QDoubleSpinBox* powerBound(bool minimum) const
    {
        const QString bound = minimum ? QStringLiteral("Minimum") : QStringLiteral("Maximum");
        return control<QDoubleSpinBox>(bound + QStringLiteral(" filter for Power Constant [kW]"));
    }

    QToolButton* powerReset(bool minimum) const
    {
        return control<QToolButton>(minimum ? "Reset minimum to global minimum for Power Constant [kW]"
                                            : "Reset maximum to global maximum for Power Constant [kW]");
    }

    int column(const QString& title) const { return columnOf(*model, title); }

    // Selecting everything first makes the typed text replace the old value, and Return ends the
    // entry the way a user would.
    static void type(QDoubleSpinBox* spinBox, const QString& text)
    {
        spinBox->selectAll();
        QTest::keyClicks(spinBox, text);
        QTest::keyClick(spinBox, Qt::Key_Return);
    }

    HydraulicData data;
    QJsonObject originalUnits;
    // Declared after data and therefore destroyed before it: the models owned by the host hold a
    // pointer to data and must go first.
    QWidget host;
    HydraulicEntityTableModel* model = nullptr;
    CountingProxy* proxy = nullptr;
    QTableView* view = nullptr;
    HydraulicEntityFilterBar* bar = nullptr;
};

TEST_F(FilterBarTest, ColumnWithoutValuesIsDisabledAndLosesItsFilter)
{
    build();
    QDoubleSpinBox* flow = control<QDoubleSpinBox>("Minimum filter for Flow [m³/h]");
    ASSERT_TRUE(flow);
    EXPECT_FALSE(flow->isEnabled());
    EXPECT_EQ(flow->text(), "\u2014");
    // Set on the proxy directly because the control is disabled. No pump has a flow, so any range
    // hides all three rows, and the user could not lift it from the bar; the rebuild has to drop
    // it.
    proxy->setNumericColumnFilter(column("Flow [m³/h]"), 1.0, 2.0);
    EXPECT_EQ(proxy->rowCount(), 0);
    model->rebuild();
    EXPECT_FALSE(proxy->numericFilters().contains(column("Flow [m³/h]")));
    EXPECT_EQ(proxy->rowCount(), 3);
    EXPECT_TRUE(powerBound(true)->isEnabled());
}

// Starting from 10 to 30, the filter goes through (10, 15), (25, 25) and (20, 20), because the
// bound typed last wins and drags the other along. Resetting the minimum gives (10, 20), and
// resetting the maximum restores the full range, which is stored as no filter.
TEST_F(FilterBarTest, TypedBoundsPushTheOtherBoundAndExtremesClearTheFilter)
{
    build();
    const int power = column("Power Constant [kW]");
    QDoubleSpinBox* minimum = powerBound(true);
    QDoubleSpinBox* maximum = powerBound(false);
    EXPECT_EQ(minimum->value(), 10.0);
    EXPECT_EQ(maximum->value(), 30.0);

    type(maximum, "15");
    EXPECT_EQ(proxy->numericFilters().value(power), std::make_pair(10.0, 15.0));
    type(minimum, "25");
    EXPECT_EQ(maximum->value(), 25.0) << "a minimum above the maximum raises it";
    EXPECT_EQ(proxy->numericFilters().value(power), std::make_pair(25.0, 25.0));
    type(maximum, "20");
    EXPECT_EQ(minimum->value(), 20.0) << "a maximum below the minimum lowers it";
    // Both bounds are 20 now and bounds are inclusive, so PU2 alone remains.
    EXPECT_EQ(proxy->rowCount(), 1);

    powerReset(true)->click();
    EXPECT_EQ(minimum->value(), 10.0);
    EXPECT_EQ(proxy->numericFilters().value(power), std::make_pair(10.0, 20.0));
    powerReset(false)->click();
    EXPECT_FALSE(proxy->numericFilters().contains(power)) << "a full range is no filter";
    EXPECT_EQ(proxy->rowCount(), 3);
}

TEST_F(FilterBarTest, UnitChangeReexpressesRangesAndKeepsExtremesExact)
{
    build();
    QLineEdit* id = control<QLineEdit>("Filter ID");
    ASSERT_TRUE(id);
    QTest::keyClicks(id, "PU");
    const int power = column("Power Constant [kW]");
    activeUnitContext().setUnits(QJsonObject{{"power", "hp"}});
    bar->refreshUnitControls();
    // Looked up anew because the tool tips now name hp. The ID field found earlier is still used
    // below and must keep its text.
    QDoubleSpinBox* minimum = control<QDoubleSpinBox>("Minimum filter for Power Constant [hp]");
    QDoubleSpinBox* maximum = control<QDoubleSpinBox>("Maximum filter for Power Constant [hp]");
    ASSERT_TRUE(minimum && maximum);
    // 10 kW / 0.7457 kW/hp = 13.410221 hp; 30 kW = 40.230663 hp.
    EXPECT_EQ(minimum->value(), 13.410221);
    EXPECT_EQ(maximum->value(), 40.230663);
    EXPECT_EQ(id->text(), "PU");

    // Filters stay in kW whatever the display unit: 27 hp is about 20.13 kW, which lets 10 and 20
    // through and hides 30.
    maximum->setValue(27.0);
    ASSERT_TRUE(proxy->numericFilters().contains(power));
    EXPECT_NEAR(proxy->numericFilters().value(power).second, 27.0 * 0.7457, 1e-4) << "27 hp = 20.13 kW";
    EXPECT_EQ(proxy->rowCount(), 2);
    // The rounded ends of the boxes stand for the exact 10 and 30 kW; taken
    // as 13.410221 hp the bottom would be 10.0000002 kW and hide PU1.
    maximum->setValue(maximum->maximum());
    EXPECT_FALSE(proxy->numericFilters().contains(power));
    // 15 hp is about 11.19 kW, so PU1 drops out and two rows remain.
    minimum->setValue(15.0);
    EXPECT_EQ(proxy->rowCount(), 2);
    minimum->setValue(minimum->minimum());
    EXPECT_FALSE(proxy->numericFilters().contains(power));
    EXPECT_EQ(proxy->rowCount(), 3);
}

TEST_F(FilterBarTest, ChoiceListsFollowRebuilds)
{
    build();
    QComboBox* definition = control<QComboBox>("Filter Definition");
    ASSERT_TRUE(definition);
    EXPECT_EQ(ui_test::comboItems(definition), QStringList({"All", "Constant Power", "Multi-Point Curve"}));
    definition->setCurrentIndex(2);
    EXPECT_EQ(proxy->rowCount(), 1);

    model->rebuild();
    EXPECT_EQ(definition->currentText(), "Multi-Point Curve") << "a choice still shown stays";
    // PU2 was the last multi-point pump, so its choice disappears from the list. The selection
    // must fall back to the first entry and the filter must go with it, or the table would stay
    // empty.
    ASSERT_TRUE(data.setPumpDefinitionType(uuid(2), HydraulicLinkPumpDefinitionType::ConstantPower));
    model->rebuild();
    EXPECT_EQ(definition->count(), 2);
    EXPECT_EQ(definition->currentIndex(), 0);
    EXPECT_FALSE(proxy->textFilters().contains(column("Definition")));
    EXPECT_EQ(proxy->rowCount(), 3);
}

TEST_F(FilterBarTest, TextsDifferingInCaseAreSeparateChoices)
{
    auto* shown = new ShownTextsModel(&data, &host);
    // The columns must exist before columnOf can find one by title; build() rebuilds once more,
    // which leaves column and texts as set.
    shown->rebuild();
    shown->column = columnOf(*shown, "Definition");
    shown->texts = {"curve", "apple", "Curve"};
    build(shown);
    QComboBox* definition = control<QComboBox>("Filter Definition");
    ASSERT_TRUE(definition);
    ASSERT_EQ(definition->count(), 4);
    EXPECT_EQ(definition->itemText(1), "apple");
    // The order of the two spellings is left open, so each is counted instead of being expected at
    // a fixed index.
    EXPECT_EQ(QStringList({definition->itemText(2), definition->itemText(3)}).count("Curve"), 1);
    EXPECT_EQ(QStringList({definition->itemText(2), definition->itemText(3)}).count("curve"), 1);
}

TEST_F(FilterBarTest, ControlsFollowTheirHeaderSections)
{
    build();
    QLineEdit* id = control<QLineEdit>("Filter ID");
    QHeaderView* header = view->horizontalHeader();
    header->resizeSection(0, 150);
    const int x = header->x() + header->sectionViewportPosition(0);
    // The field is inset by 2 pixels on each side: a section of 150 leaves 146.
    EXPECT_EQ(id->geometry(), QRect(x + 2, 12, 146, 28));
    EXPECT_EQ(powerBound(true)->parentWidget()->parentWidget()->geometry().height(), 50);
    // Without this the header would refuse a width of 3. The inset would then give 3 - 4 = -1,
    // which has to be clamped to 0.
    header->setMinimumSectionSize(0);
    header->resizeSection(0, 3);
    EXPECT_EQ(id->width(), 0);

    header->resizeSection(0, 150);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_TRUE(id->isHidden()) << "scrolled out of view";
    view->horizontalScrollBar()->setValue(0);
    EXPECT_FALSE(id->isHidden());
}

// Every reset button of every bar shows the one decoded icon.
TEST_F(FilterBarTest, ResetButtonsShareOneIcon)
{
    build();
    const QIcon icon = powerReset(true)->icon();
    ASSERT_FALSE(icon.isNull());
    // Equal cache keys mean that the icons share the same contents rather than being equal-looking
    // copies.
    EXPECT_EQ(powerReset(false)->icon().cacheKey(), icon.cacheKey());
    const HydraulicEntityFilterBar other(view, model, proxy, nullptr);
    const QList<QToolButton*> buttons = other.findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const QToolButton* button : buttons) {
        // The prefix fits both the minimum and the maximum resets and passes over tool buttons
        // with other tips.
        if (button->toolTip().startsWith(QStringLiteral("Reset m"))) {
            EXPECT_EQ(button->icon().cacheKey(), icon.cacheKey()) << button->toolTip().toStdString();
        }
    }
}

TEST_F(FilterBarTest, ResetFiltersClearsEveryControlWithOneRefilter)
{
    build();
    proxy->passes = 0;
    bar->resetFilters();
    EXPECT_EQ(proxy->passes, 0) << "nothing set, nothing re-filtered";

    QTest::keyClicks(control<QLineEdit>("Filter ID"), "PU");
    control<QComboBox>("Filter Definition")->setCurrentIndex(1);
    type(powerBound(true), "20");
    proxy->setDiagnosticFilter(2);
    // Setting the four filters has already run passes. From zero, a count of 3 shows that clearing
    // all of them visits each row once.
    proxy->passes = 0;
    bar->resetFilters();
    EXPECT_EQ(proxy->passes, 3) << "one pass over the three rows";
    EXPECT_TRUE(proxy->textFilters().isEmpty());
    EXPECT_TRUE(proxy->numericFilters().isEmpty());
    EXPECT_EQ(proxy->diagnosticFilter(), 0);
    EXPECT_TRUE(control<QLineEdit>("Filter ID")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>("Filter Definition")->currentIndex(), 0);
    EXPECT_EQ(powerBound(true)->value(), 10.0);
}

} // namespace
