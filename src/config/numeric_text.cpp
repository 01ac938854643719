/*
 * Converts numbers to text and typed text back to numbers under a locale and a format policy. Both
 * directions take their locale from numberLocale(), so grouping is written and accepted by the
 * same rule. Formatting yields no text for an invalid policy, and parsing reports a status
 * instead, with a value only for Ok.
 */
#include "config/numeric_text.h"

#include "config/unit_display_text.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zarvo::units {
namespace {

constexpr int max_general_precision = 17;
constexpr int max_decimals = 323;

const QString infinity_sign = QStringLiteral("\u221E");

bool isNonFiniteWord(const QString& lowered)
{
    static const QStringList words{QStringLiteral("nan"), QStringLiteral("inf"),
        QStringLiteral("+inf"), QStringLiteral("-inf"), QStringLiteral("infinity"),
        QStringLiteral("+infinity"), QStringLiteral("-infinity")};
    return words.contains(lowered);
}

} // namespace

bool NumericFormatPolicy::isValid() const
{
    // General notation counts significant digits and so needs at least one; the other two count
    // decimals, where 0 is valid.
    if (notation == general_notation)
        return precision >= 1 && precision <= max_general_precision;
    if (notation == fixed_notation || notation == scientific_notation)
        return precision >= 0 && precision <= max_decimals;
    return false;
}

char NumericFormatPolicy::formatCharacter() const
{
    switch (notation) {
    case fixed_notation:
        return 'f';
    case scientific_notation:
        return 'e';
    default:
        return 'g';
    }
}

namespace NumericText {

QLocale numberLocale(const QLocale& locale, bool groupSeparators)
{
    // A table formats every cell with the same locale, and setting options
    // allocates a locale of its own: the last one made is kept.
    struct Made {
        QLocale from;
        bool groupSeparators;
        QLocale locale;
    };
    // One entry per thread needs no lock. It is reused only when both the source locale and the
    // grouping flag match, so alternating between two locales rebuilds it each time.
    thread_local std::optional<Made> last;
    if (last && last->groupSeparators == groupSeparators && last->from == locale)
        return last->locale;
    QLocale copy = locale;
    const QLocale::NumberOptions group = QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator;
    const QLocale::NumberOptions options = copy.numberOptions();
    // Both flags move together: omitting affects writing, rejecting affects reading. The locale's
    // other number options are kept.
    copy.setNumberOptions(groupSeparators ? options & ~group : options | group);
    last = Made {locale, groupSeparators, copy};
    return copy;
}

std::optional<QString> format(std::optional<double> value, const QLocale& locale,
    const NumericFormatPolicy& policy)
{
    // Checked before the value, so an invalid policy gives no text even for a missing number.
    if (!policy.isValid())
        return std::nullopt;
    if (!value)
        return NumericText::no_value_text;
    const double v = *value;
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? infinity_sign : QStringLiteral("-") + infinity_sign;
    const QLocale numbers = numberLocale(locale, policy.groupSeparators);
    const char character = policy.formatCharacter();
    QString text = numbers.toString(v, character, policy.precision);
    // Rounding can leave a minus sign on a zero. With two fixed decimals -0.004 becomes "-0.00",
    // reads back as zero and is written again as "0.00", while -0.006 stays "-0.01". Reading back
    // needs the same locale that wrote the text, or its separators might not parse.
    if (policy.suppressNegativeZero && std::signbit(v)) {
        bool readable = false;
        const double readBack = numbers.toDouble(text, &readable);
        if (readable && readBack == 0.0)
            text = numbers.toString(0.0, character, policy.precision);
    }
    return text;
}

std::optional<QString> measurement(std::optional<double> value, const QString& unit,
    const QLocale& locale, const NumericFormatPolicy& policy)
{
    std::optional<QString> text = format(value, locale, policy);
    if (text && value && std::isfinite(*value) && !unit.isEmpty())
        *text += suffix(unit);
    return text;
}

QString suffix(const QString& unit)
{
    if (unit.isEmpty())
        return {};
    return QChar(u'\u00A0') + UnitDisplayText::symbol(unit);
}

NumericParseResult parse(QString text, const QLocale& locale, bool groupSeparators,
    const QString& suffix)
{
    text = text.trimmed();
    // At most one suffix is removed, and it may be absent. With the suffix "m", "12 m" leaves "12
    // ", hence the second trim; "m" alone ends up as Empty.
    if (!suffix.isEmpty() && text.endsWith(suffix, Qt::CaseSensitive)) {
        text.chop(suffix.size());
        text = text.trimmed();
    }
    if (text.isEmpty())
        return {NumericParseStatus::Empty, std::nullopt};
    // Tested before the number is read, so that "NaN" and "-∞", which format() can write, come
    // back as NonFinite rather than as a number or Invalid.
    if (isNonFiniteWord(text.toLower()) || text.contains(infinity_sign))
        return {NumericParseStatus::NonFinite, std::nullopt};
    bool readable = false;
    const double value = numberLocale(locale, groupSeparators).toDouble(text, &readable);
    if (!readable) {
        // QLocale returns infinity when a number overflows and 0.0 for other failures. "1e999" is
        // therefore OutOfRange and "abc" Invalid.
        const bool overflow = std::abs(value) > std::numeric_limits<double>::max();
        return {overflow ? NumericParseStatus::OutOfRange : NumericParseStatus::Invalid, std::nullopt};
    }
    if (!std::isfinite(value))
        return {NumericParseStatus::NonFinite, std::nullopt};
    return {NumericParseStatus::Ok, value};
}

} // namespace NumericText
} // namespace zarvo::units
