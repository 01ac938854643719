/*
 * Checks conversions between WGS 84, the UTM and UPS grids and local metres around an origin,
 * using fixed numbers, round trips and geodesic distances. The static conversions pick the
 * standard zone of each point. The member conversions stay in the origin's zone and measure from
 * its grid position, so setOrigin has to come first. Errors arrive as exceptions; the projection's
 * own are compared by exact text, the library's by type alone.
 */
#include "config/geo_metric_projection.h"
#include "equator_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using equator_test::at;

// Exception comes first so that callers name it while Call is deduced. An exception of an
// unrelated type is not caught here and fails the test through the framework.
template <typename Exception, typename Call>
void expectThrowsWithText(Call call, const std::string& text)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.what(), text);
    }
}

const std::string kNoOrigin = "GeoMetricProjection origin has not been set.";
const std::string kOtherHemisphere =
    "Coordinate is in a different UTM hemisphere than the local origin.";

// UPS values come from the polar stereographic formulas with k0 = 0.994,
// evaluated independently.
TEST(GeoMetricProjection, StandardZoneChoice)
{
    // Zone 0 stands for UPS, and NAN marks rows where only zone and hemisphere are checked. Plain
    // six-degree zones would put (5, 60) in 31 and (10, 75) in 32, but the exceptions give 32 and
    // 33. Longitude 3 is the central meridian of zone 31, hence easting 500000; a latitude just
    // below zero already switches to the southern grid, whose northing at the equator is 10000000.
    const struct {
        double lon, lat;
        int zone;
        bool north;
        double easting, northing;
    } cases[] = {
        {13, 52, 33, true, 362705.634106, 5762926.812914},
        {3, 0, 31, true, 500000, 0},
        {3, -1e-12, 31, false, 500000, 10000000},
        {5, 60, 32, true, NAN, NAN},        // Norway exception
        {10, 75, 33, true, NAN, NAN},       // Svalbard exception
        {-177, 83.9, 1, true, NAN, NAN},    // last UTM band in the north
        {0, 90, 0, true, 2000000, 2000000},
        {0, 85, 0, true, 2000000, 1444542.608617},
        {90, 85, 0, true, 2555457.391383, 2000000},
        {100, 87.5, 0, true, 2273384.407942, 2048205.047225},
        {-45, -85, 0, false, 1607232.311893, 2392767.688107},
        {0, -90, 0, false, 2000000, 2000000},
    };
    for (const auto& c : cases) {
        const CoordinateUTM utm = GeoMetricProjection::wgs84ToUtm(at(c.lon, c.lat));
        EXPECT_EQ(utm.zone, c.zone) << c.lon << "," << c.lat;
        EXPECT_EQ(utm.northernHemisphere, c.north) << c.lon << "," << c.lat;
        if (!std::isnan(c.easting)) {
            EXPECT_NEAR(utm.easting, c.easting, 1e-6) << c.lon << "," << c.lat;
            EXPECT_NEAR(utm.northing, c.northing, 1e-6) << c.lon << "," << c.lat;
        }
    }
}

TEST(GeoMetricProjection, UtmRoundTripReturnsCoordinateWithoutAltitude)
{
    // The first entry names the pair type and the others take it over. Latitudes 88 and -86 take
    // the route through UPS, the rest through UTM.
    for (const auto& [lon, lat] : {std::pair{13.0, 52.0}, {-70.6, -33.4}, {45.0, 88.0},
                                   {-120.0, -86.0}, {179.9, 0.5}}) {
        CoordinateWGS84 coordinate = at(lon, lat);
        // Grid coordinates carry no altitude, so the value set here must be absent after the way
        // back.
        coordinate.altitude = 120.0;
        const CoordinateWGS84 back =
            GeoMetricProjection::utmToWgs84(GeoMetricProjection::wgs84ToUtm(coordinate));
        EXPECT_NEAR(back.longitude, lon, 1e-9);
        EXPECT_NEAR(back.latitude, lat, 1e-9);
        EXPECT_FALSE(back.altitude.has_value());
    }
}

