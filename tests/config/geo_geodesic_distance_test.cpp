#include "config/geo_geodesic_distance.h"
#include "config/geo_metric_projection.h"
#include "equator_coordinates.h"

#include <GeographicLib/Geodesic.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using equator_test::at;

double inverse(const CoordinateWGS84& from, const CoordinateWGS84& to)
{
    double distance = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude,
                                             to.longitude, distance);
    return distance;
}

CoordinateWGS84 direct(const CoordinateWGS84& from, double azimuth, double distance)
{
    CoordinateWGS84 to = from;
    GeographicLib::Geodesic::WGS84().Direct(from.latitude, from.longitude, azimuth, distance,
                                            to.latitude, to.longitude);
    return to;
}

double both(const CoordinateWGS84& from, const CoordinateWGS84& to)
{
    const double prepared =
        GeoGeodesicDistance::meters(GeoGeodesicDistance::point(from), GeoGeodesicDistance::point(to));
    const double direct = GeoMetricProjection::distanceMeters(from, to);
    EXPECT_TRUE(prepared == direct || (std::isnan(prepared) && std::isnan(direct)));
    return direct;
}

// Earth-centred positions round to about 1e-9 m, so a few nanometres of any
// length; the chord rule's own error stays below 1e-13 of the length up to
// its bound (it grows as the fourth power of the length: 2e-12 at 100 km).
// A millionth of a millimetre per kilometre is far below any length a user
// reads or the engine uses.
TEST(GeoGeodesicDistance, AgreesWithTheFullInverseAtEveryLatitudeAzimuthAndLength)
{
    const double latitudes[] = {0, 0.5, -0.5, 30, 45, 60, 80, -80, 89.9, -89.9, 90};
    const double azimuths[] = {0, 17, 45, 90, 123, 180, -30, -90, -151};
    // Metres, the last two beyond the short rule's bound of 50 km.
    const double lengths[] = {1e-3, 0.05, 1, 37, 150, 499.9, 2500, 10'000, 49'990, 50'010, 120'000};
    // Near the antimeridian east and west headings cross it.
    const double longitudes[] = {13.4, 179.9995, -179.9995};
    for (double lon : longitudes) {
        for (double lat : latitudes) {
            for (double azimuth : azimuths) {
                for (double length : lengths) {
                    const CoordinateWGS84 from = at(lon, lat);
                    const CoordinateWGS84 to = direct(from, azimuth, length);
                    const double expected = inverse(from, to);
                    EXPECT_NEAR(both(from, to), expected, 1e-12 * expected + 2e-8)
                        << lon << " " << lat << " az " << azimuth << " " << length << " m";
                    EXPECT_NEAR(both(to, from), expected, 1e-12 * expected + 2e-8)
                        << "reversed " << lon << " " << lat << " az " << azimuth;
                }
            }
        }
    }
}

TEST(GeoGeodesicDistance, AcrossTheAntimeridianAndOverThePole)
{
    // 0.0002 degrees of longitude on the equator, however the longitudes are written.
    const double twoTenThousandths = 0.0002 * equator_test::kMetresPerDegreeOnEquator;
    EXPECT_NEAR(both(at(179.9999), at(-179.9999)), twoTenThousandths, 1e-8);
    EXPECT_NEAR(both(at(-180.0001), at(-179.9999)), twoTenThousandths, 1e-8);
    EXPECT_NEAR(both(at(539.9999), at(-179.9999)), twoTenThousandths, 1e-8);

    const struct { CoordinateWGS84 from, to; } cases[] = {
        {at(0, 89.99), at(180, 89.99)},
        {at(-45, -89.995), at(135, -89.99)},
        {at(10, 89.9999), at(100, 89.9999)},
    };
    for (const auto& c : cases) {
        const double expected = inverse(c.from, c.to);
        EXPECT_NEAR(both(c.from, c.to), expected, 1e-12 * expected + 2e-8)
            << c.from.longitude << " " << c.from.latitude;
    }
}

TEST(GeoGeodesicDistance, DegenerateFarAndInvalidPoints)
{
    EXPECT_EQ(both(at(13, 52), at(13, 52)), 0.0);
    EXPECT_EQ(both(at(0, 90), at(120, 90)), 0.0) << "one pole, two longitudes";
    EXPECT_EQ(both(at(-170, -90), at(10, -90)), 0.0);
    // Far points, antipodal ones among them, are measured by the full inverse.
    const struct { CoordinateWGS84 from, to; } far[] = {
        {at(0), at(180)}, {at(0, -90), at(0, 90)}, {at(13, 52), at(-167, -52)},
        {at(13, 52), at(151, -34)}, {at(0, 45), at(1, 45)},
    };
    for (const auto& c : far)
        EXPECT_EQ(both(c.from, c.to), inverse(c.from, c.to)) << c.to.longitude << " " << c.to.latitude;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(both(at(0, 91), at(0, 89))));
    EXPECT_TRUE(std::isnan(both(at(nan, 10), at(0, 10))));
    EXPECT_TRUE(std::isnan(both(at(0, 10), at(inf, 10))));
    EXPECT_TRUE(std::isnan(both(at(0, nan), at(0, 10))));
}

} // namespace
