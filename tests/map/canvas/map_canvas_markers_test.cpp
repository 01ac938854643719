/*
 * Tests the marker layer by itself: icon widths, hit tests, look-up by UUID, the search for a node
 * to connect to, and moves that cross the limits of latitude and longitude. Markers are kept in
 * the order they were added, and that order decides which of several at one place is found.
 * Look-ups and the sums behind the wrap reference must follow every removal and move, which the
 * last two tests check against values worked out anew.
 */
#include "canvas_fixture.h"

#include "config/geo_web_mercator.h"

namespace {

using MarkersTest = CanvasFixture;

TEST_F(MarkersTest, EntityWidthFollowsZoomAndIconSize)
{
    // At 100 percent the width depends on zoom alone: 10 at 12, 25 at 17.5 and 40 at 19. The
    // percentage is applied to that, so 40 at 250 percent gives 100 and 10 at 50 percent gives 5.
    const struct {
        double zoom;
        int percent;
        int width;
    } cases[] = {
        {12.0, 100, 10}, {17.5, 100, 25}, {19.0, 100, 40}, {19.0, 250, 100}, {12.0, 50, 5},
    };
    for (const auto& c : cases) {
        setView(0.0, 0.0, c.zoom);
        markers.setIconSizePercent(c.percent);
        EXPECT_EQ(markers.entityWidth(), c.width) << c.zoom << " " << c.percent;
    }
    // Sets the width of the markers shown, which is separate from the icon setting: the last check
    // finds 33 unchanged after both percentages.
    markers.scaleMarkers(33);
    // Values outside 50 to 250 are brought to the nearer limit, not refused.
    markers.setIconSizePercent(10);
    EXPECT_EQ(markers.iconSizePercent(), 50);
    markers.setIconSizePercent(300);
    EXPECT_EQ(markers.iconSizePercent(), 250);
    EXPECT_EQ(markers.markerWidth(), 33);
}

TEST_F(MarkersTest, DotAndIconHits)
{
    const MapEntityMarker junction = addNode(InfrastructureEntity::Junction, {400, 300}, 20);
    const QPointF anchor = markers.markerAnchorPosition(junction);
    // The dot around the position is hit up to and including 15 px.
    EXPECT_EQ(markers.markerAt(anchor - QPointF(15.0, 0.0)), junction.reference);
    // Left of the position there is no icon.
    EXPECT_FALSE(markers.markerAt(anchor - QPointF(15.5, 0.0)));
    // 18.7 px away, inside the icon that rises right of the position.
    EXPECT_EQ(markers.markerAt(anchor + QPointF(18.0, -5.0)), junction.reference);
    // The mirror image of the hit above. The icon covers y 280 to 300, so 5 px below the position
    // only the dot could be hit, and 18.7 px is beyond its 15.
    EXPECT_FALSE(markers.markerAt(anchor + QPointF(18.0, 5.0)));
    EXPECT_EQ(markers.markerRect(junction), QRectF(400, 280, 20, 20));

    // Without a renderer nothing is drawn, so there is nothing to hit, even exactly at the
    // marker's position, and the rectangle is empty.
    MapCanvasMarkers withoutRenderer(&model, &canvas, nullptr);
    withoutRenderer.addMarker(junction.reference, junction.coordinate, junction.pixmapPath, 20);
    EXPECT_FALSE(withoutRenderer.markerAt(anchor));
    EXPECT_EQ(withoutRenderer.markerRect(junction), QRectF());
}

TEST_F(MarkersTest, LaterOfCoincidentMarkersWins)
{
    addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker later = addNode(InfrastructureEntity::Tank, {300, 300});
    // Both are equally near, and the marker added later is the one found.
    EXPECT_EQ(markers.markerAt({300, 300}), later.reference);
}

TEST_F(MarkersTest, DuplicateUuidsIndexTheLastAndRemoveTheFirst)
{
    const InfrastructureEntityReference junction = reference(InfrastructureEntity::Junction);
    markers.addMarker(junction, at({300, 300}), QString(), 10);
    // The layer accepts the same UUID twice and keeps both markers. Look-up leads to the later
    // one, at x = 350.
    markers.addMarker(junction, at({350, 300}), QString(), 10);
    EXPECT_EQ(markers.findMarker(junction.uuid)->coordinate, at({350, 300}));
    // Removes the earlier of the two. The look-up must go on finding the later one, although its
    // place in the list has changed.
    EXPECT_TRUE(markers.removeMarker(junction.uuid));
    EXPECT_EQ(markers.markerByUuid(junction.uuid)->coordinate, at({350, 300}));
    EXPECT_EQ(markers.markers().size(), 1);
    EXPECT_FALSE(markers.markerByUuid(QUuid()));
}

TEST_F(MarkersTest, MoveByDeltaClampsLatitudeAndWrapsLongitude)
{
    const InfrastructureEntityReference north = reference(InfrastructureEntity::Junction);
    const InfrastructureEntityReference east = reference(InfrastructureEntity::Junction);
    markers.addMarker(north, {10.0, 85.0, 12.5}, QString(), 10);
    markers.addMarker(east, {179.5, 10.0, std::nullopt}, QString(), 10);
    // 85 + 1 = 86 lies beyond the limit of the projection, so the latitude stops there. The
    // elevation of 12.5 must survive the move.
    ASSERT_TRUE(markers.moveByDelta(north.uuid, 0.0, 1.0));
    // 179.5 + 1 = 180.5 passes the antimeridian and is stored as -179.5.
    ASSERT_TRUE(markers.moveByDelta(east.uuid, 1.0, 0.0));
    EXPECT_EQ(markers.markerByUuid(north.uuid)->coordinate,
              (CoordinateWGS84{10.0, GeoWebMercator::kLatitudeLimit, 12.5}));
    EXPECT_DOUBLE_EQ(markers.markerByUuid(east.uuid)->coordinate.longitude, -179.5);
    EXPECT_FALSE(markers.moveByDelta(QUuid::createUuid(), 1.0, 1.0));
}

TEST_F(MarkersTest, NearestConnectionTarget)
{
    const MapEntityMarker near = addNode(InfrastructureEntity::Junction, {400, 300});
    const QPointF position = markers.markerAnchorPosition(near);
    // The reach includes its limit: 18.0 px is a hit and 18.1 px is not.
    EXPECT_EQ(markers.nearestConnectionTarget(position + QPointF(18.0, 0.0), QUuid(), 18.0),
              near.reference);
    EXPECT_FALSE(markers.nearestConnectionTarget(position + QPointF(18.1, 0.0), QUuid(), 18.0));
    // The excluded node is passed over even when the pointer is right on it, so a link cannot end
    // where it starts.
    EXPECT_FALSE(markers.nearestConnectionTarget(position, near.reference.uuid, 18.0));

    // Added later at the same place, this would win the tie if demand points were accepted as
    // targets.
    addNode(InfrastructureEntity::DemandPoint, {400, 300});
    EXPECT_EQ(markers.nearestConnectionTarget(position, QUuid(), 18.0), near.reference);
    // Ties go to the later node.
    const MapEntityMarker reservoir = addNode(InfrastructureEntity::Reservoir, {400, 300});
    EXPECT_EQ(markers.nearestConnectionTarget(position, QUuid(), 18.0), reservoir.reference);
}

TEST_F(MarkersTest, MarkersOnBothSidesOfTheAntimeridianAreFound)
{
    setView(180.0, 0.0, kZoom);
    // With the view centred on the antimeridian, longitudes must be unwrapped around 180 as well.
    // A stored value just above -180 then counts as just above 180 and lands at x = 430 instead of
    // a whole world width away.
    markers.setWrapReferenceLongitude(180.0);
    const MapEntityMarker west = addNode(InfrastructureEntity::Junction, {370, 300});
    const MapEntityMarker east = addNode(InfrastructureEntity::Junction, {430, 300});
    ASSERT_GT(west.coordinate.longitude, 179.0);
    ASSERT_LT(east.coordinate.longitude, -179.0);
    EXPECT_EQ(markers.markerAt({370, 300}), west.reference);
    EXPECT_EQ(markers.markerAt({430, 300}), east.reference);
    EXPECT_NEAR(markers.markerAnchorPosition(east).x(), 430.0, 1e-6);
}

} // namespace

