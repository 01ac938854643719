#pragma once

#include <QString>

namespace zarvo::units {
class UnitPresentationContext;
}

// The display length unit of world-space icon sizes under a unit profile.
struct MapSymbologyLengthUnits {
    QString label = QStringLiteral("m");
    double scale = 1.0; // display units per metre
    int decimals = 0;

    static MapSymbologyLengthUnits forContext(const zarvo::units::UnitPresentationContext& context);
};
