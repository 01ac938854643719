/*
 * Holds the segment hit test of MapCanvasPipes to the answers of a plain scan, so that its index
 * can change the speed but not the result. The fixture fills the model with random junctions and
 * pipes for one view, then probes a grid of points and the segment midpoints through both paths.
 * The test repeats this for several views and again after each of a series of edits, which build
 * on one another. Pipes take their end positions from the markers, so moving, adding or removing a
 * marker has to reach the index just as an edit of a pipe does.
 */
#include "canvas_fixture.h"

#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_pipes.h"

#include <QRandomGenerator>

#include <functional>
#include <utility>

namespace {

// The segment hit test answered by looking at every segment of every pipe:
// the nearest within 7 px, the later pipe winning a tie.
MapCanvasPipes::PipeSegmentHit scannedHit(const MapCanvasPipes& pipes,
                                          const MapCanvasMarkers& markers, QPointF point)
{
    MapCanvasPipes::PipeSegmentHit hit;
    // Distances stay squared, so the 7 px limit is 7 x 7 = 49 and no root is needed.
    double best = 49.0;
    for (const MapCanvasPipes::PipeCanvasItem& item : pipes.items()) {
        const QList<CoordinateWGS84> points = pipes.pipeCoordinates(item, markers);
        // A list of fewer than two points has no segment and leaves the hit as it was.
        for (int k = 0; k + 1 < points.size(); ++k) {
            const QPointF nearest = MapCanvasGeometry::closestOnSegment(
                                        pipes.screenFromWgs84(points[k]),
                                        pipes.screenFromWgs84(points[k + 1]), point)
                                        .point;
            const double d = MapCanvasGeometry::squaredDistance(nearest, point);
            // The equal sign lets a point exactly 7 px away count. It also settles ties within a
            // pipe: where two segments are equally near, as at the bend they share, the higher
            // index wins.
            if (d <= best) {
                hit = {item.pipe.uuid, k, nearest};
                best = d;
            }
        }
    }
    return hit;
}

// Junctions scattered over the view and pipes between random pairs of them
// with up to two bends, some pipes repeated exactly and some ending at a
// node without a marker.
class PipeBoundsIndexTest : public CanvasFixture {
protected:
    void generate(int nodes, int pipeCount)
    {
        // The generator is local with a fixed seed, so every view draws the same sequence and a
        // failure can be repeated.
        QRandomGenerator random(7);
        const auto pixel = [&random] {
            // The upper bounds are exclusive: x runs from -200 to 999 and y from -150 to 749. That
            // is wider than the probe grid, so some pipes cross its border or lie outside.
            return QPoint(random.bounded(-200, 1000), random.bounded(-150, 750));
        };
        for (int i = 0; i < nodes; ++i)
            nodeRefs.append(addNode(InfrastructureEntity::Junction, pixel()).reference);
        for (int i = 0; i < pipeCount; ++i) {
            const InfrastructureEntityReference start = nodeRefs.at(random.bounded(nodes));
            InfrastructureEntityReference end = nodeRefs.at(random.bounded(nodes));
            // With 160 pipes this affects i = 0, 50, 100 and 150. The end has been drawn from the
            // generator already, so the replacement does not shift the later draws.
            if (i % 50 == 0)
                end = reference(InfrastructureEntity::Junction);
            if (end.uuid == start.uuid)
                continue;
            QList<CoordinateWGS84> bends;
            // Draws 0, 1 or 2 bends.
            for (int b = random.bounded(3); b > 0; --b)
                bends.append(at(pixel()));
            const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
            pipes.addPipe(pipe, start, end, bends);
            // The twin has its own uuid but the same geometry, so both are always equally far from
            // a probe and the tie rule alone decides which one must be reported.
            if (i % 40 == 0)
                pipes.addPipe(reference(InfrastructureEntity::Pipe), start, end, bends);
        }
    }

    // Every segment midpoint and a grid over the view answer as the scan;
    // returns how many of them hit a pipe.
    int expectScanAnswers(const char* stage)
    {
        QList<QPointF> probes;
        // 18 columns by 14 rows give 252 probes, some of them outside the range 0 to 800 by 0 to
        // 600.
        for (int x = -20; x <= 820; x += 47) {
            for (int y = -20; y <= 620; y += 47)
                probes.append(QPointF(x + 0.5, y + 0.25));
        }
        // Midpoints are taken on the screen, where the hit test measures, so the scan finds a pipe
        // at distance of about zero. They are worked out anew for each stage and so follow the
        // edits.
        for (const MapCanvasPipes::PipeCanvasItem& item : pipes.items()) {
            const QList<CoordinateWGS84> points = pipes.pipeCoordinates(item, markers);
            for (int k = 0; k + 1 < points.size(); ++k)
                probes.append((pipes.screenFromWgs84(points[k])
                               + pipes.screenFromWgs84(points[k + 1])) / 2.0);
        }
        int hits = 0;
        for (QPointF probe : probes) {
            const MapCanvasPipes::PipeSegmentHit expected = scannedHit(pipes, markers, probe);
            const MapCanvasPipes::PipeSegmentHit actual = pipes.pipeSegmentAt(probe, markers);
            // A miss leaves the default hit on both sides, so these comparisons also catch a pipe
            // reported where the scan finds none.
            EXPECT_EQ(actual.pipeUuid, expected.pipeUuid)
                << stage << " at " << probe.x() << ", " << probe.y();
            EXPECT_EQ(actual.segmentIndex, expected.segmentIndex) << stage;
            EXPECT_EQ(actual.point, expected.point) << stage;
            hits += expected.isValid() ? 1 : 0;
        }
        return hits;
    }

