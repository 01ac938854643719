/*
 * Checks a longitude and latitude box that grows point by point, is rebuilt from a whole network,
 * and tells whether moving or removing points could make it smaller. Growing is cheap but cannot
 * be undone, so the last two questions decide when a rebuild is needed. A false answer has to be
 * reliable, because the old corners are then kept. Coordinates that are not finite or lie out of
 * bounds never enter the box.
 */
#include "model/network_bounding_box_wgs84.h"
#include "equator_coordinates.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using equator_test::at;

// Ignores what extend returns, so points that are not accepted simply leave no trace in the box.
NetworkBoundingBoxWgs84 boxOf(std::initializer_list<CoordinateWGS84> points)
{
    NetworkBoundingBoxWgs84 box;
    for (const CoordinateWGS84& point : points)
        box.extend(point);
    return box;
}

} // namespace

TEST(NetworkBoundingBoxWgs84, AcceptsOnlyFiniteCoordinatesWithinTheBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits themselves, 180 and 90 with either sign, are accepted; anything beyond them is
    // not.
    const struct {
        CoordinateWGS84 coordinate;
        bool accepted;
    } cases[] = {
        {at(180.0, 90.0), true},     {at(-180.0, -90.0), true}, {at(0.0, 91.0), false},
        {at(0.0, -90.5), false},     {at(-180.5, 0.0), false},  {at(180.1, 0.0), false},
        {at(nan, 0.0), false},       {at(0.0, nan), false},
        {at(std::numeric_limits<double>::infinity(), 0.0), false},
    };
    for (const auto& c : cases) {
        // A new box for each case, so valid() speaks for this one point alone.
        NetworkBoundingBoxWgs84 box;
        EXPECT_EQ(box.extend(c.coordinate), c.accepted)
            << c.coordinate.longitude << " " << c.coordinate.latitude;
        EXPECT_EQ(box.valid(), c.accepted);
    }
}

TEST(NetworkBoundingBoxWgs84, FirstPointIsCopiedWholeAndLaterPointsWiden)
{
    NetworkBoundingBoxWgs84 box;
    // The first point becomes both corners, altitude included, so the box starts with no extent.
    EXPECT_TRUE(box.extend(CoordinateWGS84 {10.0, 50.0, 300.0}));
    EXPECT_EQ(box.minimum().altitude, 300.0);
    EXPECT_EQ(box.maximum().altitude, 300.0);

    // The result says whether the box changed, not whether the point was valid: a point already
    // covered gives false.
    EXPECT_FALSE(box.extend(at(10.0, 50.0)));
    // Widens two sides at once: west from 10.0 to 9.0 and north from 50.0 to 51.0.
    EXPECT_TRUE(box.extend(at(9.0, 51.0)));
    EXPECT_FALSE(box.extend(at(9.5, 50.5)));

    EXPECT_EQ(box.minimum().longitude, 9.0);
    EXPECT_EQ(box.minimum().latitude, 50.0);
    EXPECT_EQ(box.maximum().longitude, 10.0);
    EXPECT_EQ(box.maximum().latitude, 51.0);
}

TEST(NetworkBoundingBoxWgs84, RebuildTakesNodesDemandPointsAndEveryLinkVertex)
{
    NetworkHydraulic network;
    HydraulicNodeJunction junction;
    junction.coordinate = at(10.0, 50.0);
    HydraulicDemandPoint point;
    point.coordinate = at(10.5, 49.0);
    HydraulicLinkPipe pipe;
    // The second vertex has longitude 200 and must be skipped by itself. The first still counts
    // and gives the eastern limit of 11.0.
    pipe.vertices = {HydraulicLinkVertex {at(11.0, 50.2)}, HydraulicLinkVertex {at(200.0, 50.0)}};
    HydraulicLinkValve valve;
    valve.vertices = {HydraulicLinkVertex {at(9.0, 52.0)}};
    network.junctions = {junction};
    network.demandPoints = {point};
    network.pipes = {pipe};
    network.valves = {valve};

    // Starts from a distant point to show that rebuild drops the old extent; otherwise the minimum
    // would stay at -50.
    NetworkBoundingBoxWgs84 box = boxOf({at(-50.0, -50.0)});
    box.rebuild(network);

    EXPECT_TRUE(box.valid());
    EXPECT_EQ(box.minimum().longitude, 9.0);
    EXPECT_EQ(box.minimum().latitude, 49.0);
    EXPECT_EQ(box.maximum().longitude, 11.0);
    EXPECT_EQ(box.maximum().latitude, 52.0);

    // A network with nothing placed makes the box invalid again, with corners that read zero.
    // Callers must ask valid() before they use the corners.
    box.rebuild(NetworkHydraulic());
    EXPECT_FALSE(box.valid());
    EXPECT_EQ(box.minimum().longitude, 0.0);
    EXPECT_EQ(box.maximum().latitude, 0.0);
}

