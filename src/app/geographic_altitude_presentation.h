#pragma once

#include <QString>

#include <optional>

namespace zarvo::units {
class UnitPresentationContext;
struct NumericFormatPolicy;
} // namespace zarvo::units

namespace GeographicAltitudePresentation {

// A geographic altitude in metres as text in the context's display unit for
// "altitude" (metres when the profile names none); "—" when the altitude is
// missing or not finite, or the unit cannot show it.
QString format(const zarvo::units::UnitPresentationContext& context,
    const std::optional<double>& altitudeM, const zarvo::units::NumericFormatPolicy& policy);

} // namespace GeographicAltitudePresentation
