#pragma once

#include "config/numeric_text.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <string_view>

namespace zarvo::units {

class UnitPresentationContext;

// Display numbers and texts of canonical model values for tables, their
// titles and tooltips, under the active unit profile.
namespace UnitTablePresentation {

enum class ReactionKind {
    Bulk = 0,
    Wall = 1,
};

// Column kinds; 0 is a plain column. Money per unit of energy.
inline constexpr int energy_price_column = 1;
// Demand entries rendered with their base demands in display units.
inline constexpr int demand_details_column = 2;
// Reaction coefficients whose unit follows each row's reaction order.
inline constexpr int bulk_reaction_column = 3;
inline constexpr int wall_reaction_column = 4;
// Valve settings, whose quantity follows each row's valve type.
inline constexpr int valve_setting_column = 5;

struct ColumnUnits {
    std::string_view quantity;  // empty for a column without unit
    int kind = 0;
    QString currency;           // before the "/" of an energy price unit
};

// The context's unit for the quantity, else its canonical unit.
QString selectedUnit(const UnitPresentationContext& context, std::string_view quantity);
std::optional<double> toDisplay(const UnitPresentationContext& context, std::string_view quantity,
    double value);
// Energy prices are given per kWh and shown per display energy unit.
std::optional<double> toDisplayForColumn(const UnitPresentationContext& context,
    const ColumnUnits& column, double value);
// True while the quantity uses the default policy, so that the column's own
// decimals apply.
bool usesColumnPrecision(const UnitPresentationContext& context, std::string_view quantity);
// Number text directly followed by the unit's display text; "—" for values
// that cannot be shown. Fixed values that would read as zero fall back to
// 12 significant digits.
QString formatWithPolicy(double value, const QString& unit, const QLocale& locale,
    const NumericFormatPolicy& policy, bool trimTrailingZeros);
// A value already in display units, with the column's decimals unless the
// quantity has a policy of its own.
QString formatNumber(const UnitPresentationContext& context, double value, int decimals,
    const QString& unit, std::string_view quantity);
QString formatCount(const UnitPresentationContext& context, int count);
QString formatEnergyPrice(const UnitPresentationContext& context, double pricePerKwh, int decimals);
// Display text of a reaction coefficient's unit, which depends on the order.
QString reactionUnit(const UnitPresentationContext& context, ReactionKind kind, double order);
QString formatReactionCoefficient(const UnitPresentationContext& context, ReactionKind kind,
    double order, double value, int decimals);
QString reactionCellTooltip(const UnitPresentationContext& context, ReactionKind kind, double order);
QString reactionColumnTooltip(const UnitPresentationContext& context, ReactionKind kind);
// The title with the column's display unit in brackets, replacing any
// bracketed unit it already carries.
QString formattedTitle(const QString& title, const UnitPresentationContext& context,
    const ColumnUnits& column);

} // namespace UnitTablePresentation
} // namespace zarvo::units
