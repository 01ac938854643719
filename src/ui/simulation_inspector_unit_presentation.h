#pragma once

#include <QString>

#include <string_view>

namespace zarvo::units {
class UnitPresentationContext;
}

// How the inspectors' result rows write a canonical model value of a
// quantity in the active unit profile.
struct SimulationInspectorUnitPresentation {
    // "—" when the value cannot be converted. The quantity's own number
    // format wins over the decimals; the factory default format gives way to
    // them, with trailing zeros trimmed.
    static QString format(const zarvo::units::UnitPresentationContext& context,
        std::string_view quantity, double value, int decimals);
};
