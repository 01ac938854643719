/*
 * Turns a legend's canonical limits into the unit selected for the metric's quantity. The selected
 * unit is looked up first, lengths may then move to a larger unit, and both limits are converted
 * together, so that values and unit text in the result belong to each other.
 */
#include "config/map_legend_unit_presentation.h"

#include "config/unit_conversion.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "config/unit_table_presentation.h"
#include "config/unit_tables.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zarvo::units::MapLegendUnitPresentation {
namespace {

constexpr double metres_per_kilometre = 1000.0;
constexpr double metres_per_mile = 1609.344;

// Lengths of a kilometre or a mile and more read better in the larger unit.
QString lengthUnit(const QString& unit, double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return unit;
    // The limits are still canonical here, so the feet case is compared with 1609.344 as well, not
    // with 5280. The larger magnitude decides for both ends: 200 to 1500 in "m" becomes 0.2 to 1.5
    // in "km".
    const double largest = std::max(std::abs(minimum), std::abs(maximum));
    if (unit == u"m" && largest >= metres_per_kilometre)
        return QStringLiteral("km");
    if (unit == u"ft" && largest >= metres_per_mile)
        return QStringLiteral("mi");
    return unit;
}

} // namespace

Range range(const UnitPresentationContext& context, const MapLegendMetrics::Descriptor& descriptor,
    double minimum, double maximum)
{
    const std::string_view quantity = descriptor.quantity;
    if (quantity.empty())
        return {minimum, maximum, {}};
    const std::string_view canonical = canonicalUnit(quantity);
    QString unit = UnitTablePresentation::selectedUnit(context, quantity);
    if (quantity == "length")
        unit = lengthUnit(unit, minimum, maximum);
    // A named string, because convert() takes views and the text has to outlive both calls.
    const std::string display = unit.toStdString();
    const double gravity = context.specificGravity();
    const std::optional<double> low = convert(quantity, minimum, canonical, display, gravity);
    const std::optional<double> high = convert(quantity, maximum, canonical, display, gravity);
    // One failed limit drops both, otherwise the range would mix two units.
    if (!low || !high)
        return {minimum, maximum, UnitDisplayText::symbol(QString::fromUtf8(canonical))};
    return {*low, *high, UnitDisplayText::symbol(unit)};
}

} // namespace zarvo::units::MapLegendUnitPresentation
