#include "map/canvas/longitude_circular_sum.h"

#include "config/geo_web_mercator.h"

#include <cmath>
#include <cstdint>

namespace {

// Sines and cosines lie within -1..1: 62 fraction bits keep each term in
// 64 bits, and the sums of any network in 128.
constexpr int kFractionBits = 62;

std::int64_t fixedPoint(double value)
{
    return std::llround(std::ldexp(value, kFractionBits));
}

} // namespace

void LongitudeCircularSum::change(double longitude, int sign)
{
    if (!std::isfinite(longitude))
        return;
    const double lambda = GeoWebMercator::normalizeLongitude(longitude) * GeoWebMercator::kDegreesToRadians;
    sines_ += Wide(sign) * fixedPoint(std::sin(lambda));
    cosines_ += Wide(sign) * fixedPoint(std::cos(lambda));
}

std::pair<double, double> LongitudeCircularSum::sums() const
{
    return {std::ldexp(double(sines_), -kFractionBits), std::ldexp(double(cosines_), -kFractionBits)};
}
