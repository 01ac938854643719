/*
 * Checks WGS84 geometry from coordinates up to picking: geodetic to ECEF and back, local east,
 * north and up axes, geodesic offsets, orbit camera bases, screen rays and their intersection with
 * the ellipsoid. Later tests build on earlier functions, so a fault in geodeticToEcefD also shows
 * up in the camera and ray tests. Many functions come in a double and a single precision form, and
 * the tolerances follow from that: a float near 6.4 million metres has a spacing of 0.5 m. The
 * camera tests therefore check fine geometry on positions relative to a nearby origin.
 */
#include "config/geo_metric_projection.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "equator_coordinates.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using GeoWgs84Ellipsoid::EcefPositionD;
using GeoWgs84Ellipsoid::OrbitCameraBasis;

// Equatorial and polar radius in metres. Many expected positions are written in terms of these
// two, since points on the axes need no further calculation.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245179;
using zarvo::test::kNaN;

// Compares each component on its own, so the tolerance is per axis and not a distance. A failure
// is reported at the lines in here, which is why the looping tests set SCOPED_TRACE to name the
// case.
void expectNear(const EcefPositionD& actual, const EcefPositionD& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Overload for single precision vectors. Braced lists such as {0, 1, 0} at the call sites pick it
// when the first argument is a QVector3D.
void expectNear(QVector3D actual, QVector3D expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

using equator_test::at;

// Mid-latitude values from the closed form X = (N + h) cos(lat) cos(lon),
// Z = (N (1 - e^2) + h) sin(lat) with N = a / sqrt(1 - e^2 sin^2(lat)).
TEST(GeoWgs84Ellipsoid, GeodeticToEcef)
{
    const struct {
        double lon, lat, h;
        EcefPositionD ecef;
    } cases[] = {
        {0, 0, 0, {kA, 0, 0}},
        {0, 90, 0, {0, 0, kB}},
        {0, -90, 10, {0, 0, -kB - 10}},
        {90, 0, 0, {0, kA, 0}},
        {180, 0, 100, {-kA - 100, 0, 0}},
        {0, 45, 0, {4517590.878848932, 0, 4487348.408865919}},
        {-60, -30, 250, {2764236.572821891, -4787798.188267581, -3170498.735383637}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << "," << c.lat << "," << c.h);
        expectNear(GeoWgs84Ellipsoid::geodeticToEcefD(c.lon, c.lat, c.h), c.ecef, 1e-6);
        // The float form must equal the double result rounded once: 1e-9 is far below the float
        // spacing of large components. It still leaves room for residues such as a * sin(180 deg),
        // about 8e-10, where the exact value is 0.
        expectNear(GeoWgs84Ellipsoid::geodeticToEcef(c.lon, c.lat, c.h),
                   QVector3D(float(c.ecef.x), float(c.ecef.y), float(c.ecef.z)), 1e-9);
    }
}

TEST(GeoWgs84Ellipsoid, LocalFrameAxes)
{
    // Up is the ellipsoid normal and not the direction from the centre, so at latitude -45 its
    // components are exactly sqrt(1/2) despite the flattening. At the pole the longitude still
    // fixes the axes: for longitude 0 east stays +y and north points to -x.
    const struct {
        double lon, lat;
        QVector3D east, north, up;
    } cases[] = {
        {0, 0, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {90, 0, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {0, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {180, -45, {0, -1, 0}, {-M_SQRT1_2, 0, M_SQRT1_2}, {-M_SQRT1_2, 0, -M_SQRT1_2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << "," << c.lat);
        const auto frame = GeoWgs84Ellipsoid::localFrameAtGeodetic(c.lon, c.lat, 0);
        expectNear(frame.east, c.east, 1e-7);
        expectNear(frame.north, c.north, 1e-7);
        expectNear(frame.up, c.up, 1e-7);
        expectNear(frame.position, GeoWgs84Ellipsoid::geodeticToEcef(c.lon, c.lat, 0), 1e-9);
    }
}

TEST(GeoWgs84Ellipsoid, GeodeticEcefRoundTrip)
{
    // The cases cover a point below the ellipsoid, an orbit height close to the pole, and both
    // sides of the antimeridian, where a sign slip in longitude would show as an error of almost
    // 360 degrees.
    const struct { double lon, lat, h; } cases[] = {
        {0, 0, 0},    {13.4, 52.5, 34},      {-70.6, -33.4, -120}, {179.99, 0.01, 8848},
        {45, 89.9, 400000}, {-120, -89.99, 0}, {-179.5, 10, 1e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << "," << c.lat << "," << c.h);
        double lon = 0, lat = 0, h = 0;
        // ASSERT rather than EXPECT, because after a refusal the comparisons would read values
        // left from an earlier step.
        ASSERT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(
            GeoWgs84Ellipsoid::geodeticToEcefD(c.lon, c.lat, c.h), &lon, &lat, &h));
        EXPECT_NEAR(lon, c.lon, 1e-9);
        EXPECT_NEAR(lat, c.lat, 1e-9);
        EXPECT_NEAR(h, c.h, 1e-6);

        // Single precision positions resolve about half a metre.
        ASSERT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(
            GeoWgs84Ellipsoid::geodeticToEcef(c.lon, c.lat, c.h), &lon, &lat, &h));
        // 1e-5 degrees of latitude is about 1.1 m on the ground, in step with the 1 m allowed for
        // height.
        EXPECT_NEAR(lat, c.lat, 1e-5);
        EXPECT_NEAR(h, c.h, 1.0);
    }
}

TEST(GeoWgs84Ellipsoid, EcefToGeodeticRefusesCentreAndNullOutputs)
{
    // Marker values that show a refused call leaves its outputs untouched. They have to be
    // compared before the first successful call below overwrites them.
    double lon = 7, lat = 8, h = 9;
    EXPECT_FALSE(GeoWgs84Ellipsoid::ecefToGeodetic(QVector3D(0, 0, 0), &lon, &lat, &h));
    EXPECT_FALSE(GeoWgs84Ellipsoid::ecefToGeodetic(EcefPositionD{}, &lon, &lat, &h));
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(lat, 8);
    EXPECT_EQ(h, 9);

    // Half a millimetre from the centre is refused only in single precision.
    EXPECT_FALSE(GeoWgs84Ellipsoid::ecefToGeodetic(QVector3D(0.0005f, 0, 0), &lon, &lat, &h));
    EXPECT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(EcefPositionD{0.0005, 0, 0}, &lon, &lat, &h));

    const EcefPositionD surface = GeoWgs84Ellipsoid::geodeticToEcefD(30, 40, 0);
    // Longitude and latitude outputs are required, while height is optional and may be null.
    EXPECT_FALSE(GeoWgs84Ellipsoid::ecefToGeodetic(surface, nullptr, &lat, &h));
    EXPECT_FALSE(GeoWgs84Ellipsoid::ecefToGeodetic(surface, &lon, nullptr, &h));
    ASSERT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(surface, &lon, &lat, nullptr));
    EXPECT_NEAR(lon, 30, 1e-12);
    EXPECT_NEAR(lat, 40, 1e-12);
}

TEST(GeoWgs84Ellipsoid, OffsetGeodeticMovesAlongGeodesic)
{
    // On the equator one degree of longitude is a * pi / 180 metres.
    const struct { double east, north, lon, lat; } cases[] = {
        {0, 0, 0, 0},
        {1e-10, 0, 0, 0},
        {0, 1000, 0, 0.00904369476974964},
        {1000, 0, 1000 / 111319.4907932736, 0},
        {-1000, 0, -1000 / 111319.4907932736, 0},
    };
    // The same 1000 m spans more degrees northward than eastward at the equator, 0.009044 against
    // 0.008983, because the meridian is more strongly curved there. The 1e-10 m case amounts to
    // about 1e-15 degrees, below the tolerance, so it passes whether or not the tiny step is
    // applied.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.east << "," << c.north);
        // Starting from NaN proves that the outputs are written even for a zero offset, since NaN
        // fails every EXPECT_NEAR.
        double lon = kNaN, lat = kNaN;
        ASSERT_TRUE(GeoWgs84Ellipsoid::offsetGeodetic(0, 0, c.east, c.north, &lon, &lat));
        EXPECT_NEAR(lon, c.lon, 1e-14);
        EXPECT_NEAR(lat, c.lat, 1e-14);
    }

    double lon = 0, lat = 0;
    ASSERT_TRUE(GeoWgs84Ellipsoid::offsetGeodetic(13, 52, 1000, 1000, &lon, &lat));
    // East and north are the components of one geodesic, not two legs walked in turn: 1000 and
    // 1000 give a length of 1414.2 m at azimuth 45, measured clockwise from north.
    EXPECT_NEAR(GeoMetricProjection::distanceMeters(at(13, 52), at(lon, lat)),
                1000 * M_SQRT2, 1e-6);
    EXPECT_NEAR(GeoMetricProjection::azimuthDegrees(at(13, 52), at(lon, lat)), 45, 1e-9);
}

TEST(GeoWgs84Ellipsoid, OffsetGeodeticRefusesNonFiniteInputAndNullOutputs)
{
    double lon = 0, lat = 0;
    // Each call spoils just one argument, so its refusal can be put down to that argument.
    EXPECT_FALSE(GeoWgs84Ellipsoid::offsetGeodetic(kNaN, 0, 10, 10, &lon, &lat));
    EXPECT_FALSE(GeoWgs84Ellipsoid::offsetGeodetic(0, 0, INFINITY, 0, &lon, &lat));
    EXPECT_FALSE(GeoWgs84Ellipsoid::offsetGeodetic(0, 0, 0, kNaN, &lon, &lat));
    EXPECT_FALSE(GeoWgs84Ellipsoid::offsetGeodetic(0, 0, 10, 10, nullptr, &lat));
    EXPECT_FALSE(GeoWgs84Ellipsoid::offsetGeodetic(0, 0, 10, 10, &lon, nullptr));
}

// At (0, 0) east is +y, north is +z and up is +x.
TEST(GeoWgs84Ellipsoid, OrbitEyeAtEquator)
{
    // At pitch 45 the distance of 1000 splits into equal horizontal and vertical parts of 707.1 m.
    const double s = 1000 * M_SQRT1_2;
    // Yaw moves the eye around the target, from south at 0 to east at 90. Pitch raises it, and
    // lift is added afterwards along local up. For pitch 45 and target height 100 the eye is at x
    // = a + 100 + 707.1 and z = -707.1. NaN distance and lift count as 0, just like negative ones.
    const struct {
        double yaw, pitch, distance, targetHeight, lift;
        EcefPositionD eye;
    } cases[] = {
        {0, 0, 1000, 0, 0, {kA, 0, -1000}},           // south of the target
        {90, 0, 1000, 0, 0, {kA, 1000, 0}},           // east, looking west
        {-90, 0, 1000, 0, 0, {kA, -1000, 0}},
        {0, 45, 1000, 100, 0, {kA + 100 + s, 0, -s}},
        {0, 90, 1000, 0, 50, {kA + 1050, 0, 0}},      // straight above
        {30, 20, -5, 0, 20, {kA + 20, 0, 0}},         // negative distance counts as 0
        {30, 20, kNaN, 0, kNaN, {kA, 0, 0}},
        {0, 0, 1000, 0, -50, {kA, 0, -1000}},         // negative lift counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << "," << c.pitch << "," << c.distance);
        expectNear(GeoWgs84Ellipsoid::orbitCameraEyeEcefD(0, 0, c.yaw, c.pitch, c.distance,
                                                          c.targetHeight, c.lift),
                   c.eye, 1e-6);
    }
}

// Absolute single-precision positions resolve about half a metre, so the
// absolute basis is checked to that accuracy and the exact geometry on the
// relative basis.
TEST(GeoWgs84Ellipsoid, OrbitBasisMatchesEyeToSinglePrecision)
{
    const OrbitCameraBasis basis =
        GeoWgs84Ellipsoid::orbitCameraBasis(13.4, 52.5, 30, 35, 2500, 40, 10);
    const EcefPositionD eye =
        GeoWgs84Ellipsoid::orbitCameraEyeEcefD(13.4, 52.5, 30, 35, 2500, 40, 10);
    expectNear(basis.eye, QVector3D(float(eye.x), float(eye.y), float(eye.z)), 1.0);
    expectNear(basis.target, GeoWgs84Ellipsoid::geodeticToEcef(13.4, 52.5, 40), 1e-9);
    EXPECT_NEAR(basis.forward.length(), 1, 1e-6);
    EXPECT_NEAR(basis.up.length(), 1, 1e-6);
    // The bound is looser here because forward follows rounded positions: half a metre over 2500 m
    // already tilts it by 2e-4. Right does not come from forward, as the collapsed case in the
    // next test shows.
    EXPECT_NEAR(QVector3D::dotProduct(basis.forward, basis.right), 0, 1e-3);
    EXPECT_NEAR(QVector3D::dotProduct(basis.forward, basis.up), 0, 1e-6);
}

TEST(GeoWgs84Ellipsoid, OrbitBasisSpecialCases)
{
    // With distance and lift 0 the eye coincides with the target, so there is no viewing
    // direction, and forward and up are zero vectors. Right is still a unit vector because yaw
    // alone fixes it.
    const OrbitCameraBasis collapsed =
        GeoWgs84Ellipsoid::orbitCameraBasis(13.4, 52.5, 20, 30, 0, 0, 0);
    EXPECT_EQ(collapsed.forward, QVector3D());
    EXPECT_EQ(collapsed.up, QVector3D());
    EXPECT_NEAR(collapsed.right.length(), 1, 1e-6);

    // At (0, 0) every position and axis is exact in single precision:
    // east +y, north +z, up +x.
    const OrbitCameraBasis down = GeoWgs84Ellipsoid::orbitCameraBasis(0, 0, 0, 90, 500, 0, 0);
    expectNear(down.eye, {kA + 500, 0, 0}, 1e-9);
    expectNear(down.forward, {-1, 0, 0}, 1e-7);
    expectNear(down.right, {0, 1, 0}, 1e-7);
    expectNear(down.up, {0, 0, 1}, 1e-7);    // local north

    const OrbitCameraBasis level = GeoWgs84Ellipsoid::orbitCameraBasis(0, 0, 90, 0, 500, 0, 0);
    expectNear(level.eye, {kA, 500, 0}, 1e-9);
    expectNear(level.forward, {0, -1, 0}, 1e-7);    // looking west
    expectNear(level.right, {0, 0, 1}, 1e-7);       // north on the right
    expectNear(level.up, {1, 0, 0}, 1e-7);
}

TEST(GeoWgs84Ellipsoid, OrbitBasisRelativeToOriginKeepsFineDetail)
{
    // At 25 m from the target, a rounding error of half a metre would turn the view by more than
    // one degree.
    const double lon = 13.4, lat = 52.5, yaw = 30, pitch = 35, distance = 25, lift = 0.5;
    const EcefPositionD origin = GeoWgs84Ellipsoid::geodeticToEcefD(lon, lat, 40);
    // The argument order differs from orbitCameraBasis: the origin follows the target height, and
    // lift comes last.
    const OrbitCameraBasis relative = GeoWgs84Ellipsoid::orbitCameraBasisRelativeToOrigin(
        lon, lat, yaw, pitch, distance, 40, origin, lift);
    const EcefPositionD eye =
        GeoWgs84Ellipsoid::orbitCameraEyeEcefD(lon, lat, yaw, pitch, distance, 40, lift);

    // The origin is the target point itself, height 40 included, so the difference is exactly zero
    // and needs no tolerance.
    EXPECT_EQ(relative.target, QVector3D());
    // The subtraction has to happen in double, before narrowing. Narrowing first would lose the
    // detail this test is about.
    expectNear(relative.eye,
               QVector3D(float(eye.x - origin.x), float(eye.y - origin.y), float(eye.z - origin.z)),
               1e-5);

    // Exact geometry: the eye sits D cos p horizontally and D sin p + L above.
    const double p = pitch * M_PI / 180;
    // With these numbers horizontal is 20.48 and vertical 14.34 + 0.5 = 14.84, so the eye is 25.29
    // m away, a little more than the distance. Forward still aims at the target, so lift steepens
    // the view: its up component is -0.587 instead of -sin(35 deg) = -0.574.
    const double horizontal = distance * std::cos(p);
    const double vertical = distance * std::sin(p) + lift;
    const auto frame = GeoWgs84Ellipsoid::localFrameAtGeodetic(lon, lat, 40);
    EXPECT_NEAR(relative.eye.length(), std::hypot(horizontal, vertical), 1e-5);
    EXPECT_NEAR(QVector3D::dotProduct(relative.forward, frame.up),
                -vertical / std::hypot(horizontal, vertical), 1e-6);
    EXPECT_NEAR(QVector3D::dotProduct(relative.forward, relative.right), 0, 1e-6);
    // Right stays horizontal, so the camera has no roll.
    EXPECT_NEAR(QVector3D::dotProduct(relative.right, frame.up), 0, 1e-6);
    EXPECT_NEAR(relative.up.length(), 1, 1e-6);

    const OrbitCameraBasis absolute =
        GeoWgs84Ellipsoid::orbitCameraBasis(lon, lat, yaw, pitch, distance, 40, lift);
    // Right depends on place and yaw but not on rounded positions, so both forms agree closely
    // even at this short distance.
    expectNear(relative.right, absolute.right, 1e-6);
}

TEST(GeoWgs84Ellipsoid, RayIntersection)
{
    // The nearest intersection in front of the origin counts. From inside that is the exit point:
    // starting 10 m below the surface and heading through the centre, the ray leaves on the far
    // side after 2a - 10. Distance is in metres whatever the length of the direction, so {-5, 0,
    // 0} gives the same result as {-1, 0, 0}.
    const struct {
        EcefPositionD origin;
        QVector3D direction;
        bool hits;
        EcefPositionD hit;
        double distance;
    } cases[] = {
        {{2 * kA, 0, 0}, {-1, 0, 0}, true, {kA, 0, 0}, kA},        // near surface
        {{2 * kA, 0, 0}, {-5, 0, 0}, true, {kA, 0, 0}, kA},        // direction not unit
        {{0, 0, 2 * kB}, {0, 0, -3}, true, {0, 0, kB}, kB},
        {{0, 0, 0}, {0, 0, 1}, true, {0, 0, kB}, kB},              // exit point from inside
        {{kA - 10, 0, 0}, {-1, 0, 0}, true, {-kA, 0, 0}, 2 * kA - 10},
        {{2 * kA, 0, 0}, {1, 0, 0}, false, {}, 0},                 // pointing away
        {{2 * kA, 0, 0}, {0, 1, 0}, false, {}, 0},                 // passes beside
        {{2 * kA, 0, 0}, {0, 0, 0}, false, {}, 0},                 // zero direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.z << " dir "
                                        << c.direction.x() << "," << c.direction.z());
        EcefPositionD hit;
        double distance = 0;
        ASSERT_EQ(GeoWgs84Ellipsoid::rayIntersection(c.origin, c.direction, &hit, &distance),
                  c.hits);
        QVector3D hitF;
        const QVector3D originF(float(c.origin.x), float(c.origin.y), float(c.origin.z));
        ASSERT_EQ(GeoWgs84Ellipsoid::rayIntersection(originF, c.direction, &hitF), c.hits);
        // The values to compare below exist only for a hit.
        if (!c.hits)
            continue;
        expectNear(hit, c.hit, 1e-6);
        EXPECT_NEAR(distance, c.distance, 1e-6);
        expectNear(hitF, QVector3D(float(c.hit.x), float(c.hit.y), float(c.hit.z)), 2.0);
    }

    EcefPositionD hit;
    double distance = 0;
    const EcefPositionD outside{2 * kA, 0, 0};
    // This ray would hit, so the refusal comes from the null output. Unlike the height in
    // ecefToGeodetic, the distance is not optional here.
    EXPECT_FALSE(GeoWgs84Ellipsoid::rayIntersection(outside, {-1, 0, 0}, nullptr, &distance));
    EXPECT_FALSE(GeoWgs84Ellipsoid::rayIntersection(outside, {-1, 0, 0}, &hit, nullptr));
    EXPECT_FALSE(GeoWgs84Ellipsoid::rayIntersection(QVector3D(2 * kA, 0, 0), {-1, 0, 0}, nullptr));
}