TEST(GeoMetricProjection, SetOriginStoresCoordinateAndUtmAndSignalsEveryCall)
{
    GeoMetricProjection projection;
    EXPECT_FALSE(projection.hasOrigin());
    // Zone 0 and north are also what a north polar origin reports, so only hasOrigin tells whether
    // an origin is set.
    EXPECT_EQ(projection.originUtm().zone, 0);
    EXPECT_TRUE(projection.originUtm().northernHemisphere);

    int emitted = 0;
    QObject::connect(&projection, &GeoMetricProjection::originChanged, [&] { ++emitted; });
    CoordinateWGS84 origin = at(13, 52);
    origin.altitude = 34.5;
    projection.setOrigin(origin);
    // Setting the same origin again still signals, so listeners cannot take the signal as proof of
    // a change.
    projection.setOrigin(origin);

    EXPECT_EQ(emitted, 2);
    EXPECT_TRUE(projection.hasOrigin());
    EXPECT_EQ(projection.originWgs84().longitude, 13);
    EXPECT_EQ(projection.originWgs84().latitude, 52);
    EXPECT_EQ(projection.originWgs84().altitude, 34.5);
    EXPECT_EQ(projection.originUtm().zone, 33);
    EXPECT_NEAR(projection.originUtm().easting, 362705.634106, 1e-6);
    EXPECT_NEAR(projection.originUtm().northing, 5762926.812914, 1e-6);
}

TEST(GeoMetricProjection, LocalFrameIsAnchoredAtOrigin)
{
    GeoMetricProjection projection;
    CoordinateWGS84 origin = at(13, 52);
    origin.altitude = 34.5;
    projection.setOrigin(origin);

    const CoordinateLocal atOrigin = projection.wgs84ToLocal(origin);
    EXPECT_NEAR(atOrigin.x, 0.0, 1e-9);
    EXPECT_NEAR(atOrigin.y, 0.0, 1e-9);
    const CoordinateWGS84 back = projection.localToWgs84({0, 0});
    EXPECT_NEAR(back.longitude, 13, 1e-12);
    EXPECT_NEAR(back.latitude, 52, 1e-12);
    EXPECT_FALSE(back.altitude.has_value());

    // Grid metres stay within the scale error of the zone (< 0.1 %) of the
    // true ground distance.
    const CoordinateWGS84 northEast = at(13.02, 52.01);
    // The point lies roughly 1.8 km away, so the 0.1 % tolerance below allows about 1.8 m.
    const CoordinateLocal local = projection.wgs84ToLocal(northEast);
    EXPECT_GT(local.x, 0);
    EXPECT_GT(local.y, 0);
    const double ground = GeoMetricProjection::distanceMeters(origin, northEast);
    EXPECT_NEAR(std::hypot(local.x, local.y), ground, ground * 1e-3);
    const CoordinateWGS84 again = projection.localToWgs84(local);
    EXPECT_NEAR(again.longitude, 13.02, 1e-9);
    EXPECT_NEAR(again.latitude, 52.01, 1e-9);
}

// Zones 32 and 33 meet at 12 degrees east. In their own zones the two points would have eastings
// near 699 km and 301 km, although they are only about 14 km apart; keeping the origin's zone
// makes the difference meaningful.
TEST(GeoMetricProjection, PointsOfNeighbouringZoneUseOriginZone)
{
    GeoMetricProjection projection;
    projection.setOrigin(at(11.9, 52));
    ASSERT_EQ(projection.originUtm().zone, 32);

    const CoordinateWGS84 across = at(12.1, 52);
    ASSERT_EQ(GeoMetricProjection::wgs84ToUtm(across).zone, 33);
    const CoordinateUTM utm = projection.wgs84ToOriginZoneUtm(across);
    EXPECT_EQ(utm.zone, 32);
    EXPECT_TRUE(utm.northernHemisphere);
    const double ground = GeoMetricProjection::distanceMeters(at(11.9, 52), across);
    EXPECT_NEAR(utm.easting - projection.originUtm().easting, ground, ground * 1e-3);
}

