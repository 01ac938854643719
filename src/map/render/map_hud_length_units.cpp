/*
 * Picks a unit, converts the metres and formats the result in the context's locale, giving a dash
 * when the input or the conversion is unusable.
 */
#include "map/render/map_hud_length_units.h"

#include "config/unit_conversion.h"
#include "config/unit_presentation_context.h"

#include <cmath>

namespace MapHudLengthUnits {

QString format(double meters, const zarvo::units::UnitPresentationContext& context, bool distance)
{
    const QString dash(QChar(0x2014));
    if (!std::isfinite(meters))
        return dash;
    const QString quantity = distance ? QStringLiteral("distance") : QStringLiteral("vertical_offset");
    QString unit = context.unit(quantity);
    if (unit.isEmpty())
        unit = QStringLiteral("m");
    // Only distances move up to a larger unit, by magnitude: 9999 m stays in metres, 12345 m
    // becomes 12.3 km.
    if (distance && unit == QLatin1String("m") && std::abs(meters) >= 10000.0)
        unit = QStringLiteral("km");
    else if (distance && unit == QLatin1String("ft") && std::abs(meters) >= 1609.344)
        unit = QStringLiteral("mi");
    const auto converted = zarvo::units::convert(quantity.toStdString(), meters, "m", unit.toStdString());
    if (!converted || !std::isfinite(*converted))
        return dash;
    const bool large = unit == QLatin1String("km") || unit == QLatin1String("mi");
    // Offsets in large units need four decimals: 1.2 m is 0.0012 km and would otherwise read as
    // zero.
    const int decimals = distance ? (large ? 1 : 0) : (large ? 4 : 1);
    return context.locale().toString(*converted, 'f', decimals) + QLatin1Char(' ') + unit;
}

} // namespace MapHudLengthUnits
