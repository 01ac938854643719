#pragma once

#include <QString>

class MapBgfxHud {
public:
    // The one number text of legend values, ramp labels and label values.
    static QString formatLegendValue(double value);
};
