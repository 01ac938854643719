/*
 * Tests the pipe inspector's length, roughness and wall reaction fields against a model with a
 * single pipe. PipeFixture creates the pipe, lets the test reshape the network, and builds the
 * inspector last, so the widgets start from the finished state. The tests then work the check box
 * and lists, or call the formula slot, and compare fields and model. Several of them hinge on
 * which field may be edited, which depends on the headloss formula, the roughness source and the
 * reaction order.
 */
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_pipe.h"
#include "ui/numeric_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using ui_test::kNotAvailable;

// Pins the display units to those in which the model stores its values, so a field's number can be
// compared with the record without conversion.
QJsonObject pipeUnits()
{
    return {{"link_diameter", "mm"}, {"length", "m"}, {"hazen_williams_roughness_coefficient", "1"},
        {"darcy_weisbach_roughness_height", "mm"}, {"chezy_manning_roughness_coefficient", "1"},
        {"minor_loss_coefficient", "1"}, {"first_order_bulk_reaction_coefficient", "/d"},
        {"first_order_wall_reaction_coefficient", "m/d"},
        {"zero_order_wall_reaction_coefficient", "mg/m2/d"}};
}

// One pipe between two junctions; the network and the pipe record can be
// shaped before the inspector is built.
struct PipeFixture {
    // The shaping step works on a copy of the network, and its pipe argument refers into that same
    // copy. Nothing counts until the copy is put back. Taking the first pipe is enough because the
    // fixture adds just one.
    explicit PipeFixture(const std::function<void(NetworkHydraulic&, HydraulicLinkPipe&)>& shape = {})
    {
        const QUuid a = data.addJunction({8.25, 47.5, std::nullopt});
        const QUuid b = data.addJunction({8.26, 47.5, std::nullopt});
        uuid = data.addPipe(a, b, {});
        if (shape) {
            NetworkHydraulic network = data.networkHydraulic();
            shape(network, network.pipes.first());
            data.replaceNetworkHydraulic(network, {});
        }
        // Reads the pipe again from the model at this point, so the inspector receives the shaped
        // record.
        inspector = std::make_unique<EntityInspectorPipe>(&data, *data.pipe(uuid));
        geometry = ui_test::groupTitled(inspector->layoutConfiguration(), "Geometry");
        roughness = ui_test::groupTitled(inspector->layoutConfiguration(), "Roughness");
        quality = ui_test::groupTitled(inspector->layoutQuality(), "Chemical \u2014 Pipe Reactions");
    }

    // Returns a fresh copy at each call, so call it again after an edit instead of keeping an
    // earlier result.
    HydraulicLinkPipe pipe() const { return *data.pipe(uuid); }
    UnitNumericSpinBox* roughnessEdit(int formula) const
    {
        // Rows 0 and 1 hold the material and the source, so formula 0, Hazen-Williams, sits in row
        // 2, Darcy-Weisbach in row 3 and Chezy-Manning in row 4.
        return ui_test::gridCell<UnitNumericSpinBox>(roughness, formula + 2, 1);
    }
    QComboBox* source() const { return ui_test::gridCell<QComboBox>(roughness, 1, 1); }

    // The order of the members matters. Units, terrain and data come before the inspector, so they
    // exist when it is built and are destroyed after it.
    ui_test::ScopedUnits units {pipeUnits()};
    ui_test::RecordedTerrainServer terrain;
    HydraulicData data;
    QUuid uuid;
    std::unique_ptr<EntityInspectorPipe> inspector;
    GroupBoxCollapsible* geometry = nullptr;
    GroupBoxCollapsible* roughness = nullptr;
    GroupBoxCollapsible* quality = nullptr;
};

// A material whose Hazen-Williams roughness drops from 140 new to 120 at ten.
HydraulicPipeMaterial agedMaterial()
{
    HydraulicPipeMaterial material;
    material.name = QStringLiteral("Cast iron");
    material.uuid = QUuid::createUuid();
    // Each row holds the age in years followed by the three roughness values. Two are left empty,
    // so those fields must read as not available.
    material.roughnessByAge = {{0, 140.0, std::nullopt, std::nullopt},
        {10, 120.0, std::nullopt, std::nullopt}};
    return material;
}

} // namespace

