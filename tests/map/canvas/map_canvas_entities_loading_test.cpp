/*
 * Feeds networks and single changes into the hydraulic model and checks how the canvas follows.
 * Replacing the network reloads the marker, pipe and device link layers, and later node, link,
 * selection and locate requests adjust them one at a time. The tests also cover records that
 * cannot be loaded, the longitude around which the canvas wraps, and widths that depend on zoom.
 * Warnings and signals are watched from before the change under test, because a catcher or spy
 * misses whatever came earlier.
 */
#include "entities_fixture.h"

#include "warning_catcher.h"

#include <cmath>
#include <limits>

using zarvo::test::WarningCatcher;

namespace {

class EntitiesLoadingTest : public EntitiesFixture {};

// Both conditions must hold for the same line, so a warning about another entity does not count.
// The UUID is searched without braces, which matches whether or not the warning prints them.
bool containsLine(const QStringList& lines, const QString& start, const QUuid& uuid)
{
    for (const QString& line : lines) {
        if (line.startsWith(start) && line.contains(uuid.toString(QUuid::WithoutBraces)))
            return true;
    }
    return false;
}

TEST_F(EntitiesLoadingTest, LoadsEveryKindIntoItsLayer)
{
    MapCanvasMarkers& markers = *entities->markersLayer();
    EXPECT_EQ(markers.markers().size(), 8);
    EXPECT_EQ(pipes().items().size(), 3);
    EXPECT_EQ(pipes().intermediateVertices(p1), coordinates({{350, 250}, {450, 250}}));
    ASSERT_TRUE(entities->deviceLinksLayer()->geometryByUuid(pump));
    // The pump's place is its centre, kept in the device link layer separately from the nodes it
    // joins.
    EXPECT_EQ(entities->deviceLinksLayer()->geometryByUuid(pump)->center, at({480, 420}));
    // Demand points are markers too, but never link ends.
    EXPECT_EQ(markers.markerByUuid(dp1)->reference.entity, InfrastructureEntity::DemandPoint);
}

TEST_F(EntitiesLoadingTest, SkipsDuplicatesAndLinksWithoutNodeEnds)
{
    NetworkHydraulic n = network();
    // Reuses j1 at another place, so a check of the marker's position tells which of the two
    // records was kept.
    n.junctions.append(junction(j1, {600, 500}));
    // UUIDs must be unique across kinds: a demand point may not reuse the one of a junction
    // either.
    n.demandPoints.append(demandPoint(j2, {610, 510}));
    const QUuid toDemandPoint = QUuid::createUuid();
    // dp1 has a marker, but it is no node, so a pipe that ends there has to be skipped.
    n.pipes.append(pipeRecord(toDemandPoint, j1, dp1, {}));
    WarningCatcher warnings;
    QSignalSpy selected(entities, &MapCanvasEntities::signalEntityMarkerSelected);

    data.replaceNetworkHydraulic(n, {});

    EXPECT_TRUE(containsLine(warnings.lines,
                             "Cannot load hydraulic node with invalid or duplicate UUID:", j1));
    EXPECT_TRUE(
        containsLine(warnings.lines, "Cannot load demand point with invalid or duplicate UUID:", j2));
    EXPECT_TRUE(
        containsLine(warnings.lines, "Cannot load pipe with missing endpoint node:", toDemandPoint));
    // Exactly one warning per bad record, and none for the rest of the network.
    EXPECT_EQ(warnings.lines.size(), 3);
    // The first junction stays, and its pipe connects to it.
    EXPECT_EQ(markerAt(j1), at({300, 300}));
    EXPECT_EQ(entities->markerByUuid(j2)->reference.entity, InfrastructureEntity::Junction);
    EXPECT_EQ(pipes().geometryByUuid(p1)->startNode.uuid, j1);
    EXPECT_FALSE(pipes().geometryByUuid(toDemandPoint));
    // The reload reports an empty selection once, even though nothing had been selected before.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_FALSE(selected.at(0).at(0).toBool());
}

TEST_F(EntitiesLoadingTest, DeviceCentresAndWrapReferenceAcrossTheAntimeridian)
{
    NetworkHydraulic n;
    HydraulicNodeJunction east = junction(j1, {400, 300});
    // The junctions lie 2 degrees apart across the antimeridian. A plain mean of 179 and -179
    // would give 0, on the far side of the globe.
    east.coordinate = {179.0, 10.0, std::nullopt};
    HydraulicNodeJunction west = junction(j2, {400, 300});
    west.coordinate = {-179.0, 20.0, std::nullopt};
    n.junctions = {east, west};
    // This pump has no vertices, so its centre must be derived from its ends: latitude (10 + 20) /
    // 2 = 15, and longitude halfway along the short way round.
    HydraulicLinkPump bare;
    bare.uuid = pump;
    bare.node1Uuid = j1;
    bare.node2Uuid = j2;
    n.pumps = {bare};
    data.replaceNetworkHydraulic(n, {});

    const CoordinateWGS84 centre = entities->deviceLinksLayer()->geometryByUuid(pump)->center;
    EXPECT_DOUBLE_EQ(centre.longitude, -180.0);
    EXPECT_DOUBLE_EQ(centre.latitude, 15.0);
    EXPECT_DOUBLE_EQ(entities->wrapReference(), -180.0);

    // 0 and 180 cancel out: the first marker decides.
    n.junctions[0].coordinate = {0.0, 0.0, std::nullopt};
    n.junctions[1].coordinate = {180.0, 0.0, std::nullopt};
    data.replaceNetworkHydraulic(n, {});
    EXPECT_DOUBLE_EQ(entities->wrapReference(), 0.0);

    // Without markers there is no longitude to average, so the reference falls back to the centre
    // of the view, 12.5.
    model.setView(12.5, 0.0, kZoom, canvas.size());
    data.replaceNetworkHydraulic(NetworkHydraulic(), {});
    EXPECT_DOUBLE_EQ(entities->wrapReference(), 12.5);
}

TEST_F(EntitiesLoadingTest, ANodeWithoutAFiniteLongitudeLeavesTheOthersHittable)
{
    NetworkHydraulic n = network();
    // A single NaN would spoil a sum over all longitudes, and with it the reference that every hit
    // test depends on. j1 must therefore be left out of it while j2 and j3 can still be clicked.
    n.junctions[0].coordinate.longitude = std::numeric_limits<double>::quiet_NaN();
    data.replaceNetworkHydraulic(n, {});

    EXPECT_TRUE(std::isfinite(entities->wrapReference()));
    EXPECT_TRUE(entities->isMarkerAt(QPointF(500, 300)));
    EXPECT_TRUE(entities->selectMarkerAt(QPointF(400, 420)));
}

TEST_F(EntitiesLoadingTest, FollowsModelMovesButNotItsOwnWrites)
{
    QSignalSpy visual(entities, &MapCanvasEntities::signalVisualStateChanged);
    ASSERT_TRUE(data.setNodeCoordinate(j3, at({420, 440})));
    EXPECT_EQ(markerAt(j3), at({420, 440}));
    // One repaint request for a real move; the checks below must not raise this count.
    EXPECT_EQ(visual.count(), 1);

    // An attribute edit announces the node without moving it.
    ASSERT_TRUE(data.setJunctionElevationM(j3, 12.0));
    EXPECT_EQ(visual.count(), 1);

    // The layer's own write: the marker moved first, the echo is ignored.
    entities->markersLayer()->setCoordinate(j1, at({310, 310}));
    const CoordinateWGS84 shown = at({310, 310});
    // Writes the marker's place to the model. The model then announces the node, but the marker is
    // already there, so the visual count stays at one.
    ASSERT_TRUE(entities->synchronizeMarkerCoordinate(j1));
    EXPECT_EQ(data.junction(j1)->coordinate, shown);
    EXPECT_EQ(visual.count(), 1);

    // Pump centres and pipe bends follow the model as well.
    ASSERT_TRUE(data.setPumpCenterCoordinate(pump, at({470, 430})));
    EXPECT_EQ(entities->deviceLinksLayer()->geometryByUuid(pump)->center, at({470, 430}));
    ASSERT_TRUE(data.setPipeVertices(p2, coordinates({{460, 380}})));
    EXPECT_EQ(pipes().intermediateVertices(p2), coordinates({{460, 380}}));

    // p1 is a pipe and has no marker, so there is no place to write.
    EXPECT_FALSE(entities->synchronizeMarkerCoordinate(p1));
}

TEST_F(EntitiesLoadingTest, ExternalSelectionNeedsTheRightKind)
{
    QSignalSpy selected(entities, &MapCanvasEntities::signalEntityMarkerSelected);
    // j1 exists, but as a junction. Kind and UUID must both match, or the selection stays as it
    // is.
    entities->applyExternalSelection(InfrastructureEntity::Reservoir, j1);
    EXPECT_FALSE(selection().hasSelection());
    data.setSelectedUuid(InfrastructureEntity::Tank, tank);
    EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>{tank});
    // Selecting a pipe from outside replaces the selected tank rather than joining it.
    data.setSelectedUuid(InfrastructureEntity::Pipe, p2);
    EXPECT_EQ(pipes().selectedPipeUuids(), QList<QUuid>{p2});
    EXPECT_TRUE(selection().selectedMarkerUuids().isEmpty());
    // One report for the tank and one for the pipe; the refused request adds none.
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(EntitiesLoadingTest, LocatingRecentresOnTheEntity)
{
    data.requestEntityLocate(InfrastructureEntity::Pipe, p1);
    // Midway between the two ends, whatever the bends.
    EXPECT_NEAR(model.centerLon(), 0.0, 1e-12);
    // The target is the latitude at y = 300, where both ends lie, and not the one at y = 250,
    // where the bends are.
    EXPECT_NEAR(model.centerLat(), at({400, 300}).latitude, 1e-12);
    // Read before the request, which moves the view.
    const CoordinateWGS84 target = at({600, 200});
    data.requestEntityLocate(InfrastructureEntity::DemandPoint, dp3);
    EXPECT_NEAR(model.centerLon(), target.longitude, 1e-12);
    EXPECT_NEAR(model.centerLat(), target.latitude, 1e-12);
}

TEST_F(EntitiesLoadingTest, ZoomRescalesOnlyWhenTheWidthChanges)
{
    QSignalSpy visual(entities, &MapCanvasEntities::signalVisualStateChanged);
    entities->startEntityPositioning(InfrastructureEntity::Junction);
    // This first step settles the width for the new zoom. The second one, 0.01 further, ends on
    // the same whole-pixel width and must emit nothing.
    model.setView2dContinuousZoom(kZoom + 0.01, canvas.size());
    const int before = visual.count();
    model.setView2dContinuousZoom(kZoom + 0.02, canvas.size());
    EXPECT_EQ(visual.count(), before);
    model.setView2dContinuousZoom(18.0, canvas.size());
    EXPECT_EQ(visual.count(), before + 1);
    EXPECT_EQ(entities->markersLayer()->markerWidth(), entities->markersLayer()->entityWidth());
    EXPECT_EQ(entities->deviceLinksLayer()->markerWidth(), entities->markersLayer()->entityWidth());
    // A point entity floats at its creation size, not the zoom width.
    EXPECT_EQ(placement().floatingWidth(), 150);

    // The floating size scales with the icon setting: 150 at 100 percent becomes 300 at 200
    // percent.
    entities->setIconSizePercent(200);
    EXPECT_EQ(placement().floatingWidth(), 300);
}

} // namespace
