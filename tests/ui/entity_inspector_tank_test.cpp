/*
 * Checks that the tank inspector shows, derives and stores tank values as the chosen geometry,
 * mixing and reaction settings demand. Each test writes a tank record into a HydraulicData through
 * TankFixture, builds an EntityInspectorTank on it, then fetches the editors by grid place with
 * GeometryRows or TankQualityRows. Changes go in through the widgets, through an editor's binding
 * or straight into the data, and the test then compares the stored record with what the widgets
 * show. The record has to be complete before the inspector is built, and the fixture has to
 * outlive the inspector that points into it.
 */
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_tank.h"
#include "ui/numeric_spin_box.h"
#include "widget_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using GeometryType = HydraulicNodeTankGeometryInputType;
constexpr double kPi = std::numbers::pi;
using ui_test::kNotAvailable;

// Tank geometry, quality and reaction quantities in metric units.
QJsonObject tankUnits()
{
    // The units match the ones the record stores, so a test can compare an editor's value with the
    // stored number without converting. The "1" of the mixing fraction stands for a plain number
    // and gives an empty suffix.
    return {{"tank_initial_level", "m"}, {"tank_minimum_level", "m"}, {"tank_maximum_level", "m"},
        {"tank_diameter", "m"}, {"area", "m2"}, {"tank_minimum_volume", "m3"}, {"volume", "m3"},
        {"mixing_fraction", "1"}, {"first_order_bulk_reaction_coefficient", "/d"}};
}

// Each point is x = level in m, y = volume in m³. The points keep the order given, unsorted and
// unchecked, so a test can pass in a curve that falls or stands still. The fresh uuid is what
// tanks refer to; the id is the text shown in the combo.
HydraulicCurveTankVolume volumeCurve(const QString& id, QList<QPointF> points)
{
    HydraulicCurveTankVolume curve;
    curve.id = id;
    curve.uuid = QUuid::createUuid();
    for (const QPointF& p : points)
        curve.points.append({p.x(), p.y()});
    return curve;
}

// One tank, written into the network as a whole record, with optional
// volume curves.
struct TankFixture {
    // The shape callback gets the tank inside a copy of the network, and nothing it sets reaches
    // the data until replaceNetworkHydraulic() writes the copy back. That lets a test store values
    // without going through the single-field setters.
    explicit TankFixture(const std::function<void(HydraulicNodeTank&)>& shape = {},
        QList<HydraulicCurveTankVolume> curves = {})
    {
        uuid = data.addTank({18.1932, 11.9828, std::nullopt});
        NetworkHydraulic network = data.networkHydraulic();
        network.curvesTankVolume = std::move(curves);
        // An empty std::function throws when called, and the default argument is an empty one.
        if (shape)
            shape(network.tanks.first());
        data.replaceNetworkHydraulic(network, {});
    }

    // Reads the record anew and returns a copy, so a test must call it again after each change.
    // The tank must still exist, because the lookup result is dereferenced unchecked.
    HydraulicNodeTank tank() const { return *data.tank(uuid); }

    // Members are built in this order and destroyed in reverse, so units and terrain server are in
    // place before the data exists and remain until it is gone.
    ui_test::ScopedUnits units {tankUnits()};
    ui_test::RecordedTerrainServer terrain;
    HydraulicData data;
    QUuid uuid;
};

// The Geometry / Levels group's widgets by their grid places.
struct GeometryRows {
    // The numbers are row and column in the group's grid. Moving a row in the inspector means
    // changing them here as well. The group is found in the initializer list because every lookup
    // in the body needs it.
    explicit GeometryRows(EntityInspectorTank& inspector)
        : group(ui_test::groupTitled(inspector.layoutConfiguration(), "Geometry / Levels"))
    {
        minimumLevel = ui_test::gridCell<UnitNumericSpinBox>(group, 1, 1);
        type = ui_test::gridCell<QComboBox>(group, 4, 1);
        diameterLabel = ui_test::gridCell<QLabel>(group, 5, 0);
        diameter = ui_test::gridCell<UnitNumericSpinBox>(group, 5, 1);
        area = ui_test::gridCell<UnitNumericSpinBox>(group, 6, 1);
        minimumVolume = ui_test::gridCell<UnitNumericSpinBox>(group, 7, 1);
        maximumVolume = ui_test::gridCell<UnitNumericSpinBox>(group, 8, 1);
        curveLabel = ui_test::gridCell<QLabel>(group, 9, 0);
        curve = ui_test::gridCell<QComboBox>(group, 9, 1);
    }

