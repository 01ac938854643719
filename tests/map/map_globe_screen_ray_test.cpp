/*
 * Checks the free functions that turn a screen pixel into a ray, meet that ray with a triangle or
 * a sphere and keep the nearest of several hits. The tests are mostly tables of inputs with a
 * distance or no hit as the expected result. Output variables start with marker values, so a
 * refused or missed call is also shown to leave them untouched.
 */
#include "map/map_globe_screen_ray.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using zarvo::test::kNaN;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

MapGlobeScreenRayParameters zurichCamera()
{
    // The list is positional: the first seven values go in the same order into orbitCameraEyeEcefD
    // below, and the last is the vertical field of view in degrees.
    return {8.5, 47.3, 30.0, 60.0, 2000.0, 400.0, 0.0, 45.0};
}

TEST(MapGlobeScreenRay, BuildsARayForUsableInputOnly)
{
    MapGlobeScreenRay ray;
    ASSERT_TRUE(mapGlobeBuildScreenRay(QPointF(0, 0), QSize(0, 0), zurichCamera(), &ray))
        << "an empty viewport counts as 1 x 1";
    EXPECT_NEAR(ray.direction.length(), 1.0, 1e-6);
    const GeoWgs84Ellipsoid::EcefPositionD eye =
        GeoWgs84Ellipsoid::orbitCameraEyeEcefD(8.5, 47.3, 30.0, 60.0, 2000.0, 400.0, 0.0);
    EXPECT_EQ(ray.origin.x, eye.x);
    EXPECT_EQ(ray.origin.y, eye.y);
    EXPECT_EQ(ray.origin.z, eye.z);

    struct Case {
        QPointF point;
        QSize viewport;
        double fieldOfView;
    };
    // Each row has one unusable input: a negative width, a non-finite pixel coordinate, or a field
    // of view that is NaN or at an end of the open range from 0 to 180 degrees.
    const std::vector<Case> failing = {
        {{10, 10}, {-1, 600}, 45.0}, {{kNaN, 10}, {800, 600}, 45.0},
        {{10, kInfinity}, {800, 600}, 45.0}, {{10, 10}, {800, 600}, 0.0},
        {{10, 10}, {800, 600}, 180.0}, {{10, 10}, {800, 600}, kNaN},
    };
    for (const Case& c : failing) {
        MapGlobeScreenRayParameters parameters = zurichCamera();
        parameters.verticalFieldOfViewDeg = c.fieldOfView;
        MapGlobeScreenRay untouched;
        untouched.direction = QVector3D(7, 8, 9);
        EXPECT_FALSE(mapGlobeBuildScreenRay(c.point, c.viewport, parameters, &untouched));
        EXPECT_EQ(untouched.direction, QVector3D(7, 8, 9));
    }
    EXPECT_FALSE(mapGlobeBuildScreenRay(QPointF(1, 1), QSize(800, 600), zurichCamera(), nullptr));
}

