/*
 * Checks a selection that spans three layers: node markers, device links and pipes. Selected
 * markers are kept as an ordered list of uuids, while selected pipes are held by the pipe layer,
 * and the selection object works on both. A rectangle picks markers by position and then the pipes
 * between the picked nodes. Moving shifts the selected markers in their own layers, together with
 * the bends of the pipes named by the caller.
 */
#include "canvas_fixture.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_selection.h"

namespace {

class SelectionTest : public CanvasFixture {
protected:
    InfrastructureEntityReference addPipe(const MapEntityMarker& start, const MapEntityMarker& end,
                                          QList<CoordinateWGS84> vertices = {})
    {
        const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
        EXPECT_TRUE(pipes.addPipe(pipe, start.reference, end.reference, vertices));
        return pipe;
    }

    // Keeps the given order, since the selection is compared as an ordered list.
    QList<QUuid> uuids(std::initializer_list<MapEntityMarker> list)
    {
        QList<QUuid> result;
        for (const MapEntityMarker& marker : list)
            result.append(marker.reference.uuid);
        return result;
    }

    MapCanvasPipes pipes{&model, &canvas};
    MapCanvasDeviceLinks devices{&model, &canvas, &renderer};
    // Declared last because it takes the addresses of the device and pipe layers above, and so is
    // destroyed before them.
    MapCanvasSelection selection{&model, &canvas, &markers, &devices, &pipes};
};

TEST_F(SelectionTest, AddAndToggleKeepOneEntryInOrder)
{
    const MapEntityMarker a = addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker b = addNode(InfrastructureEntity::Tank, {320, 300});
    selection.addMarker(a);
    selection.addMarker(b);
    // Adding a marker again changes nothing, not even its place. Toggling it off and on does move
    // it, to the end of the list.
    selection.addMarker(a);
    EXPECT_EQ(selection.selectedMarkerUuids(), uuids({a, b}));
    selection.toggleMarker(a);
    EXPECT_FALSE(selection.isMarkerSelected(a.reference.uuid));
    selection.toggleMarker(a);
    EXPECT_EQ(selection.selectedMarkerUuids(), uuids({b, a}));
    // A default marker has no valid reference and is ignored, so the count stays at 2.
    selection.addMarker(MapEntityMarker{});
    EXPECT_EQ(selection.selectedMarkerCount(), 2);
}

TEST_F(SelectionTest, RectangleCountsPositionsNotIcons)
{
    // At the view centre, exactly (400, 300) on screen.
    const MapEntityMarker centre = markers.addMarker(reference(InfrastructureEntity::Junction),
                                                     {0.0, 0.0, std::nullopt},
                                                     QStringLiteral(":/icon/junction.png"), 20);
    // Inclusive integer corners: right 399 reaches 400.0.
    selection.selectInRectangle(QRect(QPoint(390, 290), QPoint(399, 310)), {}, true);
    EXPECT_TRUE(selection.isMarkerSelected(centre.reference.uuid));
    // Right 398 reaches 399.0 only, 1 px short of the marker. The last argument replaces the
    // earlier selection, so nothing stays selected.
    selection.selectInRectangle(QRect(QPoint(390, 290), QPoint(398, 310)), {}, true);
    EXPECT_FALSE(selection.hasSelection());
    // The icon rises right of the position into this rectangle.
    ASSERT_TRUE(markers.markerRect(centre).intersects(QRectF(405, 285, 10, 10)));
    selection.selectInRectangle(QRect(QPoint(405, 285), QPoint(415, 295)), {}, true);
    EXPECT_FALSE(selection.hasSelection());
}

TEST_F(SelectionTest, RectanglePicksPipesBetweenSelectedNodes)
{
    const MapEntityMarker a = addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker b = addNode(InfrastructureEntity::Junction, {350, 300});
    const MapEntityMarker outside = addNode(InfrastructureEntity::Junction, {500, 300});
    const InfrastructureEntityReference inner = addPipe(a, b);
    const InfrastructureEntityReference crossing = addPipe(b, outside);
    const InfrastructureEntityReference pump = reference(InfrastructureEntity::Pump);
    // The pump sits at (325, 310), inside the area used below, and has a marker in the device
    // layer rather than among the nodes.
    ASSERT_TRUE(devices.addDeviceLink(pump, {a.reference, b.reference, at({325, 310})},
                                      QStringLiteral(":/icon/pump.png"), 10));

    const QRect area(QPoint(280, 280), QPoint(360, 320));
    // Device markers are handed in by the caller, while the nodes come from the marker layer. In
    // the result the nodes stand before the devices.
    selection.selectInRectangle(area, devices.markers(), true);
    EXPECT_EQ(selection.selectedMarkerUuids(), (QList<QUuid>{a.reference.uuid, b.reference.uuid,
                                                             pump.uuid}));
    // The crossing pipe has one end at x = 500, outside the area, so it is not picked although
    // part of it runs through the rectangle.
    EXPECT_EQ(pipes.selectedPipeUuids(), QList<QUuid>{inner.uuid});

    pipes.selectPipe(crossing.uuid);
    // With false as the last argument the selection is extended. This corner holds no marker, so
    // both pipes stay selected; the same rectangle with true clears everything.
    selection.selectInRectangle(QRect(QPoint(0, 0), QPoint(5, 5)), devices.markers(), false);
    EXPECT_EQ(pipes.selectedPipeUuids(), (QList<QUuid>{inner.uuid, crossing.uuid}));
    selection.selectInRectangle(QRect(QPoint(0, 0), QPoint(5, 5)), devices.markers(), true);
    EXPECT_FALSE(selection.hasSelection());
}

TEST_F(SelectionTest, MoveTakesTheShortWayAcrossTheAntimeridian)
{
    const MapEntityMarker a = addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker b = addNode(InfrastructureEntity::Junction, {350, 300});
    const CoordinateWGS84 bend = at({320, 320});
    const InfrastructureEntityReference pipe = addPipe(a, b, {bend});
    const InfrastructureEntityReference valve = reference(InfrastructureEntity::Valve);
    const CoordinateWGS84 centre = at({325, 310});
    ASSERT_TRUE(devices.addDeviceLink(valve, {a.reference, b.reference, centre},
                                      QStringLiteral(":/icon/valve.png"), 10));
    selection.addMarker(a);
    selection.addMarker(*devices.markerByUuid(valve.uuid));
    // Selected, but present in no layer. The move has to pass over it and still shift the others.
    selection.addMarker(MapEntityMarker{reference(InfrastructureEntity::Junction), {}, {}});

    // Plain subtraction gives -179.9 - 179.9 = -359.8° of longitude; the move must take the equal
    // but short way of +0.2°. The latitude changes by 0.5°.
    selection.moveSelected({179.9, 10.0, std::nullopt}, {-179.9, 10.5, std::nullopt},
                           {pipe.uuid});
    const auto expectMoved = [](const CoordinateWGS84& before, const CoordinateWGS84& after) {
        EXPECT_NEAR(after.longitude, before.longitude + 0.2, 1e-9);
        EXPECT_NEAR(after.latitude, before.latitude + 0.5, 1e-12);
    };
    // One check for each layer: the node, the valve and the bend of the pipe must be shifted by
    // the same amount.
    expectMoved(a.coordinate, markers.markerByUuid(a.reference.uuid)->coordinate);
    expectMoved(centre, devices.markerByUuid(valve.uuid)->coordinate);
    expectMoved(bend, pipes.intermediateVertices(pipe.uuid).first());
    // This node is not selected and stays, even though the bends of its pipe were moved.
    EXPECT_EQ(markers.markerByUuid(b.reference.uuid)->coordinate, b.coordinate);
}

TEST_F(SelectionTest, SelectedMarkersSkipDeletedEntities)
{
    const MapEntityMarker a = addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker b = addNode(InfrastructureEntity::Junction, {350, 300});
    const InfrastructureEntityReference pump = reference(InfrastructureEntity::Pump);
    ASSERT_TRUE(devices.addDeviceLink(pump, {a.reference, b.reference, at({325, 310})},
                                      QStringLiteral(":/icon/pump.png"), 10));
    selection.addMarker(*devices.markerByUuid(pump.uuid));
    selection.addMarker(b);
    // Deletes the pump in its layer without telling the selection.
    devices.removeConnectedToUuid(pump.uuid);
    // Markers are looked up in their layers on request, so the deleted pump drops out here. The
    // count is that of the stored uuids and still includes it.
    EXPECT_EQ(selection.selectedMarkers(), QList<MapEntityMarker>{b});
    EXPECT_EQ(selection.selectedMarkerCount(), 2);

    const InfrastructureEntityReference pipe = addPipe(a, b);
    // Replacing works across both kinds: choosing a pipe drops the selected markers, and choosing
    // a marker drops the selected pipe.
    EXPECT_EQ(selection.replaceWithPipe(pipe.uuid), pipe);
    EXPECT_EQ(selection.selectedMarkerCount(), 0);
    selection.replaceWithMarker(a);
    EXPECT_FALSE(pipes.hasSelection());
    EXPECT_EQ(selection.selectedMarkerUuids(), uuids({a}));
}

} // namespace