    // These pointers are borrowed from the inspector and must not be used after it is destroyed.
    // They are looked up once, so the checks made after a refresh still go to the same widgets.
    GroupBoxCollapsible* group;
    UnitNumericSpinBox* minimumLevel;
    QComboBox* type;
    QLabel* diameterLabel;
    UnitNumericSpinBox* diameter;
    UnitNumericSpinBox* area;
    UnitNumericSpinBox* minimumVolume;
    UnitNumericSpinBox* maximumVolume;
    QLabel* curveLabel;
    QComboBox* curve;
};

// A derived value to three decimals, or nothing when "[Not available]".
void expectDerived(UnitNumericSpinBox* editor, std::optional<double> expected, const char* what)
{
    // Adds the name of the value to any failure below, since the same two checks serve several
    // editors.
    SCOPED_TRACE(what);
    EXPECT_TRUE(editor->isReadOnly());
    if (expected) {
        // Half a unit in the third decimal covers rounding to three places: pi shown as 3.142 is
        // off by about 0.0004, which passes, while 3.143 would fail.
        EXPECT_NEAR(editor->value(), *expected, 5e-4);
    } else {
        EXPECT_EQ(editor->text(), kNotAvailable);
    }
}

// The cases fill this by position, so the order of the doubles matters: maximum volume comes
// before minimum volume, but minimum level before maximum level.
struct DerivedCase {
    const char* name;
    GeometryType type;
    double diameter, area, maximumVolume, minimumVolume, minimumLevel, maximumLevel;
    // Only the values the mode derives; absent means "[Not available]".
    std::optional<double> derivedDiameter, derivedArea, derivedMaximumVolume;
};

// Runs each geometry mode with good and impossible inputs and checks the fields that the mode
// calculates. An impossible result must appear as not available instead of as a number.
TEST(EntityInspectorTankGeometryTest, DerivedValuesFollowTheStoredMode)
{
    using G = GeometryType;
    const std::optional<double> none;
    // With diameter 2 the area is pi. Levels 1 and 5 give 4 * pi between them, plus pi * 1 below
    // the minimum when no minimum volume is stored, or plus 10 when it is. For a maximum volume of
    // 40 and no minimum volume, the area is 40 / 5 = 8 and the diameter sqrt(4 * 8 / pi), about
    // 3.19. Equal levels, or a maximum level of zero, would divide by zero and so give nothing. An
    // area of -1.25 is still shown, but it has no diameter.
    const DerivedCase cases[] = {
        {"cylinder, volume below minimum from the area", G::Cylindrical, 2, 0, 0, 0, 1, 5, none, kPi, 5 * kPi},
        {"cylinder, explicit minimum volume", G::Cylindrical, 2, 0, 0, 10, 1, 5, none, kPi, 4 * kPi + 10},
        {"cylinder, negative minimum volume", G::Cylindrical, 2, 0, 0, -1, 1, 5, none, none, none},
        // T1 of the four-tank example: pi * 4^2 * (16 - 2) + 100.531.
        {"four-tank T1", G::Cylindrical, 8, 0, 0, 100.531, 2, 16, none, 16 * kPi, 804.248},
        {"uniform area zero", G::UniformArea, 0, 0, 0, 0, 1, 5, 0.0, none, 0.0},
        {"uniform area 4", G::UniformArea, 0, 4, 0, 0, 1, 5, std::sqrt(16 / kPi), none, 20.0},
        {"negative uniform area", G::UniformArea, 0, -1, 0, 0, 1, 5, none, none, none},
        // (5 - 10) / (5 - 1) = -1.25 m².
        {"maximum volume below the minimum", G::MaximumVolume, 0, 0, 5, 10, 1, 5, none, -1.25, none},
        {"maximum volume over the maximum level", G::MaximumVolume, 0, 0, 40, 0, 1, 5,
            std::sqrt(32 / kPi), 8.0, none},
        {"equal levels with a minimum volume", G::MaximumVolume, 0, 0, 40, 10, 3, 3, none, none, none},
        {"maximum level zero", G::MaximumVolume, 0, 0, 40, 0, 0, 0, none, none, none},
    };
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TankFixture f([&c](HydraulicNodeTank& t) {
            t.geometryInputType = c.type;
            t.diameterM = c.diameter;
            t.crossSectionAreaM2 = c.area;
            t.volumeAtMaximumLevelM3 = c.maximumVolume;
            t.minimumVolumeM3 = c.minimumVolume;
            t.waterLevelMinimumM = c.minimumLevel;
            t.waterLevelMaximumM = c.maximumLevel;
        });
        EntityInspectorTank inspector(&f.data, f.uuid);
        GeometryRows rows(inspector);
        EXPECT_EQ(rows.type->currentData().toInt(), static_cast<int>(c.type));
        // The field that the mode takes as input is editable, so expectDerived() would fail on its
        // read-only check. Each condition leaves out that one field.
        if (c.type != G::Cylindrical)
            expectDerived(rows.diameter, c.derivedDiameter, "diameter");
        if (c.type != G::UniformArea)
            expectDerived(rows.area, c.derivedArea, "area");
        if (c.type != G::MaximumVolume)
            expectDerived(rows.maximumVolume, c.derivedMaximumVolume, "maximum volume");
        EXPECT_FALSE(rows.minimumVolume->isReadOnly());
    }
}

