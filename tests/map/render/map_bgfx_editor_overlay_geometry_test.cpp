/*
 * Checks the overlay's cached world geometry and its drawing primitives one at a time, without
 * running a whole build. The fixture's constructor first lends the overlay its canvas, cache and
 * inputs, which the private steps need. Geometry tests then synchronise the snapshot and read the
 * cached bounds, anchors and node indices; primitive tests draw one shape and read its vertices.
 * Quads are expected in the order top-left, top-right, bottom-right, bottom-left.
 */
#include "map_bgfx_editor_overlay_fixture.h"

namespace {

class EditorOverlayGeometry : public MapBgfxEditorOverlayFixture {
protected:
    // The overlay keeps a pointer to the inputs, so a test may still change the camera after this
    // and the next call sees it.
    EditorOverlayGeometry() { Access::lend(overlay, &canvas, &cache, &inputs); }

    // Takes longitude and latitude directly, so a link can cross the antimeridian or have too few
    // vertices to form a line.
    QUuid addGeographicLink(const QList<CoordinateWGS84>& vertices)
    {
        NetworkRenderLink link;
        link.uuid = QUuid::createUuid();
        link.entityType = InfrastructureEntity::Pump;
        link.vertices = vertices;
        snapshot.links.append(link);
        return link.uuid;
    }

