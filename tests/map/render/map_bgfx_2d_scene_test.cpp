/*
 * Checks how the symbology settings become pixel sizes and how a retained network becomes a
 * prepared 2D scene. The size tests run a table of settings through MapBgfx2dSymbology::sizes. The
 * scene tests fill a retained network with small helper records, call prepare() and inspect the
 * points, polylines and segments it yields, along with the revision and ids that tell a rebuild
 * from a call that changed nothing. Filtering works on a scene that is already prepared.
 */
#include "map/globe/map_network_render_symbology.h"
#include "map/globe/map_retained_network_scene.h"
#include "map/render/map_bgfx_2d_scene.h"
#include "map/render/map_bgfx_2d_symbology.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zarvo::test::kNaN;

// Takes longitude first and checks nothing, so tests can pass NaN or latitudes beyond the poles on
// purpose.
CoordinateWGS84 at(double longitude, double latitude)
{
    CoordinateWGS84 c;
    c.longitude = longitude;
    c.latitude = latitude;
    return c;
}

NetworkRenderNode node(int index, InfrastructureEntity kind, double longitude, double latitude)
{
    NetworkRenderNode n;
    n.renderIndex = index;
    n.entityType = kind;
    n.coordinate = at(longitude, latitude);
    return n;
}

// The two node indices tie the link's first and last vertex to nodes, which matters once
// decluttering moves a node. Tests that pass 0 for both have no node with index 0, so their ends
// stay where the vertices put them.
NetworkRenderLink link(int index, int node1, int node2, QList<CoordinateWGS84> vertices)
{
    NetworkRenderLink l;
    l.renderIndex = index;
    l.entityType = InfrastructureEntity::Pipe;
    l.node1RenderIndex = node1;
    l.node2RenderIndex = node2;
    l.vertices = std::move(vertices);
    return l;
}

// The snapshot flag is what lets prepare() accept the scene: a default-constructed one is refused.
// The revision stands for the state of the geometry, so preparing the same revision twice does not
// rebuild.
MapRetainedNetworkScene retained(quint64 revision = 7)
{
    MapRetainedNetworkScene scene;
    scene.geometryRevision = revision;
    scene.hasSnapshot = true;
    return scene;
}

// ---- sizes

struct SizeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*setUp)(MapNetworkRenderSymbology&);
    double latitude;
    double zoom;
    // A pointer to the one size a case checks, which lets a single loop read a different field per
    // case.
    double MapBgfx2dSymbology::Sizes::*field;
    double expected;
};

