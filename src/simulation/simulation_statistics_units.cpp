/*
 * Turns a head or flow value into display text in three steps: a key for the quantity, conversion
 * to the selected unit, then formatting with that quantity's number policy. Nothing is kept
 * between calls, so a different context takes effect on the next call. The same key drives the
 * conversion, the policy and the unit symbol, which keeps the number and its unit in agreement.
 */
#include "simulation/simulation_statistics_units.h"

#include "config/numeric_text.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "config/unit_table_presentation.h"

#include <optional>
#include <string_view>

namespace SimulationStatisticsUnits {
namespace {

using namespace zarvo::units;

std::string_view quantityKey(bool head)
{
    return head ? std::string_view("hydraulic_head") : std::string_view("volumetric_flow_rate");
}

// The quantity's own policy unchanged; the stock default (6 significant
// digits) becomes 6 decimals, so small errors keep their digits.
NumericFormatPolicy statisticPolicy(const UnitPresentationContext& context, const QString& quantity)
{
    if (context.policies().contains(quantity))
        return context.policies().value(quantity);
    // This is a copy, so the context's own default stays as it was. For 1234.56789, six
    // significant digits give 1234.57 while six decimals give 1234.567890.
    NumericFormatPolicy policy = context.defaultPolicy();
    if (policy.notation == NumericFormatPolicy::general_notation && policy.precision == 6)
        policy.notation = NumericFormatPolicy::fixed_notation;
    return policy;
}

} // namespace

QString selectedUnit(const UnitPresentationContext& context, bool head)
{
    return UnitDisplayText::symbol(UnitTablePresentation::selectedUnit(context, quantityKey(head)));
}

QString format(const UnitPresentationContext& context, bool head, double value)
{
    const std::string_view quantity = quantityKey(head);
    const std::optional<double> display = UnitTablePresentation::toDisplay(context, quantity, value);
    if (!display)
        return NumericText::no_value_text;
    const NumericFormatPolicy policy = statisticPolicy(context, QString::fromUtf8(quantity));
    return UnitTablePresentation::formatWithPolicy(*display, QString(), context.locale(), policy,
        UnitTablePresentation::usesColumnPrecision(context, quantity));
}

QString formatWithUnit(const UnitPresentationContext& context, bool head, double value)
{
    // The placeholder doubles as the signal that conversion failed, so it must come back without a
    // unit.
    const QString text = format(context, head, value);
    if (text == NumericText::no_value_text)
        return text;
    return text + QLatin1Char(' ') + selectedUnit(context, head);
}

} // namespace SimulationStatisticsUnits
