/*
 * Tests the compound unit of an emitter coefficient (flow per head to a power) and the spin box
 * that edits it. The first tests cover the text form of the unit and the scale from stored to
 * shown values. The editor tests put a unit into the presentation, type into the box and look at
 * the commit result and at the value behind the setter. The exponent comes through a getter of its
 * own, so it can change while an edit is pending.
 */
#include "ui/numeric_spin_box.h"

#include "numeric_editor_test_support.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EmitterCoefficientUnits::Unit;
using ui_test::pressEnter;
using ui_test::pressEscape;
using ui_test::shownText;
using ui_test::typeOver;

TEST(EmitterCoefficientUnitsTest, TextFormRoundTrips)
{
    const Unit plain {"L/s", "m", 0.5, 1.0};
    const Unit heavy {"L/s", "psi", 0.5, 1.02};

    // The fourth number is left out when it is 1, and decoding a text without it gives 1 back.
    EXPECT_EQ(EmitterCoefficientUnits::encode(plain), "L/s|m|0.5");
    EXPECT_EQ(EmitterCoefficientUnits::encode(heavy), "L/s|psi|0.5|1.02");
    EXPECT_EQ(EmitterCoefficientUnits::decode("L/s|m|0.5"), plain);
    EXPECT_EQ(EmitterCoefficientUnits::decode("L/s|psi|0.5|1.02"), heavy);
    // Seventeen significant digits identify a double exactly, so decoding gives back the same
    // exponent.
    EXPECT_EQ(EmitterCoefficientUnits::encode({"L/s", "m", 0.1, 1.0}), "L/s|m|0.10000000000000001");
}

TEST(EmitterCoefficientUnitsTest, MalformedTextsAndNumbersAreRefused)
{
    // Too few or too many fields, empty fields and a zero exponent are refused.
    for (const char* text : {"", "L/s", "L/s|", "L/s|m", "L/s|m|", "L/s|m|0.5|", "L/s|m|0.5|1|2",
             "|m|0.5", "L/s||0.5", "L/s|m|0"})
        EXPECT_FALSE(EmitterCoefficientUnits::decode(text).has_value()) << text;
    // A "|" inside a unit name would read as a separator when decoded.
    EXPECT_FALSE(EmitterCoefficientUnits::encode({"L|s", "m", 0.5, 1.0}).has_value());
    EXPECT_FALSE(EmitterCoefficientUnits::encode({"L/s", "m", 0.0, 1.0}).has_value());

    // Spaces around the number, overflow, zero and negative values are refused; parsing does not
    // trim.
    for (const char* text : {" 1", "1 ", "1e400", "0", "-2", "abc", ""})
        EXPECT_FALSE(EmitterCoefficientUnits::parsePositiveReal(text).has_value()) << text;
    EXPECT_EQ(EmitterCoefficientUnits::parsePositiveReal("1e-3"), 0.001);
}

TEST(EmitterCoefficientUnitsTest, ScaleFollowsFlowAndHeadUnits)
{
    // Stored values are in m3/h at 1 m, so this unit has scale 1 whatever the exponent.
    EXPECT_DOUBLE_EQ(*EmitterCoefficientUnits::flowAndHeadScale({"m3/h", "m", 0.7, 1.0}), 1.0);
    EXPECT_DOUBLE_EQ(*EmitterCoefficientUnits::flowAndHeadScale({"L/s", "m", 0.5, 1.0}), 1.0 / 3.6);
    // 1 m3/h = 1/3.6 L/s; a head of 1 m is 1/0.3048 ft.
    EXPECT_NEAR(*EmitterCoefficientUnits::toDisplay(10.0, {"L/s", "ft", 0.5, 1.0}),
        10.0 * std::sqrt(0.3048) / 3.6, 1e-12);
    // "ft" is a known head unit but not a flow unit.
    EXPECT_FALSE(EmitterCoefficientUnits::flowAndHeadScale({"ft", "m", 0.5, 1.0}).has_value());
}

// A junction's coefficient (m3/h at 1 m) and exponent.
struct Emitter {
    double coefficient = 10.0;
    double exponent = 0.5;
    // Counts the setter calls, so a refused write is told apart from one that stores the same
    // value.
    int writes = 0;
};

// Binds a spin box to an emitter through getters and a setter. They capture this, so the fixture
// has to stay where it was built. The box is the last member and goes first, while the emitter it
// reads still exists.
struct EmitterFixture {
    explicit EmitterFixture(const Unit& shownIn = {"L/s", "ft", 0.5, 1.0})
    {
        presentation.unit = *EmitterCoefficientUnits::encode(shownIn);
        presentation.minimum = -100.0;
        presentation.maximum = 100.0;
        presentation.singleStep = 0.1;
        presentation.decimals = 10;
        presentation.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        box.refresh(presentation);
        box.show();
    }

    Emitter emitter;
    NumericEditorPresentation presentation;
    EmitterCoefficientNumericSpinBox box {
        [this]() -> std::optional<double> { return emitter.coefficient; },
        [this](double v) {
            emitter.coefficient = v;
            ++emitter.writes;
            return true;
        },
        [this]() -> std::optional<double> { return emitter.exponent; }, nullptr};
};

TEST(EmitterCoefficientEditorTest, ShowsTheCoefficientInTheCompoundUnit)
{
    EmitterFixture f;

    // 10 m3/h is 2.7778 L/s; times the square root of 0.3048 (0.55209) that gives 1.53357.
    EXPECT_NEAR(f.box.value(), 1.5335748602, 1e-10);
    EXPECT_EQ(f.box.displayedUnitLabel(), QStringLiteral("L/s / (ft)^0.5"));
}

TEST(EmitterCoefficientEditorTest, ExponentChangedBeforeCommitRefusesTheWrite)
{
    EmitterFixture f({"m3/h", "m", 0.5, 1.0});
    typeOver(f.box, QStringLiteral("2"));
    // The typed 2 was meant for a unit with exponent 0.5. With 0.6 in the model the same number
    // would mean another coefficient, so the commit must not store it.
    f.emitter.exponent = 0.6;

    pressEnter(f.box);

    EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::SetterRefused);
    // The refused text stays for the user to see; Escape then brings back the stored 10.
    EXPECT_EQ(shownText(f.box), QStringLiteral("2"));
    EXPECT_EQ(f.emitter.writes, 0);
    pressEscape(f.box);
    EXPECT_EQ(shownText(f.box), QStringLiteral("10"));
}

TEST(EmitterCoefficientEditorTest, ZeroIsWrittenAndANegativeCoefficientIsNot)
{
    EmitterFixture f({"m3/h", "m", 0.5, 1.0});

    // -1 lies within the presentation's range of -100 to 100, so it is not the range that refuses
    // it.
    typeOver(f.box, QStringLiteral("-1"));
    pressEnter(f.box);
    EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::PendingInvalid);
    EXPECT_EQ(f.emitter.writes, 0);

    typeOver(f.box, QStringLiteral("0"));
    pressEnter(f.box);
    EXPECT_EQ(f.box.lastCommitResult(), NumericCommitResult::Committed);
    EXPECT_EQ(f.emitter.coefficient, 0.0);
}

} // namespace
