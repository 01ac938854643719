/*
 * Turns canonical model values into the numbers, unit texts, titles and tooltips shown in tables,
 * under the profile held by a UnitPresentationContext. A value first goes through toDisplay or
 * toDisplayForColumn, which convert it to the selected unit or return nothing. The result goes to
 * formatNumber, which settles the number policy, and on to formatWithPolicy, which builds the
 * text. Energy prices and reaction coefficients have entry points that do both steps and widen the
 * decimals for small values. No state is kept here, so texts follow a profile change only when
 * they are built again.
 */
#include "config/unit_table_presentation.h"

#include "config/unit_conversion.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "config/unit_tables.h"

#include <algorithm>
#include <cmath>

namespace zarvo::units::UnitTablePresentation {
namespace {

using NumericText::no_value_text;
constexpr double order_tolerance = 1e-12;
constexpr int max_decimals = 18;
constexpr int extra_small_value_decimals = 3;
constexpr int fallback_significant_digits = 12;
const QString bulk_concentration_basis = QStringLiteral("(mg/L)");

constexpr std::string_view first_order_bulk = "first_order_bulk_reaction_coefficient";
constexpr std::string_view first_order_wall = "first_order_wall_reaction_coefficient";
constexpr std::string_view zero_order_wall = "zero_order_wall_reaction_coefficient";

// Orders within 1e-12 of 1 count as first order, so rounding noise in an order does not cost it
// its unit. NaN fails the comparison.
bool isFirstOrder(double order)
{
    return std::abs(order - 1.0) <= order_tolerance;
}

bool isZeroOrder(double order)
{
    return std::abs(order) <= order_tolerance;
}

// Twelve significant digits hide binary noise: 1.0 - 0.9 gives "0.1", not 0.09999999999999998.
// QString::number ignores the user's locale, so an exponent placed in a unit code has a plain
// point.
QString orderText(double order)
{
    return QString::number(order, 'g', fallback_significant_digits);
}

QString selectedSymbol(const UnitPresentationContext& context, std::string_view quantity)
{
    return UnitDisplayText::symbol(selectedUnit(context, quantity));
}

// Enough decimals to show a small value's leading digits.
int decimalsForSmall(double value, int decimals)
{
    // For 0.0042, -log10 is about 2.38, which rounds up to 3, and three more places give 6
    // decimals. The value must not be zero, whose logarithm is infinite and cannot be cast to int;
    // both callers test for that first.
    const int needed = static_cast<int>(std::ceil(-std::log10(std::abs(value)))) + extra_small_value_decimals;
    return std::min(std::max(decimals, needed), max_decimals);
}

void trimTrailingZeros(QString& text, const QString& decimalPoint)
{
    // Without a decimal point the zeros are significant: "100" must not become "1".
    if (!text.contains(decimalPoint))
        return;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(decimalPoint))
        text.chop(decimalPoint.size());
}

} // namespace

QString selectedUnit(const UnitPresentationContext& context, std::string_view quantity)
{
    const QString unit = context.unit(QString::fromUtf8(quantity));
    return unit.isEmpty() ? QString::fromUtf8(canonicalUnit(quantity)) : unit;
}

std::optional<double> toDisplay(const UnitPresentationContext& context, std::string_view quantity,
    double value)
{
    if (quantity.empty())
        return value;
    const std::string unit = selectedUnit(context, quantity).toStdString();
    return convert(quantity, value, canonicalUnit(quantity), unit, context.specificGravity());
}

std::optional<double> toDisplayForColumn(const UnitPresentationContext& context,
    const ColumnUnits& column, double value)
{
    if (column.kind != energy_price_column)
        return toDisplay(context, column.quantity, value);
    if (!std::isfinite(value) || value < 0.0)
        return std::nullopt;
    const std::string energyUnit = selectedUnit(context, "energy").toStdString();
    // A price grows with the size of the unit, where an amount would shrink: 1 MJ is about 0.2778
    // kW.h, so 0.18 per kWh becomes 0.05 per MJ. Specific gravity plays no part in energy, hence
    // the fixed 1.0.
    const std::optional<double> kwhPerUnit = convert("energy", 1.0, energyUnit, "kW.h", 1.0);
    if (!kwhPerUnit)
        return std::nullopt;
    const double price = value * *kwhPerUnit;
    if (!std::isfinite(price))
        return std::nullopt;
    return price;
}