TEST(MapBgfx2dSymbologyTest, SizesFollowUnitsAndLowerBounds)
{
    using S = MapBgfx2dSymbology::Sizes;
    // At the equator and zoom 15 a pixel covers 40075016.69 / (256 * 2^15) = 4.777314 m. A node of
    // 10 m is thus 2.093 px wide, with a radius of 1.04661. A node of 1 m would have a radius of
    // about 0.1 and is raised to 1, as a link of 0.5 px is raised to a width of 1.
    const SizeCase cases[] = {
        {"link 0.5 px -> 1",
         [](MapNetworkRenderSymbology& s) {
             s.linkThicknessUnit = NetworkSymbologySizeUnit::Metres;
             s.linkThicknessM = 0.5 * 4.777314;
         },
         0, 15, &S::linkWidth, 1.0},
        {"link 3 px", [](MapNetworkRenderSymbology& s) { s.linkThicknessPx = 3; }, 0, 15, &S::linkWidth, 3.0},
        {"node 4 px -> radius 2", [](MapNetworkRenderSymbology& s) { s.nodeSizePx = 4; }, 0, 15, &S::nodeRadius, 2.0},
        {"node 10 m at zoom 15 -> 10 / 4.777314 / 2",
         [](MapNetworkRenderSymbology& s) {
             s.nodeSizeUnit = NetworkSymbologySizeUnit::Metres;
             s.nodeSizeM = 10;
         },
         0, 15, &S::nodeRadius, 1.04661},
        {"node 1 m, under two pixels -> 1",
         [](MapNetworkRenderSymbology& s) {
             s.nodeSizeUnit = NetworkSymbologySizeUnit::Metres;
             s.nodeSizeM = 1;
         },
         0, 15, &S::nodeRadius, 1.0},
        {"flow 10 size", [](MapNetworkRenderSymbology& s) { s.flowDirectionSizePx = 10; }, 0, 15, &S::flowArrowSize, 10},
        {"flow 10 stroke", [](MapNetworkRenderSymbology& s) { s.flowDirectionSizePx = 10; }, 0, 15,
         &S::flowArrowHalfStroke, 1.0},
        {"flow 6 stroke", [](MapNetworkRenderSymbology& s) { s.flowDirectionSizePx = 6; }, 0, 15,
         &S::flowArrowHalfStroke, 0.6},
        {"flow 0 size", [](MapNetworkRenderSymbology& s) { s.flowDirectionSizePx = 0; }, 0, 15, &S::flowArrowSize, 0},
        {"flow 0 stroke", [](MapNetworkRenderSymbology& s) { s.flowDirectionSizePx = 0; }, 0, 15,
         &S::flowArrowHalfStroke, 0.5},
        {"heat map on, no values -> radius 0",
         [](MapNetworkRenderSymbology& s) {
             s.heatmapVisual = VisualHeatmap::Elevation;
             s.heatmapOpacityPercent = 60;
         },
         0, 15, &S::heatmapRadius, 0},
        {"heat map on, no values -> intensity still set",
         [](MapNetworkRenderSymbology& s) {
             s.heatmapVisual = VisualHeatmap::Elevation;
             s.heatmapOpacityPercent = 60;
         },
         0, 15, &S::heatmapIntensity, 0.6},
        {"heat map 400 m at latitude 60, zoom 10: 400 / 76.437",
         [](MapNetworkRenderSymbology& s) {
             // A heat map needs at least one value for a radius above 0, hence the inserted entry.
             // At latitude 60 the cosine halves the metres per pixel, from 152.874 to 76.437 at
             // zoom 10, so 400 m becomes about 5.23 px.
             s.heatmapVisual = VisualHeatmap::Elevation;
             s.heatmapValues.insert(1, 0.5);
             s.heatmapRadiusUnit = HeatmapRadiusUnit::Metres;
             s.heatmapRadiusM = 400;
         },
         60, 10, &S::heatmapRadius, 400.0 / (0.5 * 40075016.68557849 / (256.0 * 1024.0))},
        {"solid 100 % -> core 0.9", [](MapNetworkRenderSymbology& s) { s.heatmapSolidCenterPercent = 100; }, 0, 15,
         &S::heatmapCore, 0.9},
        {"opacity 150 % -> intensity 1", [](MapNetworkRenderSymbology& s) { s.heatmapOpacityPercent = 150; }, 0, 15,
         &S::heatmapIntensity, 1.0},
    };
    for (const SizeCase& c : cases) {
        // A new symbology per case keeps one case's settings out of the next, and whatever setUp
        // does not touch stays at its default.
        MapNetworkRenderSymbology symbology;
        c.setUp(symbology);
        const S sizes = MapBgfx2dSymbology::sizes(symbology, c.latitude, c.zoom);
        EXPECT_NEAR(sizes.*c.field, c.expected, 1e-5) << c.name;
        // The attachment width is the same in all cases, whatever the units, latitude or zoom.
        EXPECT_EQ(sizes.attachmentWidth, 1.5) << c.name;
    }
    EXPECT_NEAR(MapBgfx2dSymbology::metresPerPixel(0, 15), 4.777314, 1e-6);
}

// ---- scene

