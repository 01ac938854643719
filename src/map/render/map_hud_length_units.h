#pragma once

#include <QString>

namespace zarvo::units {
class UnitPresentationContext;
}

namespace MapHudLengthUnits {

// A length in metres as HUD text in the user's unit for distances or, when
// distance is false, for vertical offsets; "—" when it cannot be shown.
QString format(double meters, const zarvo::units::UnitPresentationContext& context, bool distance);

} // namespace MapHudLengthUnits