    const O::Geometry& geometry() const { return Access::geometry(overlay); }
};

TEST_F(EditorOverlayGeometry, LinkAcrossTheAntimeridianKeepsANarrowBoxAndItsAnchorOnTheLine)
{
    addGeographicLink({{179.0, 0.0, {}}, {-179.0, 0.0, {}}});
    Access::synchronize(overlay, snapshot);
    // Longitude 179 lies at 359/360 of the world and -179 at 1/360. The second vertex is taken one
    // world further on, at 361/360, so the box is 2/360 wide instead of 358/360. Its maximum may
    // thus exceed 1, while the anchor is brought back from 1 to 0.
    const O::Geometry::Bounds& b = geometry().linkBounds[0];
    EXPECT_NEAR(b.minX, 359.0 / 360.0, 1e-12);
    EXPECT_NEAR(b.maxX, 361.0 / 360.0, 1e-12);
    // Longitude -180, not the midpoint 0 on the far side of the world.
    EXPECT_NEAR(geometry().linkAnchors[0].x, 0.0, 1e-12);
    EXPECT_NEAR(geometry().linkAnchors[0].y, 0.5, 1e-12);
}

TEST_F(EditorOverlayGeometry, PointAcrossTheAntimeridianLiesBesideTheCentre)
{
    inputs.camera.centerX = 0.01;
    const MapBgfxHudPoint p = Access::screen(overlay, {0.99, 0.5});
    // x' = -0.01: 0.02 world left of the centre.
    EXPECT_NEAR(p.x, 400.0 - 0.02 * inputs.camera.scale, 1e-6);
}

TEST_F(EditorOverlayGeometry, LinksWithTooFewVerticesHaveNoDeviceLinkScreen)
{
    addGeographicLink({{10.0, 20.0, {}}});
    addGeographicLink({});
    Access::synchronize(overlay, snapshot);
    const MapBgfx2d::WorldPoint vertex = MapBgfx2d::worldFromWgs84(10.0, 20.0);
    // A single vertex gives a box without extent around itself, but the anchor stays at the
    // world's middle (0.5, 0.5) and not at the vertex. An empty link gets an all-zero box. Both
    // keep their slot, so bounds and anchors still match the links by index.
    const O::Geometry::Bounds& one = geometry().linkBounds[0];
    EXPECT_EQ(one.minX, vertex.x);
    EXPECT_EQ(one.maxX, vertex.x);
    EXPECT_EQ(one.minY, vertex.y);
    EXPECT_EQ(one.maxY, vertex.y);
    EXPECT_NEAR(geometry().linkAnchors[0].x, 0.5, 1e-12);
    EXPECT_NEAR(geometry().linkAnchors[0].y, 0.5, 1e-12);
    const O::Geometry::Bounds& none = geometry().linkBounds[1];
    EXPECT_EQ(none.minX + none.maxX + none.minY + none.maxY, 0.0);
    EXPECT_FALSE(Access::deviceLinkScreen(overlay, 0));
    EXPECT_FALSE(Access::deviceLinkScreen(overlay, 1));
}

TEST_F(EditorOverlayGeometry, RebuildsOnANewRevisionOrACountChangeOnly)
{
    const QUuid first = addNode(InfrastructureEntity::Junction, 100, 100);
    Access::synchronize(overlay, snapshot);
    ASSERT_EQ(geometry().nodes.size(), 1);

    // Same revision and counts: the old world points stand.
    snapshot.nodes[0].coordinate = at(200, 100);
    Access::synchronize(overlay, snapshot);
    EXPECT_NEAR(Access::screen(overlay, geometry().nodes[0]).x, 100.0, 1e-6);

    // The revision is still 1; the count going from one to two forces the rebuild. That rebuild
    // converts every node again, which is why the first one now shows its moved position at 200.
    const QUuid second = addNode(InfrastructureEntity::Tank, 300, 100);
    Access::synchronize(overlay, snapshot);
    ASSERT_EQ(geometry().nodes.size(), 2);
    EXPECT_NEAR(Access::screen(overlay, geometry().nodes[0]).x, 200.0, 1e-6);
    EXPECT_EQ(geometry().nodeIndex.value(first), 0);
    EXPECT_EQ(geometry().nodeIndex.value(second), 1);
}

class EditorOverlayPrimitives : public EditorOverlayGeometry {};

TEST_F(EditorOverlayPrimitives, DiscIsOneQuadOnThePixelGrid)
{
    // The quad is 13 px wide and centred on (10.5, 20.5), the middle of the pixel that holds
    // (10.3, 20.7). Its edges therefore fall on whole pixels: 4 to 17 across and 14 to 27 down.
    Access::disc(overlay, 10.3, 20.7, 4.5, 1.5);
    ASSERT_EQ(canvas.vertices.size(), 4);
    EXPECT_FLOAT_EQ(canvas.vertices[0].x, 4.0f);
    EXPECT_FLOAT_EQ(canvas.vertices[0].y, 14.0f);
    EXPECT_FLOAT_EQ(canvas.vertices[2].x, 17.0f);
    EXPECT_FLOAT_EQ(canvas.vertices[2].y, 27.0f);
    EXPECT_EQ(canvas.vertices[0].abgr, 0xFFFFFFFFu);
}

TEST_F(EditorOverlayPrimitives, DashPhaseStartsThePatternInsideADash)
{
    const O::DashStrip strip = Access::dashStrip(overlay, 2, 6, 3);
    ASSERT_TRUE(strip.sprite.valid);
    EXPECT_EQ(strip.length, 504.0); // 56 whole periods
    const float span = strip.sprite.uMax - strip.sprite.uMin;
    const struct {
        double phase;
        double intoPattern;
    } cases[] = {{10.5, 1.5}, {-4.0, 0.0}};
    // The period is 6 + 3 = 9, so a phase of 10.5 wraps to 1.5. A negative phase is not wrapped to
    // 5 but starts the pattern at 0. The 100 px segment fits into the 504 px strip, so one quad is
    // enough.
    for (const auto& c : cases) {
        canvas.clear();
        Access::dashedSegment(overlay, {0, 0}, {100, 0}, 2, 6, 3, c.phase);
        ASSERT_EQ(canvas.vertices.size(), 4) << c.phase;
        EXPECT_NEAR(canvas.vertices[0].u, strip.sprite.uMin + c.intoPattern / strip.length * span, 1e-6) << c.phase;
        EXPECT_NEAR(canvas.vertices[1].u, strip.sprite.uMin + (c.intoPattern + 100.0) / strip.length * span, 1e-6);
    }
}

TEST_F(EditorOverlayPrimitives, LongPeriodDashesAreLinePieces)
{
    // Period 600: the strip holds a single period and cannot be walked.
    Access::dashedSegment(overlay, {0, 0}, {1000, 0}, 2, 400, 200, 0);
    // Two dashes are drawn as solid quads, 0 to 400 and 600 to 1000, with the gap left out. Their
    // texture coordinate is the white texel, which shows that the strip is not sampled.
    ASSERT_EQ(canvas.vertices.size(), 8);
    for (const MapBgfxHudVertex& v : canvas.vertices)
        EXPECT_EQ(v.u, cache.whiteUv.u);
    EXPECT_FLOAT_EQ(canvas.vertices[1].x, 400.0f);
    EXPECT_FLOAT_EQ(canvas.vertices[4].x, 600.0f);
    EXPECT_FLOAT_EQ(canvas.vertices[5].x, 1000.0f);
}

TEST_F(EditorOverlayPrimitives, SnappedBottomAnchoredIconRoundsHalvesAwayFromZero)
{
    // The y value tells the rounding rules apart: -3.5 must become -4, where floor(y + 0.5) would
    // give -3.
    Access::bottomAnchoredIcon(overlay, {10.5, -3.5}, 8, true);
    ASSERT_EQ(canvas.vertices.size(), 4);
    // Bottom-left corner.
    EXPECT_FLOAT_EQ(canvas.vertices[3].x, 11.0f);
    EXPECT_FLOAT_EQ(canvas.vertices[3].y, -4.0f);
}

TEST_F(EditorOverlayPrimitives, SpritesArePaintedAgainAfterAnAtlasReset)
{
    Access::disc(overlay, 50, 50, 4.5, 1.5);
    Access::dashedSegment(overlay, {0, 0}, {100, 0}, 2, 6, 3, 0);
    ASSERT_EQ(cache.sprites.size(), 2);
    // The disc and the dash strip each own one sprite. Positions remembered from before the reset
    // no longer hold, so the same two calls must paint both again.
    cache.reset();
    Access::disc(overlay, 50, 50, 4.5, 1.5);
    Access::dashedSegment(overlay, {0, 0}, {100, 0}, 2, 6, 3, 0);
    EXPECT_EQ(cache.sprites.size(), 2);
}

TEST_F(EditorOverlayPrimitives, PolylineJoinsAreDiscsOfTwelveRimPoints)
{
    Access::polyline(overlay, {{0, 0}, {50, 0}, {50, 40}}, 3);
    // Two segment quads, three joins of 12 points fanned into 10 triangles.
    EXPECT_EQ(canvas.vertices.size(), 2 * 4 + 3 * 12);
    EXPECT_EQ(canvas.indices.size(), (2 * 2 + 3 * 10) * 3);
    // Segments are written before joins, so vertex 8 follows the two quads and opens the first
    // join. It lies on the rim at half the line width, 1.5 px right of (0, 0). The ends of the
    // line get a disc too, hence three joins for three points.
    const MapBgfxHudVertex& rim = canvas.vertices[8];
    EXPECT_FLOAT_EQ(rim.x, 1.5f);
    EXPECT_FLOAT_EQ(rim.y, 0.0f);
}

} // namespace