// The sums behind the wrap reference after removals and moves are those of
// the markers that are left where they are, to the last bit.
TEST_F(MarkersTest, LongitudeSumsFollowRemovalsAndMoves)
{
    QList<InfrastructureEntityReference> added;
    // The NaN must stay out of the sums, while its marker remains in the list.
    for (const double longitude : {179.9, -179.9, 12.3, 0.1, std::nan(""), -45.0}) {
        added.append(reference(InfrastructureEntity::Junction));
        markers.addMarker(added.last(), {longitude, 10.0, std::nullopt}, QString(), 10);
    }
    // Takes away 179.9 and 0.1. Then 12.3 + 100 becomes 112.3 and -45 is replaced by -46, which
    // leaves -179.9, 112.3 and -46 as finite longitudes.
    markers.removeMarkers({added[0].uuid, added[3].uuid});
    markers.moveByDelta(added[2].uuid, 100.0, 0.0);
    markers.setCoordinate(added[5].uuid, {-46.0, 0.0, std::nullopt});

    LongitudeCircularSum expected;
    // Added in the order of the list, because the result of floating-point addition depends on the
    // order.
    for (const double longitude : {-179.9, 112.3, -46.0})
        expected.add(longitude);
    // Compared exactly, not within a tolerance: subtracting removed values from a running total
    // could leave rounding errors behind.
    EXPECT_EQ(markers.longitudeSum().sums(), expected.sums());
    // The first of the two sums is that of the sines, checked here without the help of the class
    // itself.
    EXPECT_DOUBLE_EQ(markers.longitudeSum().sums().first,
                     std::sin(-179.9 * GeoWebMercator::kDegreesToRadians)
                         + std::sin(112.3 * GeoWebMercator::kDegreesToRadians)
                         + std::sin(-46.0 * GeoWebMercator::kDegreesToRadians));
    EXPECT_EQ(markers.firstFiniteLongitude(), -179.9);
}