// Picking as the globe does it: a basis relative to a render origin, the ray
// moved back to absolute ECEF in double precision.
TEST(GeoWgs84Ellipsoid, ScreenCentreRayHitsOrbitTarget)
{
    const double lon = -70.6, lat = -33.4, yaw = 140, pitch = 50, distance = 3000;
    const EcefPositionD target = GeoWgs84Ellipsoid::geodeticToEcefD(lon, lat, 0);
    const OrbitCameraBasis basis = GeoWgs84Ellipsoid::orbitCameraBasisRelativeToOrigin(
        lon, lat, yaw, pitch, distance, 0, target, 0);
    QVector3D origin, direction;
    // (400, 300) is the centre of the viewport, so the ray equals forward whatever the field of
    // view.
    ASSERT_TRUE(GeoWgs84Ellipsoid::screenRay(basis, QPointF(400, 300), QSize(800, 600), 45,
                                             &origin, &direction));
    EXPECT_EQ(origin, basis.eye);
    expectNear(direction, basis.forward, 1e-7);

    // The ray starts at the eye relative to the render origin, which here is the target, so that
    // origin must be added back before intersecting. The sum is made in double; in float it would
    // be rounded to half a metre and miss the 0.01 bound.
    const EcefPositionD rayOrigin{target.x + origin.x(), target.y + origin.y(),
                                  target.z + origin.z()};
    EcefPositionD hit;
    double hitDistance = 0;
    ASSERT_TRUE(GeoWgs84Ellipsoid::rayIntersection(rayOrigin, direction, &hit, &hitDistance));
    expectNear(hit, target, 0.01);
    EXPECT_NEAR(hitDistance, distance, 0.01);
}

