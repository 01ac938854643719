/*
 * Turns a canonical value into display text by converting it to the selected unit, finding the
 * unit's symbol and picking a number format. A failed conversion ends the call early, before any
 * symbol or format is looked up.
 */
#include "ui/simulation_inspector_unit_presentation.h"

#include "config/unit_conversion.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "config/unit_table_presentation.h"
#include "config/unit_tables.h"

#include <algorithm>
#include <optional>

namespace {

using zarvo::units::NumericFormatPolicy;
using zarvo::units::UnitPresentationContext;

struct ChosenFormat {
    NumericFormatPolicy policy;
    bool trim = false;
};

ChosenFormat chosenFormat(const UnitPresentationContext& context, const QString& key, int decimals)
{
    const auto own = context.policies().constFind(key);
    if (own != context.policies().constEnd())
        return {*own, false};
    // A default of general notation with precision 6 counts as the factory one, even if it was set
    // on purpose; any other default is used untrimmed.
    NumericFormatPolicy policy = context.defaultPolicy();
    const bool factoryDefault =
        policy.notation == NumericFormatPolicy::general_notation && policy.precision == 6;
    if (!factoryDefault)
        return {policy, false};
    policy.notation = NumericFormatPolicy::fixed_notation;
    // Decimals outside 0 to 18 are pulled in, so 20 becomes 18.
    policy.precision = std::clamp(decimals, 0, 18);
    return {policy, true};
}

} // namespace

QString SimulationInspectorUnitPresentation::format(const UnitPresentationContext& context,
    std::string_view quantity, double value, int decimals)
{
    const QString key = QString::fromUtf8(quantity);
    const std::string_view canonicalCode = zarvo::units::canonicalUnit(quantity);
    const QString canonical = QString::fromUtf8(canonicalCode);
    double shown = value;
    // Without a quantity there is nothing to convert by, and the value is shown as given.
    if (!quantity.empty()) {
        const QString target = zarvo::units::UnitTablePresentation::selectedUnit(context, quantity);
        const std::optional<double> converted = zarvo::units::convert(quantity, value,
            canonicalCode, target.toStdString(), context.specificGravity());
        if (!converted)
            return zarvo::units::NumericText::no_value_text;
        shown = *converted;
    }
    QString unit = context.unit(key);
    if (unit.isEmpty())
        unit = canonical;
    const QString symbol = zarvo::units::UnitDisplayText::symbol(unit);
    // A symbol of "1" marks a number without a unit, so it gets no suffix.
    const QString suffix =
        symbol.isEmpty() || symbol == QLatin1String("1") ? QString() : QLatin1Char(' ') + symbol;
    const ChosenFormat chosen = chosenFormat(context, key, decimals);
    return zarvo::units::UnitTablePresentation::formatWithPolicy(
        shown, suffix, context.locale(), chosen.policy, chosen.trim);
}
