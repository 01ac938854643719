/*
 * Works out label, scale and decimals for showing metre lengths in the context's distance unit. An
 * empty, disallowed or unconvertible unit leaves the metre defaults untouched.
 */
#include "map/map_symbology_length_units.h"

#include "config/unit_conversion.h"
#include "config/unit_presentation_context.h"
#include "config/unit_tables.h"

#include <algorithm>
#include <cmath>

MapSymbologyLengthUnits
MapSymbologyLengthUnits::forContext(const zarvo::units::UnitPresentationContext& context)
{
    MapSymbologyLengthUnits units;
    const QString unit = context.unit(QStringLiteral("distance"));
    if (unit.isEmpty() || unit == units.label)
        return units;
    const std::string text = unit.toStdString();
    if (!zarvo::units::isAllowedUnit("distance", text))
        return units;
    // One display unit in metres.
    const std::optional<double> metres = zarvo::units::convert("distance", 1.0, text, "m");
    if (!metres || !(*metres > 0.0))
        return units;
    const double scale = 1.0 / *metres;
    if (!std::isfinite(scale) || !(scale > 0.0))
        return units;
    units.label = unit;
    units.scale = scale;
    // Smaller scales need more decimals to keep small lengths visible: a unit of 1852 m has scale
    // 0.00054, and ceil(3.27 + 1) gives 5. The cap is 9.
    if (scale > 1.0)
        units.decimals = 1;
    else if (scale == 1.0)
        units.decimals = 0;
    else
        units.decimals = std::min(9, int(std::ceil(-std::log10(scale) + 1.0)));
    return units;
}