TEST(GeoWgs84Ellipsoid, ScreenRayLeansByFieldOfView)
{
    const EcefPositionD target = GeoWgs84Ellipsoid::geodeticToEcefD(5, 45, 0);
    const OrbitCameraBasis basis = GeoWgs84Ellipsoid::orbitCameraBasisRelativeToOrigin(
        5, 45, 10, 30, 1000, 0, target, 0);
    QVector3D origin, direction;

    // Left edge: the horizontal half-angle has tangent tan(30 deg) * 16 / 9.
    ASSERT_TRUE(GeoWgs84Ellipsoid::screenRay(basis, QPointF(0, 450), QSize(1600, 900), 60,
                                             &origin, &direction));
    EXPECT_NEAR(std::acos(QVector3D::dotProduct(direction, basis.forward)), 0.7984256894418087,
                1e-5);
    // The pixel is in the middle row, so the ray leans only to the left, against right, with no
    // part along up.
    EXPECT_LT(QVector3D::dotProduct(direction, basis.right), 0);
    EXPECT_NEAR(QVector3D::dotProduct(direction, basis.up), 0, 1e-6);

    // Top edge: up by the vertical half-angle.
    ASSERT_TRUE(GeoWgs84Ellipsoid::screenRay(basis, QPointF(800, 0), QSize(1600, 900), 60,
                                             &origin, &direction));
    // The field of view is the vertical one: 60 degrees gives a half-angle of 30. Pixel y grows
    // downward, so row 0 leans toward up.
    EXPECT_NEAR(std::acos(QVector3D::dotProduct(direction, basis.forward)), M_PI / 6, 1e-5);
    EXPECT_GT(QVector3D::dotProduct(direction, basis.up), 0);

    // A zero-size viewport counts as 1 x 1, whose centre is (0.5, 0.5).
    ASSERT_TRUE(GeoWgs84Ellipsoid::screenRay(basis, QPointF(0.5, 0.5), QSize(0, 0), 60, &origin,
                                             &direction));
    expectNear(direction, basis.forward, 1e-7);
}

