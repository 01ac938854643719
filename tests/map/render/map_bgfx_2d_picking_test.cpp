/*
 * Checks which entity a click picks on the 2D map and whether the spatial index behind picking
 * misses anything. The first group of tests places points and polylines at pixel offsets around
 * the view centre, and pickAt builds an index from the scene and returns the key of the hit, or 0
 * for none. The second group queries the index directly on a generated grid and compares its
 * answer with a brute-force search over the same scene. Both groups cover x wrapping round at 1,
 * where the world repeats.
 */
#include "map/globe/map_icon_atlas.h"
#include "map/render/map_bgfx_2d_mesh.h"
#include "map/render/map_bgfx_2d_picking.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using MapBgfx2d::Camera;
using MapBgfx2d::WorldPoint;
using E = InfrastructureEntity;

// One world unit is 1e6 px, so world offsets of 1e-6 are pixels; the view
// centre is at screen (500, 500).
constexpr double kScale = 1e6;
// The fields are the centre x and y, the scale in pixels per world unit, and the view width and
// height. With 1000 x 1000 px, a node at offset (15, 0) is drawn at screen (515, 500).
const Camera kCamera{0.5, 0.5, kScale, 1000.0, 1000.0};

MapBgfx2dPoint node(quint32 index, E kind, double dxPx, double dyPx)
{
    return {0.5 + dxPx / kScale, 0.5 + dyPx / kScale, index, kind};
}

// Builds a straight two-point link from pixel offsets to the view centre. With the default kind
// the tests see a link that can be hit by its line but has no icon.
MapBgfx2dPolyline pipe(quint32 index, double x1Px, double y1Px, double x2Px, double y2Px, E kind = E::Pipe)
{
    return {index, kind, {{0.5 + x1Px / kScale, 0.5 + y1Px / kScale}, {0.5 + x2Px / kScale, 0.5 + y2Px / kScale}}};
}

MapBgfx2dPicking::Options options(double iconSize = 20.0, double nodeRadius = 2.0, double linkWidth = 1.0)
{
    return {iconSize, nodeRadius, linkWidth, true, true, mapHasIcon, {}};
}

// Builds a fresh index from the scene on each call, so no state carries over between expectations.
// The default click is the view centre, which makes an entity's pixel offset its distance from the
// click.
quint64 pickAt(const MapBgfx2dScene& scene, const MapBgfx2dPicking::Options& o, double x = 500.0, double y = 500.0,
               const Camera& camera = kCamera)
{
    return MapBgfx2dPicking::pick(MapBgfx2dPickIndex(scene), camera, {x, y}, o);
}

TEST(MapBgfx2dPicking, IconsBeatMarkersAndMarkersBeatLines)
{
    MapBgfx2dScene scene;
    // The tank is 15 px from the click and the junction 2 px, so the tank's win shows that an icon
    // hit outranks a nearer marker. The pipe passes at 3 px and its middle is there too, yet it
    // does not beat the tank, because a pipe has no icon.
    scene.points = {node(1, E::Junction, 2, 0), node(7, E::Tank, 15, 0)};
    scene.polylines = {pipe(3, -50, 3, 50, 3)};
    const quint64 tank = mapBgfx2dEntityKey(E::Tank, 7);
    const quint64 junction = mapBgfx2dEntityKey(E::Junction, 1);
    EXPECT_EQ(pickAt(scene, options()), tank);

    auto noIcons = options();
    // With icons off the tank can no longer be hit at 15 px, which is beyond the 10 px reach of a
    // small marker, so the junction at 2 px takes the click.
    noIcons.iconsShown = false;
    EXPECT_EQ(pickAt(scene, noIcons), junction);

    auto noJunctions = noIcons;
    noJunctions.junctionsShown = false;
    EXPECT_EQ(pickAt(scene, noJunctions), mapBgfx2dEntityKey(E::Pipe, 3));

    // A hidden tank is not drawn, so the junction under it is picked.
    auto hiddenTank = options();
    hiddenTank.hiddenKeys = {tank};
    EXPECT_EQ(pickAt(scene, hiddenTank), junction);
}

TEST(MapBgfx2dPicking, TolerancesFollowTheDrawnSizes)
{
    struct Case {
        double nodeRadius;
        double linkWidth;
        double nodeOffset;
        double linkOffset;
        bool hit;
    };
    // The pairs bracket the reach from both sides. A node of radius 2 is hit at 9.9 px but not at
    // 10.1, and one of radius 8 at 12.9 but not at 13.1, which fits a reach of 10 px or radius +
    // 5, whichever is larger. Links of width 1 switch between 7.9 and 8.1 px, and links of width
    // 10 between 9.9 and 10.1, which fits 8 px or half the width + 5.
    const Case cases[] = {
        {2.0, 1.0, 9.9, 7.9, true},    {2.0, 1.0, 10.1, 8.1, false}, {8.0, 10.0, 12.9, 9.9, true},
        {8.0, 10.0, 13.1, 10.1, false},
    };
    for (const Case& c : cases) {
        MapBgfx2dScene nodes;
        nodes.points = {node(1, E::Junction, c.nodeOffset, 0)};
        EXPECT_EQ(pickAt(nodes, options(20.0, c.nodeRadius, c.linkWidth)) != 0, c.hit) << c.nodeRadius;
        MapBgfx2dScene links;
        // The link is horizontal and reaches 50 px to both sides of the click, so the distance to
        // it is exactly linkOffset and its ends play no part.
        links.polylines = {pipe(2, -50, c.linkOffset, 50, c.linkOffset)};
        EXPECT_EQ(pickAt(links, options(20.0, c.nodeRadius, c.linkWidth)) != 0, c.hit) << c.linkWidth;
    }
}