TEST(MapBgfx2dSceneTest, AntimeridianLinkStaysContinuousAttachmentsDoNot)
{
    MapRetainedNetworkScene source = retained();
    // Longitude 179.9 maps to x = 0.999722 and -179.9 to 0.000278. The link's second point is
    // moved on to 1.000278, so it spans 0.000556 and does not run back across the whole world. The
    // attachment below keeps both ends between 0 and 1, so whoever draws segments has to deal with
    // the jump.
    source.renderLinks = {link(1, 0, 0, {at(179.9, 0), at(-179.9, 0)})};
    NetworkRenderDemandPointAttachment attachment;
    attachment.demandPointRenderIndex = 3;
    attachment.demandPointCoordinate = at(179.9, 0);
    attachment.attachmentCoordinate = at(-179.9, 0);
    source.demandPointAttachments = {attachment};

    MapBgfx2dScene scene;
    ASSERT_TRUE(scene.prepare(source));
    ASSERT_EQ(scene.polylines.size(), 1);
    ASSERT_EQ(scene.polylines[0].points.size(), 2);
    EXPECT_NEAR(scene.polylines[0].points[1].x, 1.0 + 0.1 / 360.0, 1e-9);
    EXPECT_NEAR(scene.polylines[0].points[1].x, 1.000278, 1e-6);
    ASSERT_EQ(scene.segments.size(), 1);
    EXPECT_NEAR(scene.segments[0].ax, 1.0 - 0.1 / 360.0, 1e-9);
    EXPECT_NEAR(scene.segments[0].bx, 0.1 / 360.0, 1e-9);
    EXPECT_EQ(scene.segments[0].index, 3u);
}

TEST(MapBgfx2dSceneTest, InvalidVerticesSplitRunsAndShortRunsAreDropped)
{
    MapRetainedNetworkScene source = retained();
    // An invalid vertex ends the current run, and a run needs two vertices to become a polyline.
    // Link 1 loses its lone first vertex and keeps the pair after the NaN, link 2 is left with two
    // single vertices and vanishes, and link 3 splits into two polylines. Latitudes such as 95 and
    // -91 count as invalid here, although worldFromWgs84 by itself would clamp them.
    source.renderLinks = {link(1, 0, 0, {at(1, 1), at(kNaN, 1), at(2, 2), at(3, 3)}),
                          link(2, 0, 0, {at(1, 1), at(1, 95), at(2, 2)}),
                          link(3, 0, 0, {at(1, 1), at(2, 2), at(1, -91), at(3, 3), at(4, 4)})};
    source.renderNodes = {node(1, InfrastructureEntity::Junction, kNaN, 0),
                          node(2, InfrastructureEntity::Junction, 5, 91),
                          node(3, InfrastructureEntity::Tank, 5, 5)};
    MapBgfx2dScene scene;
    ASSERT_TRUE(scene.prepare(source));
    ASSERT_EQ(scene.polylines.size(), 3);
    EXPECT_EQ(scene.polylines[0].index, 1u);
    ASSERT_EQ(scene.polylines[0].points.size(), 2);
    EXPECT_NEAR(scene.polylines[0].points[0].x, MapBgfx2d::worldFromWgs84(2, 2).x, 1e-12);
    // Two polylines share index 3, so a polyline's position in the list does not identify its
    // link, and an index may occur more than once.
    EXPECT_EQ(scene.polylines[1].index, 3u);
    EXPECT_EQ(scene.polylines[2].index, 3u);
    ASSERT_EQ(scene.points.size(), 1);
    EXPECT_EQ(scene.points[0].index, 3u);
    EXPECT_EQ(scene.points[0].kind, InfrastructureEntity::Tank);
}