namespace {

// A rectangle reads the markers near it only, yet takes what reading every
// marker takes, in list order, after moves and removals too.
TEST_F(SelectionTest, RectangleTakesWhatAFullScanTakes)
{
    QList<MapEntityMarker> grid;
    // 15 rows of 20 columns, 300 markers spaced 40 px apart. The index is row · 20 + column, so
    // grid.at(100) is at (10, 210).
    for (int y = 10; y < 600; y += 40) {
        for (int x = 10; x < 800; x += 40)
            grid.append(addNode(InfrastructureEntity::Junction, {x, y}));
    }
    // Removal, a new absolute coordinate and a shift by a difference are three separate ways to
    // change positions. A lookup by area that missed one of them would find markers at their old
    // place or not at all.
    markers.removeMarkers({grid.at(5).reference.uuid, grid.at(47).reference.uuid});
    ASSERT_TRUE(markers.setCoordinate(grid.at(3).reference.uuid, at({612, 444})));
    const CoordinateWGS84 from = grid.at(100).coordinate;
    const CoordinateWGS84 to = at({95, 505});
    ASSERT_TRUE(markers.moveByDelta(grid.at(100).reference.uuid, to.longitude - from.longitude,
                                    to.latitude - from.latitude));
    // The reference result, built without any lookup by area. Width and height reach 1 px past
    // right() and bottom(), the same edge rule that the selection follows.
    const auto fullScan = [&](const QRect& rect) {
        const QRectF area(rect.left(), rect.top(), rect.width(), rect.height());
        QList<QUuid> result;
        // Walks the markers in list order, so the comparison below checks the order as well as the
        // members.
        for (const MapEntityMarker& marker : markers.markers()) {
            if (area.contains(markers.markerAnchorPosition(marker)))
                result.append(marker.reference.uuid);
        }
        return result;
    };
    const QList<QRect> rectangles{
        QRect(QPoint(15, 15), QPoint(45, 45)),     // between markers: none
        QRect(QPoint(0, 0), QPoint(799, 599)),     // the whole view
        QRect(QPoint(-5000, -5000), QPoint(5000, 5000)),
        QRect(QPoint(600, 430), QPoint(620, 450)), // the marker set afresh
        QRect(QPoint(120, 0), QPoint(300, 60)),    // where two were removed
        QRect(QPoint(80, 480), QPoint(140, 520)),  // the moved marker and its neighbours
        QRect(QPoint(200, 200), QPoint(200, 200)), // one pixel
    };
    // Each rectangle replaces the previous selection, so no result carries over to the next.
    for (const QRect& rect : rectangles) {
        selection.selectInRectangle(rect, {}, true);
        EXPECT_EQ(selection.selectedMarkerUuids(), fullScan(rect)) << rect.x() << ", " << rect.y();
    }
    selection.selectInRectangle(QRect(QPoint(0, 0), QPoint(799, 599)), {}, true);
    // Both moved markers are still inside the view, so only the two removed ones are missing: 300
    // - 2 = 298. This also rules out that both scans agree on too little.
    EXPECT_EQ(selection.selectedMarkerCount(), grid.size() - 2);
}

} // namespace