TEST(MapBgfx2dPicking, TiesGoToTheLaterMarkerButTheEarlierIcon)
{
    MapBgfx2dScene junctions;
    // Both junctions are 3 px from the click, on opposite sides, so distance cannot decide and the
    // order in the scene does.
    junctions.points = {node(1, E::Junction, 3, 0), node(2, E::Junction, -3, 0)};
    EXPECT_EQ(pickAt(junctions, options()), mapBgfx2dEntityKey(E::Junction, 2));
    MapBgfx2dScene tanks;
    tanks.points = {node(1, E::Tank, 3, 0), node(2, E::Tank, -3, 0)};
    EXPECT_EQ(pickAt(tanks, options()), mapBgfx2dEntityKey(E::Tank, 1));
}

TEST(MapBgfx2dPicking, LinkIconSitsHalfWayAlongTheLink)
{
    MapBgfx2dScene scene;
    // The line runs from x = 400 to x = 530 on the screen, so its middle is at (465, 500). The
    // first click is 10 px off the line, past the 8 px reach of a thin link, so that hit can come
    // from the icon alone.
    scene.polylines = {pipe(4, -100, 0, 30, 0, E::Pump)};
    // Half way is at -35 px; the pump's line passes through the point too,
    // but its icon is 35 px away, beyond the icon tolerance.
    EXPECT_EQ(pickAt(scene, options(), 465.0, 510.0), mapBgfx2dEntityKey(E::Pump, 4));
    EXPECT_EQ(pickAt(scene, options(), 465.0, 500.0), mapBgfx2dEntityKey(E::Pump, 4));
}

TEST(MapBgfx2dPicking, HitsTheCopyOfALinkNearestTheCamera)
{
    MapBgfx2dScene scene;
    scene.polylines = {{5, E::Pipe, {{0.001, 0.5}, {0.0011, 0.5}}}};
    const Camera camera{0.999, 0.5, kScale, 1000.0, 1000.0};
    // x = 0.001 + 1 lies 2000 px east of the centre: far off; use a smaller scale.
    const Camera near{0.9995, 0.5, 1e5, 1000.0, 1000.0};
    // The link's next copy starts at x = 1.001, which is 0.0015 world units or 150 px east of this
    // camera, so the click is at x = 650. Without the shift by one world the link would be almost
    // 100,000 px to the west.
    const double x = (1.001 - 0.9995) * 1e5 + 500.0;
    EXPECT_EQ(pickAt(scene, options(), x, 500.0, near), mapBgfx2dEntityKey(E::Pipe, 5));
    EXPECT_EQ(pickAt(scene, options(), 500.0, 500.0, camera), 0u);
}

TEST(MapBgfx2dPicking, InvalidInputHitsNothing)
{
    MapBgfx2dScene scene;
    // The junction lies exactly under the default click, so the zeros below come from the NaN
    // coordinate and the zero scale and not from a miss.
    scene.points = {node(1, E::Junction, 0, 0)};
    EXPECT_EQ(pickAt(scene, options(), std::numeric_limits<double>::quiet_NaN(), 500.0), 0u);
    EXPECT_EQ(pickAt(scene, options(), 500.0, 500.0, Camera{0.5, 0.5, 0.0, 1000.0, 1000.0}), 0u);
}

// Distance from p to the segment, with b unwrapped against a and both moved
// by whole worlds next to p.
double worldSegmentDistance(WorldPoint a, WorldPoint b, const WorldPoint& p)
{
    // Takes the copy of b nearest to a: for a.x = 0.9 and b.x = 0.1, round(0.8) = 1 moves b to
    // 1.1, so the segment is 0.2 long and not 0.8. For p.x = 0.05 the shift below is then -1,
    // giving a segment from -0.1 to 0.1.
    b.x += std::round(a.x - b.x);
    const double shift = std::round(p.x - 0.5 * (a.x + b.x));
    a.x += shift;
    b.x += shift;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // The clamp keeps the nearest point on the segment. A segment of zero length takes t = 0,
    // which gives the distance to a and avoids a division by zero.
    const double t = lengthSquared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0)
                                       : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double worldPointDistance(const WorldPoint& a, const WorldPoint& p)
{
    return std::hypot(a.x + std::round(p.x - a.x) - p.x, a.y - p.y);
}

