/*
 * Checks number boxes that show a stored value in a display unit and write edits back in the
 * stored one. The unit comes from a context passed to refreshUnits, so each unit test builds a
 * context, refreshes the box and then reads it or types into it. The same pattern covers lengths,
 * pressure heads and energy prices, where the unit is in the denominator. The coordinate tests use
 * no context: they edit one component of a shared coordinate.
 */
#include "ui/numeric_spin_box.h"

#include "numeric_editor_test_support.h"
#include "qstring_printer.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using ui_test::pressEnter;
using ui_test::shownText;
using ui_test::typeOver;
using zarvo::units::UnitPresentationContext;

struct Stored {
    double value = 0.0;
    int writes = 0;
};

// The model keeps millimetres from 0 to 5000 with a step of 1 and no decimals. The lambdas refer
// to stored, so it must outlive the returned box.
std::unique_ptr<UnitNumericSpinBox> diameterBox(Stored& stored)
{
    return std::make_unique<UnitNumericSpinBox>(
        [&stored]() -> std::optional<double> { return stored.value; },
        [&stored](double v) {
            stored.value = v;
            ++stored.writes;
            return true;
        },
        "link_diameter", "mm", 0.0, 5000.0, 1.0, 0, nullptr);
}

// 5000 mm is 196.8504 in, shown as 196.85. The step of 1 mm becomes 0.03937 in and is not rounded;
// with the original 0 decimals such a step would be invisible, so the box uses 2.
TEST(UnitNumericSpinBoxTest, ConvertsRangeStepAndDecimalsIntoTheProfileUnit)
{
    Stored diameter {100.0};
    UnitPresentationContext inches(QJsonObject {{"link_diameter", "in"}});
    auto box = diameterBox(diameter);

    ASSERT_TRUE(box->refreshUnits(inches));

    EXPECT_DOUBLE_EQ(box->maximum(), 196.85);
    EXPECT_DOUBLE_EQ(box->singleStep(), 1.0 / 25.4);
    EXPECT_EQ(box->decimals(), 2);
    // The suffix starts with a no-break space, and an ordinary space would not compare equal.
    EXPECT_EQ(box->suffix(), QStringLiteral("\u00a0in"));
    // The tolerance is half of the last shown decimal: 100 mm is 3.937 in, which may be held as
    // 3.94.
    EXPECT_NEAR(box->value(), 100.0 / 25.4, 0.005);
}

// 2 in is 50.8 mm. If the profile changes to mm before Enter, the box keeps the text and the unit
// of the open edit and shows mm only after the commit. Read in the new unit, the same text would
// have stored 2.
TEST(UnitNumericSpinBoxTest, TypedValueCommitsInTheUnitItWasTypedIn)
{
    for (const bool profileChangesBeforeEnter : {false, true}) {
        SCOPED_TRACE(profileChangesBeforeEnter);
        Stored diameter {100.0};
        UnitPresentationContext context(QJsonObject {{"link_diameter", "in"}});
        auto box = diameterBox(diameter);
        box->refreshUnits(context);
        box->show();

        typeOver(*box, QStringLiteral("2"));
        if (profileChangesBeforeEnter) {
            context.setUnits(QJsonObject {{"link_diameter", "mm"}});
            EXPECT_TRUE(box->refreshUnits(context));
            EXPECT_EQ(shownText(*box), QStringLiteral("2\u00a0in"));
        }
        pressEnter(*box);

        EXPECT_DOUBLE_EQ(diameter.value, 50.8);
        EXPECT_EQ(diameter.writes, 1);
        EXPECT_EQ(box->suffix(),
            profileChangesBeforeEnter ? QStringLiteral("\u00a0mm") : QStringLiteral("\u00a0in"));
    }
}