// Asks the inspector for volumes directly, without widgets. On the rising curve level 2 lies
// halfway from 1 to 3, so the volume is 10 + 0.5 * 20 = 20. The end points themselves answer, but
// levels 0.5 and 3.5 lie outside and give nothing, as does a single-point curve even at its own
// level.
TEST(EntityInspectorTankGeometryTest, VolumeCurvesInterpolateWithoutExtrapolating)
{
    const HydraulicCurveTankVolume rising = volumeCurve("A", {{1, 10}, {3, 30}});
    const HydraulicCurveTankVolume single = volumeCurve("B", {{1, 10}});
    const HydraulicCurveTankVolume flatLevel = volumeCurve("C", {{1, 10}, {1, 20}, {3, 30}});
    const HydraulicCurveTankVolume fallingVolume = volumeCurve("D", {{1, 10}, {2, 5}, {3, 30}});
    // The tank keeps its default shape and refers to none of these curves; the lookup takes the
    // curve's uuid as an argument.
    TankFixture f({}, {rising, single, flatLevel, fallingVolume});
    EntityInspectorTank inspector(&f.data, f.uuid);
    const std::optional<double> none;
    const struct {
        const HydraulicCurveTankVolume* curve;
        double level;
        std::optional<double> volume;
    } cases[] = {
        {&rising, 2, 20.0}, {&rising, 1, 10.0}, {&rising, 3, 30.0}, {&rising, 0.5, none},
        {&rising, 3.5, none}, {&rising, std::numeric_limits<double>::quiet_NaN(), none},
        {&single, 1, none},
        // A point that does not rise ends the walk; only earlier exact levels answer.
        {&flatLevel, 1, 10.0}, {&flatLevel, 2, none}, {&flatLevel, 3, none},
        {&fallingVolume, 1, 10.0}, {&fallingVolume, 2, none}, {&fallingVolume, 2.5, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve->id.toStdString() + " at " + std::to_string(c.level));
        const std::optional<double> volume = inspector.volumeCurveVolumeAtLevel(c.curve->uuid, c.level);
        // Has to be an ASSERT: it leaves the test on a mismatch, so the dereference of the
        // expected volume below is reached only when both sides hold a value.
        ASSERT_EQ(volume.has_value(), c.volume.has_value());
        if (volume) {
            EXPECT_DOUBLE_EQ(*volume, *c.volume);
        }
    }
    // Neither a null uuid nor one that belongs to no curve finds anything, and both give an empty
    // result instead of failing.
    EXPECT_FALSE(inspector.volumeCurveVolumeAtLevel(QUuid(), 2));
    EXPECT_FALSE(inspector.volumeCurveVolumeAtLevel(QUuid::createUuid(), 2));
}

