/*
 * Checks pixel rounding and the layer of device links, in which a pump or valve sits at a centre
 * joined by two legs to its end nodes. The nodes live in the fixture's markers and the links in
 * devices, so anchor and linkAt are handed the markers as well. A link is made either at once by
 * addDeviceLink or in two steps by anchor, which returns 0 for a refusal, 1 when it takes the
 * start node and 2 when it adds the link.
 */
#include "canvas_fixture.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_geometry.h"

#include <QSignalSpy>

#include <limits>

namespace {

const QString kPumpIcon = QStringLiteral(":/icon/pump.png");

class DeviceLinksTest : public CanvasFixture {
protected:
    // A pump between new junctions at the two pixels, centre at `centre`.
    InfrastructureEntityReference addPump(QPoint from, QPoint to, QPoint centre, int width = 10)
    {
        const InfrastructureEntityReference pump = reference(InfrastructureEntity::Pump);
        const DeviceLinkGeometry geometry{addNode(InfrastructureEntity::Junction, from).reference,
                                          addNode(InfrastructureEntity::Junction, to).reference,
                                          at(centre)};
        EXPECT_TRUE(devices.addDeviceLink(pump, geometry, kPumpIcon, width));
        return pump;
    }

    MapCanvasDeviceLinks devices{&model, &canvas, &renderer};
};

// A plain TEST, as rounding needs neither view nor widgets. Halves go away from zero on both
// sides: 0.5 gives 1, and -2.5 gives -3 rather than -2.
TEST(MapCanvasGeometry, PixelsRoundHalfAwayFromZeroWithinInt)
{
    using MapCanvasGeometry::roundToPixel;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(roundToPixel({0.5, -0.5}), QPoint(1, -1));
    EXPECT_EQ(roundToPixel({1.49, -2.5}), QPoint(1, -3));
    // Values beyond int saturate at its limits; converting such a double directly to int is
    // undefined in C++.
    EXPECT_EQ(roundToPixel({1e12, -1e12}),
              QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    // A NaN turns into 0 on its own axis and leaves the other one alone.
    EXPECT_EQ(roundToPixel({nan, 3.0}), QPoint(0, 3));
}

TEST_F(DeviceLinksTest, AnchorTakesStartThenAddsTheDevice)
{
    const MapEntityMarker demand = addNode(InfrastructureEntity::DemandPoint, {200, 300});
    const MapEntityMarker first = addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker second = addNode(InfrastructureEntity::Reservoir, {402, 312});
    const InfrastructureEntityReference pump = reference(InfrastructureEntity::Pump);
    // Every call offers the same pump, so the results differ only by the node and by the start
    // node remembered from earlier calls.
    const auto anchor = [&](const QUuid& node) {
        return devices.anchor(pump, node, markers, kPumpIcon, 10);
    };

    EXPECT_EQ(anchor(demand.reference.uuid), 0);
    EXPECT_EQ(anchor(QUuid()), 0);
    EXPECT_FALSE(devices.hasStartNode());
    EXPECT_EQ(anchor(first.reference.uuid), 1);
    // Repeating the start node is refused but does not cancel the link begun, as the next check
    // shows.
    EXPECT_EQ(anchor(first.reference.uuid), 0);
    EXPECT_EQ(devices.startNodeUuid(), first.reference.uuid);
    EXPECT_EQ(anchor(second.reference.uuid), 2);
    // Completing a link clears the start node, so the next anchor begins a new one.
    EXPECT_FALSE(devices.hasStartNode());

    // The centre is the pixel midway between the nodes on screen.
    EXPECT_EQ(*devices.geometryByUuid(pump.uuid),
              (DeviceLinkGeometry{first.reference, second.reference, at({351, 306})}));
    // A device centre is no node to anchor at.
    EXPECT_EQ(anchor(first.reference.uuid), 1);
    EXPECT_EQ(anchor(pump.uuid), 0);
}

TEST_F(DeviceLinksTest, RefusalsAndRemoval)
{
    const InfrastructureEntityReference start = addNode(InfrastructureEntity::Junction, {300, 300}).reference;
    const InfrastructureEntityReference end = addNode(InfrastructureEntity::Tank, {500, 300}).reference;
    QSignalSpy updates(&devices, &MapCanvasDeviceLinks::signalCanvasUpdateRequested);
    // Three refusals: a pipe is not a device, a link may not start and end at the same node, and a
    // demand point cannot be an end.
    EXPECT_FALSE(devices.addDeviceLink(reference(InfrastructureEntity::Pipe),
                                       {start, end, at({400, 300})}, kPumpIcon, 10));
    EXPECT_FALSE(devices.addDeviceLink(reference(InfrastructureEntity::Valve),
                                       {start, start, at({400, 300})}, kPumpIcon, 10));
    EXPECT_FALSE(devices.addDeviceLink(reference(InfrastructureEntity::Valve),
                                       {start, reference(InfrastructureEntity::DemandPoint),
                                        at({400, 300})},
                                       kPumpIcon, 10));
    // A refused link changes nothing, so no repaint is requested either.
    EXPECT_EQ(updates.count(), 0);

    const InfrastructureEntityReference valve = reference(InfrastructureEntity::Valve);
    ASSERT_TRUE(devices.addDeviceLink(valve, {start, end, at({400, 300})}, kPumpIcon, 10));
    ASSERT_EQ(devices.anchor(reference(InfrastructureEntity::Pump), end.uuid, markers, kPumpIcon,
                             10),
              1);
    // The tank is both an end of the valve and the start node of the unfinished pump; removing it
    // must drop both.
    devices.removeConnectedToUuid(end.uuid);
    EXPECT_FALSE(devices.hasStartNode());
    EXPECT_TRUE(devices.markers().isEmpty());

    ASSERT_TRUE(devices.addDeviceLink(valve, {start, end, at({400, 300})}, kPumpIcon, 10));
    // The device's own uuid removes it too. That it could be added again just above shows that the
    // first removal left nothing behind under this uuid.
    devices.removeConnectedToUuid(valve.uuid);
    EXPECT_FALSE(devices.markerByUuid(valve.uuid));
}

TEST_F(DeviceLinksTest, LegHitRadiusAndTies)
{
    const InfrastructureEntityReference first = addPump({300, 300}, {500, 300}, {400, 300});
    // The legs run along y = 300, from x = 300 to 400 and on to 500. The hit radius of 7 px is
    // inclusive: 307 and 293 still hit, 307.01 misses.
    EXPECT_EQ(devices.linkAt({350, 307}, markers), first);
    EXPECT_EQ(devices.linkAt({450, 293}, markers), first);
    EXPECT_FALSE(devices.linkAt({350, 307.01}, markers));

    const DeviceLinkGeometry geometry = *devices.geometryByUuid(first.uuid);
    const InfrastructureEntityReference twin = reference(InfrastructureEntity::Valve);
    ASSERT_TRUE(devices.addDeviceLink(twin, geometry, kPumpIcon, 10));
    // Both links are 3 px away, and the one added later wins the tie.
    EXPECT_EQ(devices.linkAt({350, 303}, markers), twin);
}

TEST_F(DeviceLinksTest, CentreIconsTakeTheLastWidth)
{
    const InfrastructureEntityReference first = addPump({300, 300}, {500, 300}, {400, 300}, 10);
    // The width of 24 given here applies to the first pump as well, although it was added with 10.
    const InfrastructureEntityReference second = addPump({300, 340}, {500, 340}, {405, 302}, 24);
    for (const MapEntityMarker& marker : devices.markers())
        EXPECT_EQ(devices.markerRect(marker).width(), 24.0);
    // The pump icon at width 24 is 24 x 20, centred on its position.
    EXPECT_EQ(devices.markerAt({390, 300}), first);
    // The first icon covers x from 388 to 412 and the second, centred on (405, 302), from 393 to
    // 417. So 390 lies on the first alone, while 400 lies on both and goes to the later one, even
    // though the first is centred exactly there.
    EXPECT_EQ(devices.markerAt({400, 300}), second);
    EXPECT_FALSE(devices.markerAt({370, 300}));

    // Without a renderer the link is still stored, but its icon has no size: the rectangle is
    // empty and no point hits it.
    MapCanvasDeviceLinks withoutRenderer(&model, &canvas, nullptr);
    ASSERT_TRUE(withoutRenderer.addDeviceLink(first, *devices.geometryByUuid(first.uuid),
                                              kPumpIcon, 24));
    EXPECT_FALSE(withoutRenderer.markerAt({400, 300}));
    EXPECT_EQ(withoutRenderer.markerRect(*withoutRenderer.markerByUuid(first.uuid)), QRectF());
}

TEST_F(DeviceLinksTest, CentreMoves)
{
    const InfrastructureEntityReference pump = addPump({300, 300}, {500, 300}, {400, 300});
    // The centre lands on a whole pixel, rounded as above: (420.5, 310.2) becomes (421, 310).
    ASSERT_TRUE(devices.updateMove(pump.uuid, {420.5, 310.2}));
    EXPECT_EQ(devices.markerByUuid(pump.uuid)->coordinate, at({421, 310}));
    // The delta is in degrees, longitude first. 360.5 wraps round to a shift of 0.5, compared with
    // a tolerance for rounding error, while the latitude is clamped to the Web Mercator limit and
    // so compares exactly.
    ASSERT_TRUE(devices.moveCenterByDelta(pump.uuid, 360.5, 90.0));
    const CoordinateWGS84 moved = devices.markerByUuid(pump.uuid)->coordinate;
    EXPECT_NEAR(moved.longitude, at({421, 310}).longitude + 0.5, 1e-12);
    EXPECT_EQ(moved.latitude, 85.05112878);
    EXPECT_FALSE(devices.updateMove(QUuid::createUuid(), {400, 300}));
}

} // namespace