TEST(NetworkBoundingBoxWgs84, MoveMayShrinkOnlyWhenAnEdgePointMovesInwardOrAway)
{
    const NetworkBoundingBoxWgs84 box = boxOf({at(0.0, 0.0), at(10.0, 10.0), at(5.0, 5.0)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A point holds an edge when one of its coordinates equals that side of the box, here 0 or 10.
    // A previous place that was invalid never held an edge, even where its latitude is 10.
    const struct {
        CoordinateWGS84 previous;
        CoordinateWGS84 current;
        bool mayShrink;
    } cases[] = {
        {at(10.0, 10.0), at(10.0, 9.0), true},    // north edge moves south
        {at(10.0, 10.0), at(9.0, 10.0), true},    // east edge moves west
        {at(0.0, 0.0), at(0.0, 1.0), true},       // south edge moves north
        {at(0.0, 0.0), at(1.0, 0.0), true},       // west edge moves east
        {at(10.0, 10.0), at(11.0, 11.0), false},  // edge moves outward
        {at(5.0, 5.0), at(6.0, 6.0), false},      // interior point
        {at(5.0, 10.0), at(nan, 0.0), true},      // edge point to an invalid place
        {at(5.0, 5.0), at(nan, 0.0), false},      // interior point to an invalid place
        {at(nan, 10.0), at(5.0, 5.0), false},     // from an invalid place
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.moveMayShrink(c.previous, c.current), c.mayShrink)
            << c.previous.longitude << "," << c.previous.latitude << " -> "
            << c.current.longitude << "," << c.current.latitude;

    // An empty box has no edge that could move inward.
    EXPECT_FALSE(NetworkBoundingBoxWgs84().moveMayShrink(at(0.0, 0.0), at(1.0, 1.0)));
}

// Taking out one junction at a time: where the box says a rebuild could
// change nothing, a rebuild indeed gives the same corners, altitudes too.
TEST(NetworkBoundingBoxWgs84, RemovalMayChangeOnlyForEdgePointsAndTheFirstAltitude)
{
    const struct {
        CoordinateWGS84 coordinate;
        bool mayChange;
    } junctions[] = {
        {{5.0, 5.0, 100.0}, true},   // interior, but the corners carry its altitude
        {{0.0, 2.0, 50.0}, true},    // west edge
        {{10.0, 10.0, 7.0}, true},   // north-east corner
        {{4.0, 0.0, 100.0}, true},   // south edge
        {{6.0, 6.0, 200.0}, false},  // interior
        {{3.0, 7.0, 100.0}, false},  // interior
    };
    NetworkHydraulic network;
    for (const auto& j : junctions) {
        HydraulicNodeJunction junction;
        junction.coordinate = j.coordinate;
        // The order matters: the first junction gives the corners their altitude of 100. Without
        // it, the next one would give 50.
        network.junctions.append(junction);
    }
    NetworkBoundingBoxWgs84 box;
    box.rebuild(network);
    for (qsizetype i = 0; i < network.junctions.size(); ++i) {
        NetworkHydraulic remaining = network;
        remaining.junctions.removeAt(i);
        const bool mayChange =
            box.removalMayChange(boxOf({network.junctions.at(i).coordinate}), remaining);
        EXPECT_EQ(mayChange, junctions[i].mayChange) << i;
        NetworkBoundingBoxWgs84 rebuilt;
        rebuilt.rebuild(remaining);
        // Only a false answer is checked against a rebuild. A true answer merely permits a change,
        // so equal corners would be no error there.
        if (!mayChange) {
            EXPECT_EQ(rebuilt.minimum(), box.minimum()) << i;
            EXPECT_EQ(rebuilt.maximum(), box.maximum()) << i;
        }
    }
    // Nothing placed was removed; everything was removed.
    EXPECT_FALSE(box.removalMayChange(NetworkBoundingBoxWgs84(), network));
    EXPECT_TRUE(box.removalMayChange(box, NetworkHydraulic()));
}
