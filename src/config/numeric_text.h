#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace zarvo::units {

// How a number becomes text. Notation 0 is fixed, 1 general, 2 scientific;
// precision counts decimals (fixed, scientific) or significant digits
// (general).
struct NumericFormatPolicy {
    static constexpr int fixed_notation = 0;
    static constexpr int general_notation = 1;
    static constexpr int scientific_notation = 2;

    int notation = general_notation;
    int precision = 6;
    bool groupSeparators = false;
    bool suppressNegativeZero = true;

    bool isValid() const;
    char formatCharacter() const;
};

enum class NumericParseStatus {
    Ok = 0,
    Empty = 1,
    Invalid = 2,
    NonFinite = 3,
    OutOfRange = 4,
};

struct NumericParseResult {
    NumericParseStatus status = NumericParseStatus::Empty;
    std::optional<double> value;
};

namespace NumericText {

// What every formatter shows for a missing value: an em dash.
inline const QString no_value_text = QStringLiteral("\u2014");

// "—" for no value, "NaN", "∞" and "-∞"; no text at all for an invalid policy.
std::optional<QString> format(std::optional<double> value, const QLocale& locale,
    const NumericFormatPolicy& policy);
// The number followed by the unit suffix for finite values.
std::optional<QString> measurement(std::optional<double> value, const QString& unit,
    const QLocale& locale, const NumericFormatPolicy& policy);
// A no-break space and the unit's display text; empty for no unit.
QString suffix(const QString& unit);
NumericParseResult parse(QString text, const QLocale& locale, bool groupSeparators,
    const QString& suffix);
// A copy of the locale that writes and accepts digit-group separators only
// when asked to.
QLocale numberLocale(const QLocale& locale, bool groupSeparators);

} // namespace NumericText
} // namespace zarvo::units