TEST(MapBgfx2dSceneTest, PrepareRebuildsOnlyForNewGeometryOrDeclutterChange)
{
    MapBgfx2dScene scene;
    // The return value tells whether the scene was rebuilt. Without a snapshot it is false and the
    // scene stays unprepared.
    EXPECT_FALSE(scene.prepare(MapRetainedNetworkScene()));
    EXPECT_FALSE(scene.prepared);

    MapRetainedNetworkScene source = retained(7);
    source.renderNodes = {node(1, InfrastructureEntity::Junction, 10, 10)};
    ASSERT_TRUE(scene.prepare(source));
    const quint64 id = scene.preparationId;
    // The revision is still 7, so the second call keeps the content, the id and the count.
    // Anything that caches by preparationId can go on using what it has.
    EXPECT_FALSE(scene.prepare(source));
    EXPECT_EQ(scene.preparationId, id);
    EXPECT_EQ(scene.prepareCount, 1u);

    scene.nodeDeclutteringEnabled = false;
    // The geometry revision has not changed, so the test clears the prepared flag along with the
    // new setting to get a rebuild. The id then grows although the source is the same.
    scene.prepared = false;
    EXPECT_TRUE(scene.prepare(source));
    EXPECT_GT(scene.preparationId, id);
    EXPECT_EQ(scene.prepareCount, 2u);

    // No snapshot keeps the content.
    EXPECT_FALSE(scene.prepare(MapRetainedNetworkScene()));
    EXPECT_TRUE(scene.prepared);
    EXPECT_EQ(scene.points.size(), 1);
}

TEST(MapBgfx2dSceneTest, CoincidentJunctionsPartSymmetricallyAndCarryLinkEnds)
{
    MapRetainedNetworkScene source = retained();
    // A network over a kilometre across, where the separation is 1 m.
    source.renderNodes = {node(1, InfrastructureEntity::Junction, 10, 50),
                          node(2, InfrastructureEntity::Junction, 10, 50),
                          node(3, InfrastructureEntity::Junction, 10.02, 50)};
    // Link 1 starts at node 1 and link 2 ends at node 2, the two coincident junctions, so the test
    // covers both a first and a last vertex that must follow a moved node. The middle vertex of
    // link 1 belongs to no node.
    source.renderLinks = {link(1, 1, 3, {at(10, 50), at(10.005, 50.001), at(10.02, 50)}),
                          link(2, 3, 2, {at(10.02, 50), at(10, 50)})};
    const MapBgfx2d::WorldPoint home = MapBgfx2d::worldFromWgs84(10, 50);
    const MapBgfx2d::WorldPoint interior = MapBgfx2d::worldFromWgs84(10.005, 50.001);
    const double metre = MapBgfx2dSymbology::worldUnitsPerMetre(50);

    MapBgfx2dScene on;
    ASSERT_TRUE(on.prepare(source));
    ASSERT_EQ(on.points.size(), 3);
    const MapBgfx2dPoint& a = on.points[0];
    const MapBgfx2dPoint& b = on.points[1];
    // The two positions must sum to twice the original one, so both junctions move half a metre in
    // opposite directions and their centre stays put. The tolerance of 1e-15 is far below a metre,
    // which is about 3.9e-8 world units here.
    EXPECT_NEAR(a.x + b.x, 2 * home.x, 1e-15);
    EXPECT_NEAR(a.y + b.y, 2 * home.y, 1e-15);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), metre, metre * 1e-6);
    // The lone node stays.
    EXPECT_EQ(on.points[2].x, MapBgfx2d::worldFromWgs84(10.02, 50).x);
    ASSERT_EQ(on.polylines.size(), 2);
    // These comparisons are exact on purpose: a link end has to take the very coordinates of its
    // moved node, or the line would not meet the marker. Interior vertices keep the plain
    // conversion result.
    EXPECT_EQ(on.polylines[0].points[0].x, a.x);
    EXPECT_EQ(on.polylines[0].points[0].y, a.y);
    EXPECT_EQ(on.polylines[0].points[1].x, interior.x);
    EXPECT_EQ(on.polylines[0].points[1].y, interior.y);
    EXPECT_EQ(on.polylines[1].points[1].x, b.x);
    EXPECT_EQ(on.polylines[1].points[1].y, b.y);

    MapBgfx2dScene off;
    off.nodeDeclutteringEnabled = false;
    ASSERT_TRUE(off.prepare(source));
    EXPECT_EQ(off.points[0].x, off.points[1].x);
    EXPECT_EQ(off.points[0].y, off.points[1].y);
    EXPECT_EQ(off.polylines[0].points[0].x, home.x);
}