// The triangle (0,0,0), (1,0,0), (0,1,0): a ray straight down through (x, y)
// meets it at u = x, v = y.
TEST(MapGlobeScreenRay, TriangleHitsCountOnBothFacesAndOnEdges)
{
    const QVector3D p0(0, 0, 0);
    const QVector3D p1(1, 0, 0);
    const QVector3D p2(0, 1, 0);
    struct Case {
        QVector3D origin;
        QVector3D direction;
        std::optional<double> distance;
    };
    // Distances count in lengths of the direction vector, so (0, 0, -2) from height 5 gives 2.5.
    // The rows at (0, 0.5) and (0.5, 0.5) lie on edges and hit; (0.6, 0.5) has u + v = 1.1 and
    // misses. The last two rays point away from the plane and run parallel to it.
    const std::vector<Case> cases = {
        {{0.25f, 0.25f, 5}, {0, 0, -1}, 5.0},
        {{0.25f, 0.25f, 5}, {0, 0, -2}, 2.5},
        {{0.25f, 0.25f, -3}, {0, 0, 1}, 3.0},
        {{0, 0.5f, 5}, {0, 0, -1}, 5.0},
        {{0.5f, 0.5f, 5}, {0, 0, -1}, 5.0},
        {{0.6f, 0.5f, 5}, {0, 0, -1}, std::nullopt},
        {{-0.1f, 0.5f, 5}, {0, 0, -1}, std::nullopt},
        {{0.25f, 0.25f, 5}, {0, 0, 1}, std::nullopt},
        {{0.25f, 0.25f, 5}, {1, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        double distance = -1.0;
        const bool hit =
            mapGlobeRayTriangleIntersectionDistance(c.origin, c.direction, p0, p1, p2, &distance);
        EXPECT_EQ(hit, c.distance.has_value()) << c.origin.x() << " " << c.origin.z();
        EXPECT_EQ(distance, c.distance.value_or(-1.0));
    }
    // This ray passes through the corner p0, where u = v = 0, so the refusal is down to the null
    // output.
    EXPECT_FALSE(
        mapGlobeRayTriangleIntersectionDistance({0, 0, 1}, {0, 0, -1}, p0, p1, p2, nullptr));
}

TEST(MapGlobeScreenRay, SphereHitsTheNearSideOrFromInsideTheExit)
{
    const QVector3D centre(10, 0, 0);
    struct Case {
        QVector3D origin;
        QVector3D direction;
        double radius;
        std::optional<double> distance;
    };
    // From x = 0 the near side is at 10 - 2 = 8, or 4 for a direction of length 2. From x = 11,
    // inside and looking back, the exit is at x = 8, which is 3 away. A sphere behind the ray, a
    // negative or NaN radius and a zero direction give no hit.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 0, 0}, 2.0, 8.0},
        {{0, 0, 0}, {2, 0, 0}, 2.0, 4.0},
        {{10, 0, 0}, {0, 1, 0}, 2.0, 2.0},
        {{11, 0, 0}, {-1, 0, 0}, 2.0, 3.0},
        {{0, 0, 0}, {-1, 0, 0}, 2.0, std::nullopt},
        {{0, 0, 0}, {0, 1, 0}, 2.0, std::nullopt},
        {{0, 0, 0}, {1, 0, 0}, -1.0, std::nullopt},
        {{0, 0, 0}, {1, 0, 0}, kNaN, std::nullopt},
        {{0, 0, 0}, {0, 0, 0}, 2.0, std::nullopt},
    };
    for (const Case& c : cases) {
        double distance = -1.0;
        const bool hit = mapGlobeRaySphereIntersectionDistance(c.origin, c.direction, centre,
                                                               c.radius, &distance);
        EXPECT_EQ(hit, c.distance.has_value()) << c.origin.x() << " r " << c.radius;
        EXPECT_NEAR(distance, c.distance.value_or(-1.0), 1e-12);
    }
}

TEST(MapGlobeScreenRay, NearestHitKeepsTheSmallestUsableDistance)
{
    double nearest = kInfinity;
    EXPECT_TRUE(mapGlobeUpdateNearestHitDistance(5.0, &nearest));
    EXPECT_FALSE(mapGlobeUpdateNearestHitDistance(7.0, &nearest));
    // An equal distance does not replace the one held, so the first of two equal hits wins.
    // Further down, 0 still counts as a hit, while negative and NaN distances do not.
    EXPECT_FALSE(mapGlobeUpdateNearestHitDistance(5.0, &nearest));
    EXPECT_FALSE(mapGlobeUpdateNearestHitDistance(-1.0, &nearest));
    EXPECT_FALSE(mapGlobeUpdateNearestHitDistance(kNaN, &nearest));
    EXPECT_TRUE(mapGlobeUpdateNearestHitDistance(0.0, &nearest));
    EXPECT_EQ(nearest, 0.0);
    EXPECT_FALSE(mapGlobeUpdateNearestHitDistance(1.0, nullptr));
}

} // namespace