// A removal leaves no trace in look-ups, hit tests, connection targets or
// the list, before and after the room the removed markers took is given up.
TEST_F(MarkersTest, RemovedMarkersLeaveNoTrace)
{
    QList<MapEntityMarker> row;
    for (int i = 0; i < 6; ++i)
        row.append(addNode(InfrastructureEntity::Junction, {280 + 40 * i, 300}));
    // Covers row[0], so removing it later must uncover the junction below.
    const MapEntityMarker onTop = addNode(InfrastructureEntity::Tank, {280, 300});
    // Checks the list and the look-up together, since a removal shifts positions and the two could
    // drift apart.
    const auto expectList = [this](const QList<MapEntityMarker>& expected) {
        EXPECT_EQ(markers.markers(), expected);
        for (const MapEntityMarker& marker : expected)
            EXPECT_EQ(markers.markerByUuid(marker.reference.uuid), marker);
    };

    EXPECT_EQ(markers.removeMarkers({onTop.reference.uuid, row[2].reference.uuid}), 2);
    EXPECT_EQ(markers.markerAt({280, 300}), row[0].reference);
    EXPECT_FALSE(markers.markerAt({360, 300}));
    // Where the view centre is, and a removed marker's emptied place would be.
    EXPECT_EQ(markers.markerAt({400, 300}), row[3].reference);
    EXPECT_FALSE(markers.findMarker(row[2].reference.uuid));
    // The neighbours are 40 px away and the reach is 30, so only the removed marker could have
    // answered.
    EXPECT_FALSE(markers.nearestConnectionTarget({360, 300}, QUuid(), 30.0));
    expectList({row[0], row[1], row[3], row[4], row[5]});

    EXPECT_EQ(markers.removeMarkers({row[0].reference.uuid, row[1].reference.uuid}), 2);
    EXPECT_EQ(markers.firstFiniteLongitude(), row[3].coordinate.longitude);
    // row[0] is already gone and is not counted again, so the result is 1 for two UUIDs.
    EXPECT_EQ(markers.removeMarkers({row[0].reference.uuid, row[3].reference.uuid}), 1);
    // A removed UUID may be used again. The marker goes to the end of the list, and its old place
    // in the row does not come back.
    const MapEntityMarker again = markers.addMarker(row[2].reference, at({300, 400}), {}, 10);
    EXPECT_EQ(markers.markerAt({300, 400}), row[2].reference);
    expectList({row[4], row[5], again});
}