TEST(MapBgfx2dSceneTest, FilteredKeepsExactlyTheKeyedPrimitives)
{
    MapRetainedNetworkScene source = retained();
    source.renderNodes = {node(1, InfrastructureEntity::Junction, 1, 1), node(2, InfrastructureEntity::Tank, 2, 2)};
    // The NaN leaves link 1 with the single polyline from (1.5, 1.5) to (2, 2). It has index 1, as
    // do the junction and the demand point, so a filter that compared indices without kinds would
    // keep too much.
    source.renderLinks = {link(1, 1, 2, {at(1, 1), at(kNaN, 0), at(1.5, 1.5), at(2, 2)}),
                          link(2, 1, 2, {at(1, 1), at(2, 2)})};
    NetworkRenderDemandPointAttachment attachment;
    attachment.demandPointRenderIndex = 1;
    source.demandPointAttachments = {attachment};
    MapBgfx2dScene scene;
    ASSERT_TRUE(scene.prepare(source));
    ASSERT_EQ(scene.segments.size(), 1);

    // Junction 2 does not exist and tank 1 is not the tank: kinds matter.
    const QSet<quint64> keys{mapBgfx2dEntityKey(InfrastructureEntity::Tank, 2),
                             mapBgfx2dEntityKey(InfrastructureEntity::Pipe, 2),
                             mapBgfx2dEntityKey(InfrastructureEntity::Tank, 1),
                             mapBgfx2dEntityKey(InfrastructureEntity::DemandPoint, 1)};
    const MapBgfx2dScene kept = scene.filtered(keys);
    ASSERT_EQ(kept.points.size(), 1);
    EXPECT_EQ(kept.points[0].index, 2u);
    ASSERT_EQ(kept.polylines.size(), 1);
    EXPECT_EQ(kept.polylines[0].index, 2u);
    // Attachments are dropped although the key of their demand point is in the set, so a filtered
    // scene holds points and polylines only.
    EXPECT_TRUE(kept.segments.isEmpty());
    EXPECT_EQ(kept.prepareCount, 1u);
    EXPECT_TRUE(kept.prepared);
    EXPECT_EQ(kept.sourceRevision, scene.sourceRevision);
    // The filtered scene has the same source revision but different content. It therefore takes an
    // id of its own, which keeps anything cached for the full scene from being used for it.
    EXPECT_GT(kept.preparationId, scene.preparationId);

    const MapBgfx2dScene none = scene.filtered({});
    EXPECT_TRUE(none.points.isEmpty());
    EXPECT_TRUE(none.polylines.isEmpty());
    EXPECT_GT(none.preparationId, kept.preparationId);
}

TEST(MapBgfx2dSceneTest, ScreenFromWorldUsesTheNearestWorldCopy)
{
    const MapBgfx2d::Camera camera{0.999, 0.5, 1000.0, 200.0, 100.0};
    // The copy at x = 1.001 is 0.002 east of the camera, which is 2 px at this scale, added to the
    // centre of the 200 px wide view. Without wrapping, the point would land at x = -898.
    const MapBgfx2d::ScreenPoint p = MapBgfx2d::screenFromWorld({0.001, 0.5}, camera);
    EXPECT_NEAR(p.x, 100.0 + 2.0, 1e-9);
    EXPECT_NEAR(p.y, 50.0, 1e-9);
}

} // namespace
