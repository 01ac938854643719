/*
 * Converts values by scale factors alone: multiplying by the source factor reaches a common base,
 * dividing by the target factor leaves it. Pressure head takes its factors from the specific
 * gravity, other quantities from a fixed table.
 */
#include "config/unit_conversion.h"

#include "config/unit_tables.h"

#include <cmath>

namespace zarvo::units {
namespace {

constexpr double metres_per_foot = 0.3048;

std::optional<double> unitScale(std::string_view unit)
{
    for (const UnitScale& row : unit_scales) {
        if (row.unit == unit)
            return row.factor;
    }
    return std::nullopt;
}

// Metres of head per unit for pressures of "pressure_head", the plain factor
// for everything else.
std::optional<double> headFactor(std::string_view unit, double specificGravity)
{
    // With 0.5 units per foot and a gravity of 1, one unit is 0.3048 / 0.5 = 0.6096 metres of
    // head; a gravity of 2 halves that.
    if (const std::optional<double> perFoot = epanetPressureUnitsPerFoot(unit))
        return metres_per_foot / (specificGravity * *perFoot);
    return unitScale(unit);
}

} // namespace

std::optional<double> convert(std::string_view quantity, double value, std::string_view from,
    std::string_view to)
{
    // Refused here so that the placeholder gravity of 1.0 below can't slip into a pressure result.
    if (quantity == pressure_head_quantity)
        return std::nullopt;
    return convert(quantity, value, from, to, 1.0);
}

std::optional<double> convert(std::string_view quantity, double value, std::string_view from,
    std::string_view to, double specificGravity)
{
    if (!isAllowedUnit(quantity, from) || !isAllowedUnit(quantity, to) || !std::isfinite(value))
        return std::nullopt;
    const bool head = quantity == pressure_head_quantity;
    if (head && !(std::isfinite(specificGravity) && specificGravity > 0.0))
        return std::nullopt;
    // Comes after the checks, so equal units must still be allowed, and returns the value without
    // rounding.
    if (from == to)
        return value;
    const std::optional<double> fromFactor = head ? headFactor(from, specificGravity) : unitScale(from);
    const std::optional<double> toFactor = head ? headFactor(to, specificGravity) : unitScale(to);
    if (!fromFactor || !toFactor || *toFactor == 0.0)
        return std::nullopt;
    const double result = value * *fromFactor / *toFactor;
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace zarvo::units