bool usesColumnPrecision(const UnitPresentationContext& context, std::string_view quantity)
{
    const NumericFormatPolicy policy = context.policy(QString::fromUtf8(quantity));
    return policy.notation == NumericFormatPolicy::general_notation && policy.precision == 6;
}

QString formatWithPolicy(double value, const QString& unit, const QLocale& locale,
    const NumericFormatPolicy& policy, bool trimTrailingZerosRequested)
{
    if (!std::isfinite(value))
        return no_value_text;
    const std::optional<QString> formatted = NumericText::format(value, locale, policy);
    if (!formatted)
        return no_value_text;
    QString result = *formatted;
    const bool fixed = policy.notation == NumericFormatPolicy::fixed_notation;
    bool flushedToZero = false;
    // Fixed text can round a small value to zero only near or below its last decimal, so just
    // those values are parsed back. With precision 3, 0.0004 becomes "0.000", reads as zero and is
    // rewritten in general notation, while 0.0006 becomes "0.001" and stays.
    if (value != 0.0 && fixed && std::abs(value) <= std::pow(10.0, -policy.precision)) {
        const NumericParseResult readBack = NumericText::parse(result, locale, policy.groupSeparators, {});
        flushedToZero = readBack.value && *readBack.value == 0.0;
    }
    if (flushedToZero) {
        NumericFormatPolicy significant = policy;
        significant.notation = NumericFormatPolicy::general_notation;
        significant.precision = fallback_significant_digits;
        result = NumericText::format(value, locale, significant).value_or(no_value_text);
    } else if (trimTrailingZerosRequested && fixed) {
        trimTrailingZeros(result, NumericText::numberLocale(locale, policy.groupSeparators).decimalPoint());
    }
    return result + UnitDisplayText::symbol(unit);
}

QString formatNumber(const UnitPresentationContext& context, double value, int decimals,
    const QString& unit, std::string_view quantity)
{
    NumericFormatPolicy policy = context.policy(QString::fromUtf8(quantity));
    // The flag does two jobs: it replaces the policy's notation and precision with the column's
    // decimals, and it asks for trailing zeros to be trimmed. A quantity with its own policy
    // ignores decimals and is not trimmed.
    const bool column = usesColumnPrecision(context, quantity);
    if (column) {
        policy.notation = NumericFormatPolicy::fixed_notation;
        policy.precision = std::clamp(decimals, 0, max_decimals);
    }
    return formatWithPolicy(value, unit, context.locale(), policy, column);
}

QString formatCount(const UnitPresentationContext& context, int count)
{
    const NumericFormatPolicy policy{
        NumericFormatPolicy::fixed_notation, 0, context.policy({}).groupSeparators, true};
    return NumericText::format(count, context.locale(), policy).value_or(no_value_text);
}

QString formatEnergyPrice(const UnitPresentationContext& context, double pricePerKwh, int decimals)
{
    const std::optional<double> price =
        toDisplayForColumn(context, ColumnUnits{{}, energy_price_column, {}}, pricePerKwh);
    if (!price)
        return no_value_text;
    // Prices below 1 get extra decimals, so that in a two-decimal column 0.0642 keeps its digits
    // instead of reading 0.06. Zero is left out because decimalsForSmall cannot take it.
    const bool small = *price > 0.0 && *price < 1.0;
    return formatNumber(context, *price,
        small ? decimalsForSmall(*price, decimals) : std::min(decimals, max_decimals), {}, "energy");
}

