/*
 * Tests the formatting of numbers for display and the parsing of typed text, both under a given
 * locale. Formatting depends on a policy of notation, precision, grouping and negative-zero
 * handling, and gives no text if the policy is invalid. Parsing returns a status and carries a
 * value only on success. The unit suffix links the two: what measurement() appends is what parse()
 * can be told to strip.
 */
#include "config/numeric_text.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zarvo::units;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
// The fields are notation, precision, digit grouping and suppression of negative zero. Notation 0
// is fixed, 1 general and 2 scientific, so this asks for six significant digits without grouping.
constexpr NumericFormatPolicy general6{1, 6, false, true};
const QString nbsp(QChar(0x00A0));

QString formatted(double value, const NumericFormatPolicy& policy, const QLocale& locale = english)
{
    // Turns a refused policy into a visible text, so a failed comparison shows it instead of
    // reading an empty optional.
    return NumericText::format(value, locale, policy).value_or("<none>");
}

} // namespace

TEST(NumericText, SpecialValuesHaveFixedTexts)
{
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NumericText::format(std::nullopt, english, general6), "—");
    EXPECT_EQ(formatted(std::nan(""), general6), "NaN");
    EXPECT_EQ(formatted(infinity, general6), "∞");
    EXPECT_EQ(formatted(-infinity, general6), "-∞");
}

TEST(NumericText, InvalidPoliciesGiveNoTextAtAll)
{
    // General notation takes a precision from 1 to 17 and fixed notation one from 0 to 323; a
    // negative precision is refused and notation 3 does not exist.
    const NumericFormatPolicy invalid[] = {
        {1, 0, false, true}, {1, 18, false, true}, {0, 324, false, true},
        {0, -1, false, true}, {2, -1, false, true}, {3, 6, false, true},
    };
    for (const NumericFormatPolicy& policy : invalid) {
        EXPECT_FALSE(NumericText::format(1.0, english, policy)) << policy.notation << "/" << policy.precision;
        // The policy is checked before the value: a missing value normally gives a dash, but under
        // an invalid policy it gives nothing.
        EXPECT_FALSE(NumericText::format(std::nullopt, english, policy));
        EXPECT_FALSE(NumericText::measurement(1.0, "m", english, policy));
    }
    EXPECT_TRUE(NumericText::format(1.0, english, {1, 17, false, true}));
    EXPECT_TRUE(NumericText::format(1.0, english, {0, 323, false, true}));
    EXPECT_TRUE(NumericText::format(1.0, english, {2, 0, false, true}));
}

TEST(NumericText, FormatsThroughTheLocale)
{
    EXPECT_EQ(formatted(12.5, general6), "12.5");
    // Seven digits before the point do not fit into six significant ones, so general notation
    // rounds and changes to an exponent.
    EXPECT_EQ(formatted(1234567.891, general6), "1.23457E+06");
    EXPECT_EQ(formatted(2.5, {0, 3, false, true}), "2.500");
    EXPECT_EQ(formatted(1234.5, {2, 2, false, true}), "1.23E+03");
    EXPECT_EQ(formatted(2.5, {0, 1, false, true}, german), "2,5");
    EXPECT_EQ(formatted(1234567.5, {0, 1, true, true}), "1,234,567.5");
    EXPECT_EQ(formatted(1234567.5, {0, 1, false, true}), "1234567.5");
    EXPECT_EQ(formatted(1234567.5, {0, 1, true, true}, german), "1.234.567,5");
}

TEST(NumericText, NegativeZeroIsSuppressedOnRequest)
{
    EXPECT_EQ(formatted(-0.0, general6), "0");
    // The expected text comes from the locale itself, so the test does not depend on how Qt spells
    // negative zero.
    EXPECT_EQ(formatted(-0.0, {1, 6, false, false}), english.toString(-0.0, 'g', 6));
    // The rounded result decides, not the value: -0.001 becomes zero at two decimals and loses its
    // sign, while -0.01 below keeps it.
    EXPECT_EQ(formatted(-0.001, {0, 2, false, true}), "0.00");
    EXPECT_EQ(formatted(-0.001, {0, 2, false, false}), "-0.00");
    EXPECT_EQ(formatted(-0.01, {0, 2, false, true}), "-0.01");
}

TEST(NumericText, MeasurementAddsTheUnitAfterANoBreakSpace)
{
    EXPECT_EQ(NumericText::measurement(12.5, "m3", english, general6), "12.5" + nbsp + "m³");
    EXPECT_EQ(NumericText::measurement(12.5, "", english, general6), "12.5");
    // The texts for a missing value and for NaN stand alone, even if a unit is given.
    EXPECT_EQ(NumericText::measurement(std::nullopt, "m3", english, general6), "—");
    EXPECT_EQ(NumericText::measurement(std::nan(""), "m3", english, general6), "NaN");
    EXPECT_EQ(NumericText::suffix(""), "");
    EXPECT_EQ(NumericText::suffix("kW.h"), nbsp + "kWh");
}

TEST(NumericText, ParsesNumbersAndRefusesTheRest)
{
    struct Case {
        QString text;
        // A reference, so the locale must outlive the table; both locales used are file-wide
        // constants.
        const QLocale& locale;
        bool groups;
        QString suffix;
        NumericParseStatus status;
        double value;
    };
    using S = NumericParseStatus;
    // Already begins with the no-break space, so the text that measurement() writes can be read
    // back.
    const QString cubic = NumericText::suffix("m3");
    // The suffix is optional but compared case-sensitively, so "M³" is refused. A suffix without a
    // number is invalid, not empty. Infinity and NaN have a status of their own, apart from 1e400,
    // which is a proper number too large for a double.
    const Case cases[] = {
        {"  12.5 ", english, false, "", S::Ok, 12.5},
        {"12.5" + cubic, english, false, cubic, S::Ok, 12.5},
        {" -3e2 " + cubic + nbsp, english, false, cubic, S::Ok, -300},
        {"2,5", german, false, "", S::Ok, 2.5},
        {"1,234.5", english, true, "", S::Ok, 1234.5},
        {"1,234.5", english, false, "", S::Invalid, 0},
        {"12.5" + nbsp + "M³", english, false, cubic, S::Invalid, 0},
        {"12.5 m", english, false, "", S::Invalid, 0},
        {"junk", english, false, "", S::Invalid, 0},
        {"   ", english, false, "", S::Empty, 0},
        {cubic, english, false, cubic, S::Invalid, 0},
        {"NaN", english, false, "", S::NonFinite, 0},
        {"-INF", english, false, "", S::NonFinite, 0},
        {"+Infinity", english, false, "", S::NonFinite, 0},
        {"1∞", english, false, "", S::NonFinite, 0},
        {"1e400", english, false, "", S::OutOfRange, 0},
        {"-1e400", english, false, "", S::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        const NumericParseResult result = NumericText::parse(c.text, c.locale, c.groups, c.suffix);
        EXPECT_EQ(result.status, c.status) << c.text.toStdString();
        // Exactly the successful results carry a value; the 0 in the other rows is only a filler.
        EXPECT_EQ(result.value.has_value(), c.status == S::Ok) << c.text.toStdString();
        if (c.status == S::Ok && result.value) {
            EXPECT_EQ(*result.value, c.value) << c.text.toStdString();
        }
    }
}