TEST(EntityInspectorPipeTest, MeasuredLengthCheckStoresTheCalculatedLengthAndClearsIt)
{
    PipeFixture f;
    auto* check = ui_test::gridCell<QCheckBox>(f.geometry, 3, 0);
    auto* measured = ui_test::gridCell<UnitNumericSpinBox>(f.geometry, 4, 1);
    // The ends lie 0.01 degrees of longitude apart, which gives a calculated length above zero to
    // compare with.
    const double calculated = f.pipe().lengthM;
    ASSERT_GT(calculated, 0.0);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(measured->isEnabled());

    check->setChecked(true);
    ASSERT_TRUE(f.pipe().measuredLengthM.has_value());
    EXPECT_DOUBLE_EQ(*f.pipe().measuredLengthM, calculated);
    EXPECT_TRUE(measured->isEnabled());
    EXPECT_FALSE(measured->isReadOnly());
    // Stores a length that differs from the calculated one, so the last check can tell a fresh
    // start from a remembered value: ticking the box again must give the calculated length, not
    // that length plus 50.
    ASSERT_TRUE(f.data.setPipeMeasuredLengthM(f.uuid, calculated + 50.0));

    check->setChecked(false);
    EXPECT_FALSE(f.pipe().measuredLengthM.has_value());
    EXPECT_FALSE(measured->isEnabled());
    check->setChecked(true);
    EXPECT_DOUBLE_EQ(*f.pipe().measuredLengthM, calculated);
}

TEST(EntityInspectorPipeTest, ExplicitSourceEnablesOnlyTheNetworkFormulasField)
{
    PipeFixture f([](NetworkHydraulic& network, HydraulicLinkPipe& pipe) {
        network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
        pipe.roughnessHw = 110.0;
        pipe.roughnessDwMm = 0.25;
        pipe.roughnessCm = 0.012;
    });
    // All three values must be shown, although just the Darcy-Weisbach field, index 1, can be
    // edited.
    const std::array<double, 3> stored {110.0, 0.25, 0.012};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(f.roughnessEdit(k)->isEnabled(), k == 1);
        EXPECT_EQ(f.roughnessEdit(k)->isReadOnly(), k != 1);
        EXPECT_DOUBLE_EQ(f.roughnessEdit(k)->value(), stored[k]);
    }
}