    // The index counts in the present list, so the same number can name another pipe after a
    // removal or a split; take the uuid first where a pipe must be followed.
    QUuid pipeAt(int index) const { return pipes.items().at(index).pipe.uuid; }

    MapCanvasPipes pipes{&model, &canvas};
    QList<InfrastructureEntityReference> nodeRefs;
};

TEST_F(PipeBoundsIndexTest, HitsAsTheScanAcrossViewsAndEdits)
{
    const struct {
        const char* name;
        double lon, lat, zoom;
    } views[] = {
        {"near the origin", 0.0, 0.0, kZoom},
        {"across the antimeridian", 179.9995, 40.0, kZoom},
        {"zoomed out", 0.0, 0.0, 3.0},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        pipes.clear();
        markers.clear();
        nodeRefs.clear();
        // The view has to be set before generate(), which gives its nodes and bends as pixels of
        // that view.
        setView(view.lon, view.lat, view.zoom);
        pipes.setWrapReferenceLongitude(view.lon);
        markers.setWrapReferenceLongitude(view.lon);
        generate(80, 160);
        // Guards against a scene in which both paths agree merely because nearly all probes miss.
        EXPECT_GT(expectScanAnswers("generated"), 250);

        // Each edit must reach the index before the next hit test. Moves go
        // far, so that the moved pipes leave the cells they were filed under.
        const QUuid bent = pipeAt(5);
        // Start nodes come from nodeRefs, never from the replacement without a marker, so
        // findMarker() has something to return for this one.
        const QUuid moved = pipes.items().at(3).geometry.startNode.uuid;
        // The lambdas capture by reference and look up pipes and positions only when run, so they
        // see the results of the edits before them. Their order matters.
        const std::pair<const char*, std::function<void()>> edits[] = {
            {"marker moved by a delta",
             [&] {
                 const CoordinateWGS84 from = markers.findMarker(moved)->coordinate;
                 const CoordinateWGS84 to = at({790, 590});
                 markers.moveByDelta(moved, to.longitude - from.longitude,
                                     to.latitude - from.latitude);
             }},
            {"marker placed",
             [&] { markers.setCoordinate(pipes.items().at(4).geometry.endNode.uuid, at({5, 5})); }},
            {"bends replaced",
             [&] { pipes.setIntermediateVertices(bent, {at({10, 590}), at({790, 10})}); }},
            {"bend added", [&] { pipes.addPipeVertex(pipeAt(6), 0, at({795, 300})); }},
            {"bends moved",
             [&] { pipes.moveIntermediateVertices({pipeAt(7), pipeAt(8)}, 0.003, 0.002); }},
            {"pipe removed", [&] { pipes.removePipe(pipeAt(0)); }},
            {"marker removed", [&] { markers.removeMarker(nodeRefs.at(9).uuid); }},
            {"marker added", [&] { addNode(InfrastructureEntity::Junction, {300, 200}); }},
            {"pipe split",
             [&] {
                 // The earlier replacement gave this pipe two bends, so vertex 0 exists whatever
                 // was generated. A failed ASSERT leaves only the lambda; the comparison after it
                 // still runs.
                 ASSERT_TRUE(pipes.splitPipeAtVertex(
                     bent, 0, addNode(InfrastructureEntity::Junction, {1, 1}).reference,
                     reference(InfrastructureEntity::Pipe)));
             }},
            {"bend dragged",
             [&] {
                 // Takes the pipe listed right after the split one, which must have a bend at
                 // index 0 for the move to start.
                 ASSERT_TRUE(pipes.startPipeVertexMove(pipeAt(pipes.pipeIndexByUuid(bent) + 1), 0));
                 pipes.finishPipeVertexMove({650.0, 120.0});
             }},
        };
        for (const auto& [name, edit] : edits) {
            edit();
            // Probing here also means that the next edit meets an index that has just answered
            // queries. The hit count is ignored, as edits may change it.
            expectScanAnswers(name);
        }
    }
}

} // namespace
