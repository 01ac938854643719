/*
 * Checks an altitude in metres, converts it to the context's unit and formats it with the
 * context's locale; a failure at each of these steps ends in the same no-value text, so callers
 * need no error path.
 */
#include "app/geographic_altitude_presentation.h"

#include "config/numeric_text.h"
#include "config/unit_conversion.h"
#include "config/unit_presentation_context.h"

#include <cmath>

namespace GeographicAltitudePresentation {

QString format(const zarvo::units::UnitPresentationContext& context,
    const std::optional<double>& altitudeM, const zarvo::units::NumericFormatPolicy& policy)
{
    using namespace zarvo::units;
    // Presence is tested first, since an empty optional must not be dereferenced for the finite
    // check.
    if (!altitudeM || !std::isfinite(*altitudeM))
        return NumericText::no_value_text;
    const QString quantity = QStringLiteral("altitude");
    QString unit = context.unit(quantity);
    if (unit.isEmpty())
        unit = QStringLiteral("m");
    // Refuses units the table does not allow for altitudes and results that
    // are not finite.
    const std::optional<double> shown = convert("altitude", *altitudeM, "m", unit.toStdString());
    if (!shown)
        return NumericText::no_value_text;
    return NumericText::measurement(shown, unit, context.locale(), policy)
        .value_or(NumericText::no_value_text);
}

} // namespace GeographicAltitudePresentation