// A 40 x 40 grid of junctions joined by pipes with a bend, a pump on every
// seventh row, one long main across it and a link over the antimeridian.
MapBgfx2dScene pickGridScene(double left)
{
    constexpr int kSide = 40;
    constexpr double kStep = 1e-5;
    MapBgfx2dScene scene;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const double x = left + c * kStep;
            const double y = 0.3 + r * kStep;
            // Points are wrapped into 0 to 1 while the links below keep their unwrapped x. With
            // left = 0.9998 the last columns reach x = 1.00019, so the index has to match both
            // forms against one query.
            scene.points.append({x - std::floor(x), y, quint32(r * kSide + c + 1), E::Junction});
            if (c + 1 < kSide)
                scene.polylines.append({quint32(scene.polylines.size() + 1), r % 7 == 0 ? E::Pump : E::Pipe,
                                        {{x, y}, {x + 0.5 * kStep, y + 0.2 * kStep}, {x + kStep, y}}});
        }
    }
    scene.polylines.append({90000, E::Pipe, {{left, 0.3}, {left + kSide * kStep, 0.3 + kSide * kStep}}});
    scene.polylines.append({90001, E::Valve, {{0.99999, 0.3001}, {1.00002, 0.3002}}});
    // The scene is filled by hand and not by prepare(), so it must set the flag and take a new id
    // itself.
    scene.prepared = true;
    scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return scene;
}

// Whatever lies within the radius is among the index's answer, at random
// points over the grid and over the antimeridian.
TEST(MapBgfx2dPickIndexTest, FindsEverythingWithinTheRadius)
{
    for (const double left : {0.25, 0.9998}) {
        const MapBgfx2dScene scene = pickGridScene(left);
        const MapBgfx2dPickIndex index(scene);
        QRandomGenerator random(7);
        for (int probe = 0; probe < 300; ++probe) {
            const double radius = (0.2 + 2.0 * random.generateDouble()) * 1e-5;
            // The probe area is 42 steps wide while the grid spans 39, so some probes fall just
            // outside it. The radius runs from 0.2 to 2.2 steps, and the fixed seed repeats the
            // same probes in every run.
            const WorldPoint p{left + 4.2e-4 * random.generateDouble(), 0.3 + 4.2e-4 * random.generateDouble()};
            const auto nearby = index.near(p, radius);
            ASSERT_TRUE(nearby.has_value());
            for (qsizetype i = 0; i < scene.points.size(); ++i) {
                if (worldPointDistance({scene.points[i].x, scene.points[i].y}, p) <= radius) {
                    EXPECT_TRUE(nearby->points.contains(quint32(i))) << probe << " point " << i;
                }
            }
            for (qsizetype l = 0; l < scene.polylines.size(); ++l) {
                const QList<WorldPoint>& points = scene.polylines[l].points;
                for (qsizetype s = 1; s < points.size(); ++s) {
                    if (worldSegmentDistance(points[s - 1], points[s], p) <= radius) {
                        // A segment's key holds the polyline's position in the upper 32 bits and
                        // the position of the segment's end point in the lower 32, so the first
                        // segment of polyline 2 is (2 << 32) | 1. The index may return more than
                        // the radius covers, but it must not leave out a hit.
                        EXPECT_TRUE(nearby->segments.contains((quint64(l) << 32) | quint64(s)))
                            << probe << " link " << l << " segment " << s;
                    }
                }
                const auto middle = mapBgfx2dPolylineMiddle(points);
                if (scene.polylines[l].kind != E::Pipe && middle && worldPointDistance(*middle, p) <= radius) {
                    EXPECT_TRUE(nearby->linkMiddles.contains(quint32(l))) << probe << " middle " << l;
                }
            }
            EXPECT_TRUE(std::is_sorted(nearby->segments.cbegin(), nearby->segments.cend()));
            // Only the neighbourhood comes back, not the whole grid.
            EXPECT_LT(nearby->points.size(), scene.points.size() / 10);
        }
    }
}

TEST(MapBgfx2dPickIndexTest, ASquareOverTooManyCellsLeavesTheSearchToTheCaller)
{
    const MapBgfx2dScene scene = pickGridScene(0.25);
    const MapBgfx2dPickIndex index(scene);
    // A radius of 0.1 is 10,000 grid steps. An empty optional means that the index did not search,
    // which differs from a search that found nothing, so a caller must not read it as a miss. The
    // default-constructed index does answer, even for a radius of a whole world.
    EXPECT_FALSE(index.near({0.25, 0.3}, 0.1).has_value());
    EXPECT_FALSE(index.near({std::nan(""), 0.3}, 1e-5).has_value());
    EXPECT_TRUE(MapBgfx2dPickIndex().near({0.5, 0.5}, 1.0).has_value());
}

} // namespace
