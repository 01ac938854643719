#pragma once

#include <QMetaType>

#include <cstdint>

// A UTM position, or a polar UPS position when zone is 0. Easting and
// northing include the false easting and northing.
struct CoordinateUTM {
    double easting = 0.0;
    double northing = 0.0;
    std::int32_t zone = 0;
    bool northernHemisphere = true;
};

Q_DECLARE_METATYPE(CoordinateUTM)