TEST(GeoMetricProjection, PolarOriginUsesUps)
{
    GeoMetricProjection projection;
    projection.setOrigin(at(0, 90));
    ASSERT_EQ(projection.originUtm().zone, 0);
    // 85 degrees north on the prime meridian lies straight grid-south of the pole.
    const CoordinateLocal local = projection.wgs84ToLocal(at(0, 85));
    // The pole sits at 2000000, 2000000 in the grid, so y is 1444542.608617 - 2000000 =
    // -555457.391383.
    EXPECT_NEAR(local.x, 0.0, 1e-6);
    EXPECT_NEAR(local.y, 1444542.608617 - 2000000, 1e-6);
}

TEST(GeoMetricProjection, LocalConversionsWithoutOriginThrowLogicError)
{
    const GeoMetricProjection projection;
    // Each conversion that needs an origin reports its absence as a logic_error, a misuse by the
    // caller, not a bad coordinate.
    expectThrowsWithText<std::logic_error>([&] { projection.wgs84ToLocal(at(1, 1)); },
                                           kNoOrigin);
    expectThrowsWithText<std::logic_error>([&] { projection.localToWgs84({1, 1}); }, kNoOrigin);
    expectThrowsWithText<std::logic_error>(
        [&] { projection.wgs84ToOriginZoneUtm(at(1, 1)); }, kNoOrigin);
}

// Northings jump by 10000000 between the hemispheres' grids, so a difference across the equator
// would not be a distance. Even 0.1 degrees south is refused for a northern origin.
TEST(GeoMetricProjection, OtherHemisphereThrowsRuntimeError)
{
    GeoMetricProjection projection;
    projection.setOrigin(at(3, 10));
    expectThrowsWithText<std::runtime_error>(
        [&] { projection.wgs84ToLocal(at(3, -0.1)); }, kOtherHemisphere);
    expectThrowsWithText<std::runtime_error>(
        [&] { projection.wgs84ToOriginZoneUtm(at(3, -0.1)); }, kOtherHemisphere);

}

TEST(GeoMetricProjection, LocalToWgs84StaysInOriginHemisphereWithoutCheck)
{
    GeoMetricProjection projection;
    projection.setOrigin(at(3, 0.01));
    // Negative northing of the northern grid lies just south of the equator.
    const CoordinateWGS84 south = projection.localToWgs84({0, -5000});
    EXPECT_LT(south.latitude, 0.0);
    // Going 5000 m south is about 0.0452 degrees, which takes 0.01 to about -0.0352. The tolerance
    // leaves room for the grid scale of the zone.
    EXPECT_NEAR(south.latitude, 0.01 - 5000 / 110574.0, 1e-4);
}

TEST(GeoMetricProjection, ZoneThatCannotRepresentThePointPassesLibraryError)
{
    GeoMetricProjection projection;
    projection.setOrigin(at(13, 52));
    // Longitude 100 is 85 degrees from the central meridian of the origin's zone 33, too far for
    // that zone; latitude 91 does not exist at all.
    EXPECT_THROW(projection.wgs84ToLocal(at(100, 52)), std::runtime_error);
    EXPECT_THROW(GeoMetricProjection::wgs84ToUtm(at(0, 91)), std::runtime_error);
}

TEST(GeoMetricProjection, GeodesicDistanceAndAzimuth)
{
    const CoordinateWGS84 zero = at(0, 0);
    // One degree along the equator is a * pi / 180.
    EXPECT_NEAR(GeoMetricProjection::distanceMeters(zero, at(1, 0)), 111319.4907932736, 1e-6);
    EXPECT_EQ(GeoMetricProjection::distanceMeters(at(13, 52), at(13, 52)), 0.0);
    // Pole to pole along a meridian is twice the WGS 84 quarter meridian.
    EXPECT_NEAR(GeoMetricProjection::distanceMeters(at(0, -90), at(0, 90)),
                2 * 10001965.7293, 1e-3);

    // Azimuths run clockwise from north and are signed, so west is -90 and not 270.
    const struct { double lon, lat, azimuth; } cases[] = {
        {1, 0, 90}, {0, 1, 0}, {-1, 0, -90},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GeoMetricProjection::azimuthDegrees(zero, at(c.lon, c.lat)), c.azimuth,
                    1e-4)
            << c.lon << "," << c.lat;
    // Due south may come out as 180 or -180, so only the size is compared.
    EXPECT_NEAR(std::abs(GeoMetricProjection::azimuthDegrees(zero, at(0, -1))), 180, 1e-12);
}

} // namespace
