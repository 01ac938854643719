#pragma once

#include <QString>

namespace zarvo::units {
class UnitPresentationContext;
}

// Head and flow statistics of a run, stored in metres and m³/h, as text in
// the active profile's units. head picks the quantity: true hydraulic head,
// false volumetric flow.
namespace SimulationStatisticsUnits {

// Display text of the unit the values are shown in.
QString selectedUnit(const zarvo::units::UnitPresentationContext& context, bool head);
// The number alone; "—" when it cannot be shown in the selected unit.
QString format(const zarvo::units::UnitPresentationContext& context, bool head, double value);
// The number, a space and the unit; "—" alone when there is no number.
QString formatWithUnit(const zarvo::units::UnitPresentationContext& context, bool head,
                       double value);

} // namespace SimulationStatisticsUnits