TEST(EntityInspectorPipeTest, MaterialAgeShowsTheLibraryValuesReadOnly)
{
    const HydraulicPipeMaterial material = agedMaterial();
    struct Case {
        const char* name;
        std::optional<QDate> installed;
        QStringList texts;
    };
    // Age is the difference of calendar years. A pipe installed on 31 December ten years back
    // counts as ten and gets 120, even if the tenth anniversary is still to come. One from this
    // year counts as zero and gets 140, and without a date there is no value at all.
    const std::vector<Case> cases {
        {"ten calendar years", QDate(QDate::currentDate().year() - 10, 12, 31),
            {"120", kNotAvailable, kNotAvailable}},
        {"this year", QDate(QDate::currentDate().year(), 1, 1), {"140", kNotAvailable, kNotAvailable}},
        {"no date", std::nullopt, {kNotAvailable, kNotAvailable, kNotAvailable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pipe refers to the material by its id, so the same material has to be placed in the
        // network as well.
        PipeFixture f([&](NetworkHydraulic& network, HydraulicLinkPipe& pipe) {
            network.pipeMaterials = {material};
            pipe.materialUuid = material.uuid;
            pipe.roughnessMode = HydraulicPipeRoughnessMode::MaterialAndAge;
            pipe.metadata.dateInstalled = c.installed;
        });
        EXPECT_EQ(ui_test::gridCell<QComboBox>(f.roughness, 0, 1)->currentText(), "Cast iron");
        EXPECT_EQ(f.source()->currentText(), "Material + age");
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(f.roughnessEdit(k)->text(), c.texts[k]) << k;
            EXPECT_TRUE(f.roughnessEdit(k)->isReadOnly());
            EXPECT_FALSE(f.roughnessEdit(k)->isEnabled());
        }
    }
}

TEST(EntityInspectorPipeTest, MaterialAgeNeedsAMaterial)
{
    const HydraulicPipeMaterial material = agedMaterial();
    PipeFixture f([&](NetworkHydraulic& network, HydraulicLinkPipe&) {
        network.pipeMaterials = {material};
    });
    // Without a material the choice is refused, and the list must jump back to "Explicit" so that
    // it does not contradict the model.
    f.source()->setCurrentIndex(1);
    EXPECT_EQ(f.pipe().roughnessMode, HydraulicPipeRoughnessMode::ExplicitValues);
    EXPECT_EQ(f.source()->currentText(), "Explicit");

    auto* materials = ui_test::gridCell<QComboBox>(f.roughness, 0, 1);
    ASSERT_EQ(materials->count(), 2);
    EXPECT_EQ(materials->itemText(0), "[Not set]");
    // With a material set, the same choice goes through. Order matters here: material first,
    // source second.
    materials->setCurrentIndex(1);
    f.source()->setCurrentIndex(1);
    EXPECT_EQ(f.pipe().roughnessMode, HydraulicPipeRoughnessMode::MaterialAndAge);
    // Clearing the material also takes the pipe out of material mode, since that mode has nothing
    // to look up without one.
    materials->setCurrentIndex(0);
    EXPECT_TRUE(f.pipe().materialUuid.isNull());
    EXPECT_EQ(f.pipe().roughnessMode, HydraulicPipeRoughnessMode::ExplicitValues);
    EXPECT_EQ(f.source()->currentText(), "Explicit");
}

TEST(EntityInspectorPipeTest, FormulaChangeFlipsTheEditableFieldBeforeTheModelHoldsIt)
{
    PipeFixture f;
    // Calls the slot directly, without touching the model, so the fields have to follow the
    // argument and not the stored formula.
    f.inspector->onHeadlossFormulaChanged(HeadlossFormula::ChezyManning);
    EXPECT_FALSE(f.roughnessEdit(0)->isEnabled());
    EXPECT_TRUE(f.roughnessEdit(2)->isEnabled());
    EXPECT_FALSE(f.roughnessEdit(2)->isReadOnly());
    // A locked field explains how to unlock it, while the field in use describes its coefficient.
    EXPECT_EQ(f.roughnessEdit(0)->toolTip(),
        "Select <b>Hazen-Williams</b> in the simulation toolbar dropdown<br>to edit the pipe "
        "roughness coefficient C.");
    EXPECT_EQ(f.roughnessEdit(1)->toolTip(),
        "Select <b>Darcy-Weisbach</b> in the simulation toolbar dropdown<br>to edit the absolute "
        "pipe roughness \u03b5.");
    EXPECT_EQ(f.roughnessEdit(2)->toolTip(),
        "Manning roughness coefficient n<br>Used by the <b>Chezy-Manning</b> formula.");
    // The model still holds Hazen-Williams, so a commit is refused until it follows.
    EXPECT_EQ(f.data.networkHydraulic().headlossFormula, HydraulicHeadlossFormula::HazenWilliams);
}

TEST(EntityInspectorPipeTest, WallOrderOutsideZeroAndOneDisablesTheWallField)
{
    // Both fixtures override the wall reaction, so the order is the one thing that differs between
    // them.
    PipeFixture f([](NetworkHydraulic&, HydraulicLinkPipe& pipe) {
        pipe.overrideWallReaction = true;
        pipe.wallReactionOrder = 0.5;
    });
    auto* stack = ui_test::gridCell<QStackedWidget>(f.quality, 3, 1);
    EXPECT_FALSE(stack->isEnabled());
    EXPECT_EQ(stack->toolTip(), "Unsupported wall reaction order: expected 0 or 1.");

    PipeFixture zero([](NetworkHydraulic&, HydraulicLinkPipe& pipe) {
        pipe.overrideWallReaction = true;
        pipe.wallReactionOrder = 0.0;
    });
    auto* zeroStack = ui_test::gridCell<QStackedWidget>(zero.quality, 3, 1);
    EXPECT_TRUE(zeroStack->isEnabled());
    // Order 0 selects the second page of the stack. Zero-order and first-order coefficients have
    // different units, mg/m2/d and m/d.
    EXPECT_EQ(zeroStack->currentIndex(), 1);
}