// In curve mode both volumes come from the curve: level 3 is a point with 25, level 16 the last
// point with 310. The cylinder's diameter is stored too, but its row stays hidden.
TEST(EntityInspectorTankGeometryTest, CurveModeShowsVolumesAtBothLevels)
{
    // T4 of the four-tank example on its curve VC_T4.
    const HydraulicCurveTankVolume vcT4 = volumeCurve(
        "VC_T4", {{0, 0}, {3, 25}, {6, 65}, {9, 120}, {12, 190}, {16, 310}});
    TankFixture f(
        [&vcT4](HydraulicNodeTank& t) {
            t.geometryInputType = GeometryType::VolumeCurve;
            t.volumeCurveUuid = vcT4.uuid;
            t.waterLevelMinimumM = 3;
            t.waterLevelMaximumM = 16;
            t.diameterM = 4.9668;
            t.minimumVolumeM3 = 25;
        },
        {vcT4});
    EntityInspectorTank inspector(&f.data, f.uuid);
    GeometryRows rows(inspector);
    EXPECT_EQ(rows.curve->currentText(), QStringLiteral("VC_T4"));
    expectDerived(rows.minimumVolume, 25.0, "minimum volume");
    expectDerived(rows.maximumVolume, 310.0, "maximum volume");
    // The inspector is never shown here, so isVisible() would be false for every widget.
    // isHidden() tells whether the row itself was hidden.
    EXPECT_TRUE(rows.diameter->isHidden());
    EXPECT_FALSE(rows.curve->isHidden());

    // Between points: 190 + (14 - 12) / 4 * 120.
    f.data.setTankWaterLevelMaximumM(f.uuid, 14);
    expectDerived(rows.maximumVolume, 250.0, "maximum volume between points");

    // "[Select Curve]" stores no curve, and nothing can be derived.
    rows.curve->setCurrentIndex(0);
    EXPECT_TRUE(f.tank().volumeCurveUuid.isNull());
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(ui_test::comboItems(rows.curve), (QStringList {"[Select Curve]", "VC_T4"}));
    // The record was given a minimum volume of 25, yet the editor must show nothing: in this mode
    // the row follows the curve and does not fall back on the stored number.
    expectDerived(rows.minimumVolume, std::nullopt, "minimum volume without curve");
}

// A tank may refer to a curve that the network lacks. The combo then gets an extra last entry with
// that uuid, so the reference stays visible and building the inspector does not overwrite it.
TEST(EntityInspectorTankGeometryTest, CurveComboIsRebuiltOnlyWhenTheCurvesChange)
{
    const HydraulicCurveTankVolume curve = volumeCurve("VC1", {{0, 0}, {2, 8}});
    const QUuid missing = QUuid::createUuid();
    TankFixture f(
        [&missing](HydraulicNodeTank& t) {
            t.geometryInputType = GeometryType::VolumeCurve;
            t.volumeCurveUuid = missing;
        },
        {curve});
    EntityInspectorTank inspector(&f.data, f.uuid);
    GeometryRows rows(inspector);
    const QString missingText = QStringLiteral("[Missing Curve] ") + missing.toString(QUuid::WithoutBraces);
    EXPECT_EQ(ui_test::comboItems(rows.curve), (QStringList {"[Select Curve]", "VC1", missingText}));
    EXPECT_EQ(rows.curve->currentText(), missingText);
    EXPECT_EQ(f.tank().volumeCurveUuid, missing);

    // Connected after the inspector has filled the combo, so the count starts at zero for later
    // changes. It counts insert signals, and one rebuild may send several, which is why the later
    // check asks for more than zero instead of an exact number.
    int rebuilt = 0;
    QObject::connect(rows.curve->model(), &QAbstractItemModel::rowsInserted, [&rebuilt] { ++rebuilt; });
    f.data.setTankWaterLevelMaximumM(f.uuid, 2);
    EXPECT_EQ(rebuilt, 0);

    NetworkHydraulic network = f.data.networkHydraulic();
    // Only the id changes and the uuid stays, so a check for changed curves that compared uuids
    // alone would miss this and leave the old name in the combo.
    network.curvesTankVolume.first().id = QStringLiteral("VC1-renamed");
    f.data.replaceNetworkHydraulic(network, {});
    EXPECT_GT(rebuilt, 0);
    EXPECT_EQ(ui_test::comboItems(rows.curve), (QStringList {"[Select Curve]", "VC1-renamed", missingText}));
    EXPECT_EQ(rows.curve->currentText(), missingText);
}