// A change of unit keeps an open edit, but a change of specific gravity ends it: the typed 3 psi
// would now stand for half the head it meant before. The box then shows the unchanged head of 10 m
// under the new gravity.
TEST(UnitNumericSpinBoxTest, SpecificGravityChangeDropsTheEditAndReconverts)
{
    Stored head {10.0};
    UnitPresentationContext psi(QJsonObject {{"pressure_head", "psi"}});
    UnitNumericSpinBox box([&head]() -> std::optional<double> { return head.value; },
        [&head](double v) {
            head.value = v;
            ++head.writes;
            return true;
        },
        "pressure_head", "m", 0.0, 1000.0, 0.1, 2, nullptr);
    ASSERT_TRUE(box.refreshUnits(psi));
    box.show();
    // Water presses 0.4333 psi per foot of head.
    const double waterPsi = 10.0 / 0.3048 * 0.4333;
    EXPECT_NEAR(box.value(), waterPsi, 0.005);
    typeOver(box, QStringLiteral("3"));

    psi.setSpecificGravity(2.0);
    ASSERT_TRUE(box.refreshUnits(psi));

    // The same head of a liquid twice as dense presses twice as hard.
    EXPECT_NEAR(box.value(), 2.0 * waterPsi, 0.005);
    EXPECT_EQ(box.editBinding().state, NumericPropertyBinding::EditState::Idle);
    pressEnter(box);
    // Enter finds no open edit, so the 3 never reaches the model.
    EXPECT_EQ(head.writes, 0);
}

// The context names no unit for the diameter, so the refresh fails and the box is disabled.
TEST(UnitNumericSpinBoxTest, UnknownDisplayUnitDisablesTheBox)
{
    Stored diameter {100.0};
    UnitPresentationContext none;
    auto box = diameterBox(diameter);

    EXPECT_FALSE(box->refreshUnits(none));
    EXPECT_FALSE(box->isEnabled());
}