QString reactionUnit(const UnitPresentationContext& context, ReactionKind kind, double order)
{
    if (!std::isfinite(order))
        return {};
    // Each kind other than Bulk is handled as wall, where orders other than 0 and 1 have no unit
    // and give an empty text.
    if (kind != ReactionKind::Bulk) {
        if (isFirstOrder(order))
            return selectedSymbol(context, first_order_wall);
        if (isZeroOrder(order))
            return selectedSymbol(context, zero_order_wall);
        return {};
    }
    const QString timeBasis = selectedUnit(context, first_order_bulk);
    QString code;
    // With a time basis of "/d", order 1 gives "/d", order 0 gives "(mg/L)/d" and order 2 gives
    // "(mg/L)^-1/d", since the exponent is 1 - order. Negative orders take the zero-order form.
    if (isFirstOrder(order))
        code = timeBasis;
    else if (isZeroOrder(order) || order < 0.0)
        code = bulk_concentration_basis + timeBasis;
    else
        code = bulk_concentration_basis + u'^' + orderText(1.0 - order) + timeBasis;
    return NumericText::suffix(code).trimmed();
}

QString formatReactionCoefficient(const UnitPresentationContext& context, ReactionKind kind,
    double order, double value, int decimals)
{
    if (!std::isfinite(order))
        return no_value_text;
    // Bulk coefficients of every order convert through the first-order quantity: the concentration
    // part stays in mg/L, so just the time basis changes, as when 2.4 per day becomes 0.1 per
    // hour.
    std::string_view quantity = first_order_bulk;
    if (kind != ReactionKind::Bulk) {
        if (isFirstOrder(order))
            quantity = first_order_wall;
        else if (isZeroOrder(order))
            quantity = zero_order_wall;
        else
            return no_value_text;
    }
    const std::optional<double> shown = toDisplay(context, quantity, value);
    if (!shown)
        return no_value_text;
    const QString unit = u' ' + reactionUnit(context, kind, order);
    const bool small = *shown != 0.0 && std::abs(*shown) < std::pow(10.0, -decimals);
    return formatNumber(context, *shown, small ? decimalsForSmall(*shown, decimals) : decimals, unit, quantity);
}

QString reactionCellTooltip(const UnitPresentationContext& context, ReactionKind kind, double order)
{
    // Mirrors the cases in which reactionUnit returns a unit; a wall order such as 0.5 has to be
    // refused in both.
    const bool supported = std::isfinite(order)
        && (kind == ReactionKind::Bulk || isFirstOrder(order) || isZeroOrder(order));
    if (!supported)
        return QStringLiteral("Invalid or unsupported reaction order: ") + orderText(order);
    return QStringLiteral("Reaction order: ") + orderText(order) + QStringLiteral("\nDisplay unit: ")
        + reactionUnit(context, kind, order);
}

QString reactionColumnTooltip(const UnitPresentationContext& context, ReactionKind kind)
{
    if (kind == ReactionKind::Bulk) {
        return QStringLiteral("Bulk reaction coefficient: units depend on reaction order. "
                              "Concentration basis is mg/L; selected time basis: ")
            + selectedSymbol(context, first_order_bulk) + QStringLiteral(". Each row displays its own unit.");
    }
    return QStringLiteral("Wall reaction coefficient: units depend on reaction order. First order: ")
        + selectedSymbol(context, first_order_wall) + QStringLiteral("; zero order: ")
        + selectedSymbol(context, zero_order_wall) + QStringLiteral(". Each row displays its own unit.");
}

QString formattedTitle(const QString& title, const UnitPresentationContext& context,
    const ColumnUnits& column)
{
    const bool energyPrice = column.kind == energy_price_column;
    if (column.quantity.empty() && !energyPrice)
        return title;
    const qsizetype bracket = title.lastIndexOf(QStringLiteral(" ["));
    // Only a bracket that closes the title is replaced: "Head [m]" is cut to "Head" before the new
    // unit is added, while "Head [m] max" keeps its text and gains a second bracket.
    const QString base = bracket >= 0 && title.endsWith(u']') ? title.left(bracket) : title;
    const QString unit = energyPrice ? column.currency + u'/' + selectedSymbol(context, "energy")
                                     : selectedSymbol(context, column.quantity);
    return base + QStringLiteral(" [") + unit + u']';
}

} // namespace zarvo::units::UnitTablePresentation