// Calls the editors' setters directly, so the refusal has to come from the setter itself and not
// from the widget being read-only or hidden. Each field is kept by one mode: with UniformArea
// stored, the area is accepted while diameter and maximum volume are refused.
TEST(EntityInspectorTankGeometryTest, ShapeSettersRefuseFieldsTheStoredModeDoesNotKeep)
{
    TankFixture f;
    EntityInspectorTank inspector(&f.data, f.uuid);
    GeometryRows rows(inspector);
    const struct {
        UnitNumericSpinBox* editor;
        GeometryType keptBy;
        double HydraulicNodeTank::*field;
    } fields[] = {
        {rows.diameter, GeometryType::Cylindrical, &HydraulicNodeTank::diameterM},
        {rows.area, GeometryType::UniformArea, &HydraulicNodeTank::crossSectionAreaM2},
        {rows.maximumVolume, GeometryType::MaximumVolume, &HydraulicNodeTank::volumeAtMaximumLevelM3},
    };
    for (GeometryType stored : {GeometryType::Cylindrical, GeometryType::UniformArea,
             GeometryType::MaximumVolume, GeometryType::VolumeCurve}) {
        f.data.setTankGeometryInputType(f.uuid, stored);
        for (const auto& field : fields) {
            // Read after the mode switch, so the comparison does not depend on what the switch may
            // do to the field. Adding 3.0 makes the new value differ, so a write that was refused
            // but still stored would show.
            const double before = f.tank().*field.field;
            const bool accepted = field.editor->editBinding().setter(before + 3.0);
            EXPECT_EQ(accepted, stored == field.keptBy) << static_cast<int>(stored);
            EXPECT_EQ(f.tank().*field.field, accepted ? before + 3.0 : before);
        }
        // The minimum volume is an input in three of the four modes. In curve mode it is derived,
        // so the setter must refuse it.
        EXPECT_EQ(rows.minimumVolume->editBinding().setter(7.0), stored != GeometryType::VolumeCurve);
    }
}

// Two things decide whether a row shows: the mode, and whether the group is collapsed. Expanding
// must bring back the rows of the current mode without revealing the curve row, which a cylinder
// does not use.
TEST(EntityInspectorTankGeometryTest, ModeChoiceAndExpandingKeepTheModesRows)
{
    TankFixture f([](HydraulicNodeTank& t) { t.diameterM = 2; });
    EntityInspectorTank inspector(&f.data, f.uuid);
    GeometryRows rows(inspector);
    EXPECT_EQ(rows.diameterLabel->text(), QStringLiteral("Diameter"));
    EXPECT_FALSE(rows.diameter->isReadOnly());
    EXPECT_TRUE(rows.curve->isHidden());

    rows.group->setCollapsed(true);
    EXPECT_TRUE(rows.diameter->isHidden());
    rows.group->setCollapsed(false);
    EXPECT_FALSE(rows.diameter->isHidden());
    EXPECT_TRUE(rows.curveLabel->isHidden());
    EXPECT_TRUE(rows.curve->isHidden());

    // The entry is found by the enum value kept as its data, so the test does not depend on the
    // order of the entries.
    rows.type->setCurrentIndex(rows.type->findData(static_cast<int>(GeometryType::UniformArea)));
    EXPECT_EQ(f.tank().geometryInputType, GeometryType::UniformArea);
    EXPECT_EQ(rows.diameterLabel->text(), QStringLiteral("Equivalent<br>Diameter"));
    EXPECT_TRUE(rows.diameter->isReadOnly());
    EXPECT_FALSE(rows.area->isReadOnly());

    rows.type->setCurrentIndex(rows.type->findData(static_cast<int>(GeometryType::VolumeCurve)));
    EXPECT_TRUE(rows.diameter->isHidden());
    EXPECT_TRUE(rows.area->isHidden());
    EXPECT_FALSE(rows.curve->isHidden());
}

// The two quality groups' widgets by their grid places.
struct TankQualityRows {
    // Mixing and reactions are separate groups in the quality column, each with its own row
    // numbers from zero. As with the geometry rows, the widgets belong to the inspector.
    explicit TankQualityRows(EntityInspectorTank& inspector)
    {
        QVBoxLayout* column = inspector.layoutQuality();
        GroupBoxCollapsible* mixing = ui_test::groupTitled(column, "Tank Mixing \u2014 All Modes");
        GroupBoxCollapsible* reactions = ui_test::groupTitled(column, "Chemical \u2014 Tank Reactions");
        model = ui_test::gridCell<QComboBox>(mixing, 0, 1);
        fraction = ui_test::gridCell<UnitNumericSpinBox>(mixing, 1, 1);
        overrideCheck = ui_test::gridCell<QCheckBox>(reactions, 0, 0);
        coefficient = ui_test::gridCell<UnitNumericSpinBox>(reactions, 1, 1);
    }

    QComboBox* model;
    UnitNumericSpinBox* fraction;
    QCheckBox* overrideCheck;
    UnitNumericSpinBox* coefficient;
};