// The value is passed in, so the stored 100 is not what the box shows. A missing value and NaN
// both count as not available, while 0.0 is an ordinary number and keeps its unit.
TEST(UnitNumericSpinBoxTest, DerivedValueShowsNotAvailableWithoutAFiniteValue)
{
    Stored diameter {100.0};
    UnitPresentationContext millimetres(QJsonObject {{"link_diameter", "mm"}});
    auto box = diameterBox(diameter);

    box->refreshDerived(millimetres, std::nullopt);
    EXPECT_EQ(shownText(*box), QStringLiteral("[Not available]"));
    box->refreshDerived(millimetres, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(shownText(*box), QStringLiteral("[Not available]"));
    box->refreshDerived(millimetres, 0.0);
    EXPECT_EQ(shownText(*box), QStringLiteral("0\u00a0mm"));
}

struct PriceCase {
    const char* energyUnit;
    double pricePerKwh;
    const char* currency;
    const char* text;
    int decimals;
};

class EnergyPriceTest : public ::testing::TestWithParam<PriceCase> {};

// A price of 0 shows words in place of a number.
TEST_P(EnergyPriceTest, ShowsThePricePerDisplayEnergyUnit)
{
    const PriceCase& c = GetParam();
    Stored price {c.pricePerKwh};
    UnitEnergyPriceSpinBox box([&price]() -> std::optional<double> { return price.value; },
        [&price](double v) {
            price.value = v;
            return true;
        },
        nullptr);
    UnitPresentationContext context(QJsonObject {{"energy", c.energyUnit}});

    ASSERT_TRUE(box.refreshUnits(context, QString::fromLatin1(c.currency)));

    // The text is decoded as UTF-8 because its no-break space takes two bytes there.
    EXPECT_EQ(shownText(box), QString::fromUtf8(c.text));
    // The box's precision is not the number of digits shown: 0.2 has 5 decimals here, but its
    // trailing zeros are left out.
    EXPECT_EQ(box.decimals(), c.decimals);
}

// 1 MJ = 1/3.6 kWh, so 0.36 per kWh is 0.1 per MJ.
INSTANTIATE_TEST_SUITE_P(Prices, EnergyPriceTest,
    ::testing::Values(PriceCase {"MJ", 0.36, "", "0.1\u00a0/MJ", 6},
        PriceCase {"kW.h", 0.00042, "EUR", "0.00042\u00a0EUR/kWh", 6},
        PriceCase {"kW.h", 0.2, "EUR", "0.2\u00a0EUR/kWh", 5},
        PriceCase {"kW.h", 0.0, "EUR", "Not priced", 5}));

// A kWh holds 3.6 MJ, so 0.2 per MJ is 0.72 per kWh. A price is multiplied where an amount of
// energy would be divided.
TEST(EnergyPriceTest, TypedPriceIsWrittenPerKwh)
{
    Stored price {0.36};
    UnitEnergyPriceSpinBox box([&price]() -> std::optional<double> { return price.value; },
        [&price](double v) {
            price.value = v;
            return true;
        },
        nullptr);
    UnitPresentationContext context(QJsonObject {{"energy", "MJ"}});
    box.refreshUnits(context, QString());
    box.show();

    typeOver(box, QStringLiteral("0.2"));
    pressEnter(box);

    EXPECT_NEAR(price.value, 0.72, 1e-12);
}

// The first number is the longitude and the second the latitude. Both functions capture this, so a
// copy of the fixture would go on working with the coordinate of the one it was copied from.
struct CoordinateFixture {
    CoordinateWGS84 stored {10.0, 20.0, 30.0};
    std::function<std::optional<CoordinateWGS84>()> get = [this]() -> std::optional<CoordinateWGS84> {
        return stored;
    };
    std::function<bool(const CoordinateWGS84&)> set = [this](const CoordinateWGS84& c) {
        stored = c;
        return true;
    };
};

// Works on the binding alone, without a box. The edit is begun first, since userEdited acts on an
// open edit. 91 leaves no pending value, while -90 is accepted because the pole itself belongs to
// the range. A conversion to rad gives no value.
TEST(CoordinateEditorTest, ValidatorRefusesLatitudesBeyondThePoles)
{
    CoordinateFixture f;
    CoordinatePropertyBinding latitude(f.get, f.set, CoordinatePropertyBinding::Component::Latitude);
    ASSERT_TRUE(latitude.beginEdit("deg", 20.0));

    latitude.userEdited(91.0);
    EXPECT_FALSE(latitude.pendingModelValue.has_value());
    latitude.userEdited(-90.0);
    EXPECT_EQ(latitude.pendingModelValue, -90.0);
    EXPECT_FALSE(latitude.toDisplay(20.0, "rad").has_value());
}

// Both boxes write the whole coordinate through one setter. The longitude box was refreshed while
// the latitude was still 20, so it must start from the coordinate as it is at commit; writing back
// an older copy would undo the 45.5.
TEST(CoordinateEditorTest, EditReplacesOnlyItsOwnComponent)
{
    CoordinateFixture f;
    CoordinateNumericSpinBox latitude(f.get, f.set, CoordinatePropertyBinding::Component::Latitude,
        nullptr);
    CoordinateNumericSpinBox longitude(f.get, f.set, CoordinatePropertyBinding::Component::Longitude,
        nullptr);
    ASSERT_TRUE(latitude.refreshCoordinate());
    ASSERT_TRUE(longitude.refreshCoordinate());
    latitude.show();
    longitude.show();

    typeOver(latitude, QStringLiteral("45.5"));
    pressEnter(latitude);
    EXPECT_EQ(f.stored, (CoordinateWGS84 {10.0, 45.5, 30.0}));

    // -180 is the edge of the range and must be stored as typed, not turned into 180.
    typeOver(longitude, QStringLiteral("-180"));
    pressEnter(longitude);
    EXPECT_EQ(longitude.lastCommitResult(), NumericCommitResult::Committed);
    EXPECT_EQ(f.stored, (CoordinateWGS84 {-180.0, 45.5, 30.0}));
}

} // namespace
