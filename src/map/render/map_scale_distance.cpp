/*
 * Chooses a scale-bar length that fits into a maximum distance. The unit is settled first, the
 * maximum is converted to it and rounded down there, and the round value is converted back to
 * metres, so that the label is round in the user's unit and the bar's length matches it.
 */
#include "map/render/map_scale_distance.h"

#include "config/unit_conversion.h"
#include "config/unit_presentation_context.h"

#include <cmath>

namespace {

QString scaleUnit(double maxMeters, const zarvo::units::UnitPresentationContext& context)
{
    QString unit = context.unit(QStringLiteral("distance"));
    if (unit.isEmpty())
        unit = QStringLiteral("m");
    // The maximum decides the unit before rounding: 1000 m gives 1 km, 999 m gives 500 m.
    if (unit == QLatin1String("m") && maxMeters >= 1000.0)
        return QStringLiteral("km");
    if (unit == QLatin1String("ft") && maxMeters >= 1609.344)
        return QStringLiteral("mi");
    return unit;
}

double roundScaleValue(double value)
{
    // For 734 the power is 100 and the quotient 7.34, so the result is 500; for 0.04 it is 0.03.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    if (!(power > 0.0) || !std::isfinite(power))
        return 0.0;
    const double g = value / power;
    if (g >= 5.0)
        return power * 5.0;
    if (g >= 3.0)
        return power * 3.0;
    if (g >= 2.0)
        return power * 2.0;
    return power;
}

} // namespace

MapScaleDistance MapScaleDistance::forMaximumDistance(double maxMeters,
                                                      const zarvo::units::UnitPresentationContext& context)
{
    // The negated comparison also turns NaN away.
    if (!(maxMeters > 0.0) || !std::isfinite(maxMeters))
        return {};
    const QString unit = scaleUnit(maxMeters, context);
    const std::string unitCode = unit.toStdString();
    const auto value = zarvo::units::convert("distance", maxMeters, "m", unitCode);
    if (!value || !(*value > 0.0) || !std::isfinite(*value))
        return {};
    const double n = roundScaleValue(*value);
    if (!(n > 0.0))
        return {};
    const auto meters = zarvo::units::convert("distance", n, unitCode, "m");
    // The tolerance absorbs the rounding of the two conversions.
    if (!meters || !(*meters > 0.0) || *meters > maxMeters * 1.000000000001)
        return {};
    // Whole numbers need the fixed format, since three significant digits would print 5000 as
    // 5e+03; fractions such as 0.05 take the short one.
    const bool whole = std::abs(n - std::round(n)) <= std::max(n, 1.0) * 1e-10;
    const QString number = whole ? context.locale().toString(n, 'f', 0) : context.locale().toString(n, 'g', 3);
    return {*meters, number + QLatin1Char(' ') + unit};
}