TEST(EntityInspectorTankQualityTest, MixingFractionOnlyForTwoCompartments)
{
    TankFixture f([](HydraulicNodeTank& t) {
        // A stored 7 lies outside the values 0 to 3 used below. The combo falls back to "Complete
        // Mix", but the record must keep its 7, because opening an inspector must not change data.
        t.qualityMixingModel = static_cast<HydraulicNodeTankMixingModel>(7);
    });
    EntityInspectorTank inspector(&f.data, f.uuid);
    TankQualityRows rows(inspector);
    EXPECT_EQ(rows.model->currentText(), QStringLiteral("Complete Mix"));
    EXPECT_EQ(static_cast<int>(f.tank().qualityMixingModel), 7);
    EXPECT_FALSE(rows.fraction->isEnabled());
    EXPECT_FALSE(rows.fraction->editBinding().setter(0.5));

    // QComboBox sends no change signal when the index set is already current. No two neighbouring
    // values are the same, so every step after the first is a real change of entry.
    for (int model : {1, 2, 3, 0}) {
        rows.model->setCurrentIndex(rows.model->findData(model));
        EXPECT_EQ(static_cast<int>(f.tank().qualityMixingModel), model);
        EXPECT_EQ(rows.fraction->isEnabled(), model == 1) << model;
    }
    // The loop ended on model 0, where the setter refuses any fraction. With two compartments
    // stored again, the refusal of 1.5 is due to its range, and 0.25 goes through.
    f.data.setTankQualityMixingModel(f.uuid, HydraulicNodeTankMixingModel::TwoCompartment);
    EXPECT_FALSE(rows.fraction->editBinding().setter(1.5));
    EXPECT_TRUE(rows.fraction->editBinding().setter(0.25));
    EXPECT_DOUBLE_EQ(f.tank().qualityMixingFraction, 0.25);
    EXPECT_DOUBLE_EQ(rows.fraction->value(), 0.25);
    EXPECT_EQ(rows.fraction->suffix(), QString());
}

// The concentration part carries the exponent 1 - order. Order 1 gives exponent 0, so it drops
// out; order 0 gives 1 and shows no exponent; order 0.5 leaves 0.5, written with a caret. Order -1
// reads the same as order 0, and NaN gives a message in place of a unit.
TEST(EntityInspectorTankQualityTest, CoefficientSuffixFollowsTheReactionOrder)
{
    const struct {
        double order;
        const char* suffix;
    } cases[] = {
        {1.0, "\u00a0/d"},
        {0.0, "\u00a0(mg/L)/d"},
        {-1.0, "\u00a0(mg/L)/d"},
        // (mg/L)^(1 - 2), shown with a superscript exponent.
        {2.0, "\u00a0(mg/L)\u207b\u00b9/d"},
        {0.5, "\u00a0(mg/L)^0.5/d"},
        {std::numeric_limits<double>::quiet_NaN(), "\u00a0invalid reaction order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        TankFixture f([&c](HydraulicNodeTank& t) { t.bulkReactionOrder = c.order; });
        EntityInspectorTank inspector(&f.data, f.uuid);
        EXPECT_EQ(TankQualityRows(inspector).coefficient->suffix(), QString::fromUtf8(c.suffix));
    }
}

// The setter checks two conditions, and the test breaks them one at a time: first the override is
// off, then it is on but the order is infinite.
TEST(EntityInspectorTankQualityTest, CoefficientNeedsTheOverrideAndAValidOrder)
{
    TankFixture f;
    EntityInspectorTank inspector(&f.data, f.uuid);
    TankQualityRows rows(inspector);
    EXPECT_FALSE(rows.coefficient->isEnabled());
    EXPECT_FALSE(rows.coefficient->editBinding().setter(-0.5));

    rows.overrideCheck->setChecked(true);
    EXPECT_TRUE(f.tank().overrideBulkReaction);
    EXPECT_TRUE(rows.coefficient->isEnabled());
    EXPECT_TRUE(rows.coefficient->editBinding().setter(-0.5));
    EXPECT_DOUBLE_EQ(f.tank().bulkReactionCoefficient, -0.5);

    // This copy is taken after -0.5 was stored, so writing it back keeps the coefficient and
    // changes just the order. The last check can then show that the refused -0.7 left no trace.
    NetworkHydraulic network = f.data.networkHydraulic();
    network.tanks.first().bulkReactionOrder = std::numeric_limits<double>::infinity();
    f.data.replaceNetworkHydraulic(network, {});
    EXPECT_FALSE(rows.coefficient->editBinding().setter(-0.7));
    EXPECT_DOUBLE_EQ(f.tank().bulkReactionCoefficient, -0.5);
}

} // namespace