TEST(GeoWgs84Ellipsoid, ScreenRayRefusals)
{
    const OrbitCameraBasis basis = GeoWgs84Ellipsoid::orbitCameraBasis(5, 45, 10, 30, 1000, 0, 0);
    const OrbitCameraBasis collapsed = GeoWgs84Ellipsoid::orbitCameraBasis(5, 45, 10, 30, 0, 0, 0);
    QVector3D origin, direction;
    const QSize size(100, 100);
    EXPECT_FALSE(GeoWgs84Ellipsoid::screenRay(basis, {50, 50}, size, 45, nullptr, &direction));
    EXPECT_FALSE(GeoWgs84Ellipsoid::screenRay(basis, {50, 50}, size, 45, &origin, nullptr));
    // A negative size is refused, whereas a zero size is accepted and counts as 1 x 1.
    EXPECT_FALSE(
        GeoWgs84Ellipsoid::screenRay(basis, {50, 50}, QSize(-1, 100), 45, &origin, &direction));
    EXPECT_FALSE(GeoWgs84Ellipsoid::screenRay(basis, {kNaN, 50}, size, 45, &origin, &direction));
    EXPECT_FALSE(
        GeoWgs84Ellipsoid::screenRay(basis, {50, INFINITY}, size, 45, &origin, &direction));
    // A collapsed camera has no forward direction to look along.
    EXPECT_FALSE(GeoWgs84Ellipsoid::screenRay(collapsed, {50, 50}, size, 45, &origin, &direction));
}

} // namespace
