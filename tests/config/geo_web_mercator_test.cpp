/*
 * Checks Web Mercator arithmetic against fixed numbers: wrapping of longitudes and tile columns,
 * conversion between degrees, fractional tiles and world pixels, and ground resolution. A tile is
 * 256 pixels wide and zoom z has 2^z tiles per axis, so expected values can be worked out by hand.
 * Projection and wrapping are tested apart, because lonToTileX runs on past the map edge while
 * normalizeLongitude and wrapTileX fold back into one world.
 */
#include "config/geo_web_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// atan(sinh(pi)) in degrees, where the square map ends. The 85.05112878 used below is this value
// rounded up by about 2e-10 degrees, so the two are not interchangeable.
constexpr double kExactLatitudeLimit = 85.05112877980659;

TEST(GeoWebMercator, NormalizeLongitudeWrapsIntoHalfOpenRange)
{
    // The range is [-180, 180): 180 itself becomes -180, and 540 - 720 also gives -180.
    const struct { double in, out; } cases[] = {
        {180, -180}, {-180, -180}, {540, -180}, {-190, 170}, {0, 0}, {359, -1}, {-540, -180},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GeoWebMercator::normalizeLongitude(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(GeoWebMercator::normalizeLongitude(std::nan(""))));
}

TEST(GeoWebMercator, WrapTileXStaysWithinTileCount)
{
    // Zoom 2 has 4 columns, so -9 becomes -9 + 12 = 3, where the plain % operator would give -1.
    const struct { int x, zoom, out; } cases[] = {
        {-1, 2, 3}, {4, 2, 0}, {3, 2, 3}, {-9, 2, 3}, {7, 0, 0}, {-7, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeoWebMercator::wrapTileX(c.x, c.zoom), c.out) << c.x << " z" << c.zoom;
}

TEST(GeoWebMercator, NearestWrappedCopyMovesByWholeMapWidthsTiesAwayFromZero)
{
    // At zoom 2 the map is 4 tiles wide. For x 0.5 and reference 3.9 the gap is 3.4 / 4 = 0.85
    // widths, which rounds to 1 and gives 4.5. A gap of 2 is exactly half a width and goes to 4 or
    // -4 by its sign.
    const struct { double x, reference, out; } cases[] = {
        {0.5, 3.9, 4.5}, {0, 2, 4}, {0, -2, -4}, {3.5, 0.2, -0.5}, {1, 1.5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GeoWebMercator::nearestWrappedTileX(c.x, c.reference, 2), c.out)
            << c.x << " ref " << c.reference;
        EXPECT_DOUBLE_EQ(
            GeoWebMercator::nearestWrappedWorldPixelX(c.x * 256, c.reference * 256, 2),
            c.out * 256)
            << c.x << " ref " << c.reference;
    }
}

TEST(GeoWebMercator, ZoomScaleIsPowerOfTwoOfDifference)
{
    EXPECT_DOUBLE_EQ(GeoWebMercator::zoomScale(5, 2), 8.0);
    EXPECT_DOUBLE_EQ(GeoWebMercator::zoomScale(2, 5), 0.125);
    EXPECT_DOUBLE_EQ(GeoWebMercator::zoomScale(30, 30), 1.0);
}

TEST(GeoWebMercator, MetersPerPixelScalesWithCosineOfClampedLatitude)
{
    const double circumference = 2 * M_PI * 6378137.0;
    EXPECT_NEAR(GeoWebMercator::metersPerPixel(0, 0), 156543.03392804097, 1e-8);
    EXPECT_NEAR(GeoWebMercator::metersPerPixel(60, 3), circumference * 0.5 / (8 * 256), 1e-8);
    // Latitudes past the limit use the cosine at the limit, for both signs. Without the clamp the
    // result at -90 would drop to practically zero.
    const double atLimit = circumference * std::cos(85.05112878 * M_PI / 180) / 256;
    EXPECT_NEAR(GeoWebMercator::metersPerPixel(89, 0), atLimit, 1e-8);
    EXPECT_NEAR(GeoWebMercator::metersPerPixel(-90, 0), atLimit, 1e-8);
}

TEST(GeoWebMercator, TileYAtEquatorAndLimits)
{
    for (int zoom : {0, 4, 18}) {
        const double n = std::ldexp(1.0, zoom);
        EXPECT_DOUBLE_EQ(GeoWebMercator::latToTileY(0, zoom), n / 2);
        // The clamp limit lies a hair above the exact map edge.
        const double top = GeoWebMercator::latToTileY(90, zoom);
        EXPECT_LT(top, 0.0);
        EXPECT_NEAR(top, -6.2e-12 * n, 1e-12 * n);
        EXPECT_DOUBLE_EQ(GeoWebMercator::latToTileY(85.05112878, zoom), top);
        const double bottom = GeoWebMercator::latToTileY(-90, zoom);
        // Clamped latitudes land just outside 0..n, so flooring them yields row -1 or n; code that
        // needs a tile index must limit it itself.
        EXPECT_GT(bottom, n);
        EXPECT_NEAR(bottom, n, 1e-11 * n);
        EXPECT_NEAR(GeoWebMercator::tileYToLat(0, zoom), kExactLatitudeLimit, 1e-12);
        EXPECT_NEAR(GeoWebMercator::tileYToLat(n, zoom), -kExactLatitudeLimit, 1e-12);
    }
}

TEST(GeoWebMercator, TileXIsLinearInLongitudeWithoutWrapping)
{
    EXPECT_DOUBLE_EQ(GeoWebMercator::lonToTileX(-180, 3), 0.0);
    EXPECT_DOUBLE_EQ(GeoWebMercator::lonToTileX(0, 3), 4.0);
    // (270 + 180) / 360 * 8 = 10, two columns past the map edge at 8.
    EXPECT_DOUBLE_EQ(GeoWebMercator::lonToTileX(270, 3), 10.0);
    EXPECT_DOUBLE_EQ(GeoWebMercator::tileXToLon(10, 3), 270.0);
    EXPECT_DOUBLE_EQ(GeoWebMercator::tileXToLon(2, 3), -90.0);
}

// Tiles of well-known places in XYZ numbering (the New York City tile 10/301/385
// is the common reference; the others follow the standard tile formula).
TEST(GeoWebMercator, KnownPlacesFallInKnownTiles)
{
    const struct { double lon, lat; int zoom, x, y; } cases[] = {
        {-74.0060, 40.7128, 10, 301, 385}, {-74.0060, 40.7128, 15, 9647, 12320},
        {-0.1276, 51.5072, 5, 15, 10},     {-0.1276, 51.5072, 10, 511, 340},
        {151.2093, -33.8688, 1, 1, 1},     {151.2093, -33.8688, 10, 942, 614},
        {13.3777, 52.5163, 15, 17601, 10746},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::floor(GeoWebMercator::lonToTileX(c.lon, c.zoom)), c.x) << c.lon;
        EXPECT_EQ(std::floor(GeoWebMercator::latToTileY(c.lat, c.zoom)), c.y) << c.lat;
    }
}

TEST(GeoWebMercator, WorldPixelRoundTripNormalisesLongitude)
{
    const QPointF pixel = GeoWebMercator::lonLatToWorldPixel(180, 0, 0);
    EXPECT_DOUBLE_EQ(pixel.x(), 256.0);
    EXPECT_DOUBLE_EQ(pixel.y(), 128.0);
    const CoordinateWGS84 back = GeoWebMercator::worldPixelToLonLat(256, 128, 0);
    // Pixel 256 lies on the same meridian as pixel 0, and the way back normalises it, so 180
    // returns as -180.
    EXPECT_DOUBLE_EQ(back.longitude, -180.0);
    EXPECT_NEAR(back.latitude, 0.0, 1e-12);
    EXPECT_FALSE(back.altitude.has_value());

    const QPointF berlin = GeoWebMercator::lonLatToWorldPixel(13.3777, 52.5163, 12);
    const CoordinateWGS84 again = GeoWebMercator::worldPixelToLonLat(berlin.x(), berlin.y(), 12);
    EXPECT_NEAR(again.longitude, 13.3777, 1e-10);
    EXPECT_NEAR(again.latitude, 52.5163, 1e-10);

    // Pixels east of the map edge come back as longitudes of the wrapped copy.
    const CoordinateWGS84 wrapped = GeoWebMercator::worldPixelToLonLat(256 + 64, 128, 0);
    // 320 / 256 * 360 - 180 = 270, which normalises to -90.
    EXPECT_DOUBLE_EQ(wrapped.longitude, -90.0);
}

TEST(GeoWebMercator, NonFiniteInputGivesNonFiniteOutput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN has to survive the latitude clamp; a min and max pair can turn it into a limit,
    // depending on argument order.
    EXPECT_TRUE(std::isnan(GeoWebMercator::latToTileY(nan, 3)));
    EXPECT_TRUE(std::isnan(GeoWebMercator::lonToTileX(nan, 3)));
    EXPECT_TRUE(std::isnan(GeoWebMercator::metersPerPixel(nan, 3)));
}

} // namespace
