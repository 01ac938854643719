#include "canvas_fixture.h"

#include "config/geo_web_mercator.h"

namespace {

using MarkersTest = CanvasFixture;

TEST_F(MarkersTest, EntityWidthFollowsZoomAndIconSize)
{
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
    markers.scaleMarkers(33);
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
    EXPECT_EQ(markers.markerAt(anchor - QPointF(15.0, 0.0)), junction.reference);
    // Left of the position there is no icon.
    EXPECT_FALSE(markers.markerAt(anchor - QPointF(15.5, 0.0)));
    // 18.7 px away, inside the icon that rises right of the position.
    EXPECT_EQ(markers.markerAt(anchor + QPointF(18.0, -5.0)), junction.reference);
    EXPECT_FALSE(markers.markerAt(anchor + QPointF(18.0, 5.0)));
    EXPECT_EQ(markers.markerRect(junction), QRectF(400, 280, 20, 20));

    MapCanvasMarkers withoutRenderer(&model, &canvas, nullptr);
    withoutRenderer.addMarker(junction.reference, junction.coordinate, junction.pixmapPath, 20);
    EXPECT_FALSE(withoutRenderer.markerAt(anchor));
    EXPECT_EQ(withoutRenderer.markerRect(junction), QRectF());
}

TEST_F(MarkersTest, LaterOfCoincidentMarkersWins)
{
    addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker later = addNode(InfrastructureEntity::Tank, {300, 300});
    EXPECT_EQ(markers.markerAt({300, 300}), later.reference);
}

TEST_F(MarkersTest, DuplicateUuidsIndexTheLastAndRemoveTheFirst)
{
    const InfrastructureEntityReference junction = reference(InfrastructureEntity::Junction);
    markers.addMarker(junction, at({300, 300}), QString(), 10);
    markers.addMarker(junction, at({350, 300}), QString(), 10);
    EXPECT_EQ(markers.findMarker(junction.uuid)->coordinate, at({350, 300}));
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
    ASSERT_TRUE(markers.moveByDelta(north.uuid, 0.0, 1.0));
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
    EXPECT_EQ(markers.nearestConnectionTarget(position + QPointF(18.0, 0.0), QUuid(), 18.0),
              near.reference);
    EXPECT_FALSE(markers.nearestConnectionTarget(position + QPointF(18.1, 0.0), QUuid(), 18.0));
    EXPECT_FALSE(markers.nearestConnectionTarget(position, near.reference.uuid, 18.0));

    addNode(InfrastructureEntity::DemandPoint, {400, 300});
    EXPECT_EQ(markers.nearestConnectionTarget(position, QUuid(), 18.0), near.reference);
    // Ties go to the later node.
    const MapEntityMarker reservoir = addNode(InfrastructureEntity::Reservoir, {400, 300});
    EXPECT_EQ(markers.nearestConnectionTarget(position, QUuid(), 18.0), reservoir.reference);
}

TEST_F(MarkersTest, MarkersOnBothSidesOfTheAntimeridianAreFound)
{
    setView(180.0, 0.0, kZoom);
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
    for (const double longitude : {179.9, -179.9, 12.3, 0.1, std::nan(""), -45.0}) {
        added.append(reference(InfrastructureEntity::Junction));
        markers.addMarker(added.last(), {longitude, 10.0, std::nullopt}, QString(), 10);
    }
    markers.removeMarkers({added[0].uuid, added[3].uuid});
    markers.moveByDelta(added[2].uuid, 100.0, 0.0);
    markers.setCoordinate(added[5].uuid, {-46.0, 0.0, std::nullopt});

    LongitudeCircularSum expected;
    for (const double longitude : {-179.9, 112.3, -46.0})
        expected.add(longitude);
    EXPECT_EQ(markers.longitudeSum().sums(), expected.sums());
    EXPECT_DOUBLE_EQ(markers.longitudeSum().sums().first,
                     std::sin(-179.9 * GeoWebMercator::kDegreesToRadians)
                         + std::sin(112.3 * GeoWebMercator::kDegreesToRadians)
                         + std::sin(-46.0 * GeoWebMercator::kDegreesToRadians));
    EXPECT_EQ(markers.firstFiniteLongitude(), -179.9);
}
