/*
 * Runs whole overlay builds over small scenes and checks which layers appear, where, and in what
 * order. Each test sets the editor, viewport or snapshot state, builds, and then looks for a layer
 * by its colour, so the colours here must match those the overlay paints with. Icons and disc
 * sprites have white vertices and are counted as quads, while the logged icon requests tell which
 * entity was drawn with which highlight. Later vertices lie on top of earlier ones, so positions
 * in the vertex list stand for paint order.
 */
#include "map_bgfx_editor_overlay_fixture.h"

#include <algorithm>

namespace {

constexpr quint32 kSelection = 0xFF00BEFFu;
constexpr quint32 kPlacement = 0xFF008CFFu;
constexpr quint32 kBlack = 0xFF000000u;
constexpr quint32 kActiveAttachment = 0xFF0078BEu;
constexpr quint32 kIdleAttachment = 0xBE46697Du;

using Highlight = MapBgfxEditorOverlay::Highlight;
using Kind = InfrastructureEntity;

class EditorOverlayLayers : public MapBgfxEditorOverlayFixture {
protected:
    // Counts icons and disc sprites together; a scene meant to count discs must therefore have no
    // nodes.
    qsizetype spriteQuads() const { return verticesOf(0xFFFFFFFFu).size() / 4; }

    QList<Highlight> highlights() const
    {
        QList<Highlight> result;
        for (const IconCall& call : calls)
            result.append(call.highlight);
        return result;
    }

    // Top-left corner of the sprite quad of the given width.
    std::optional<QPointF> quadOfWidth(double width) const
    {
        // Relies on white vertices arriving in whole quads whose first two corners are top-left
        // and top-right. The first quad of that width wins, so the width sought must differ from
        // that of other icons in the scene.
        const QList<MapBgfxHudVertex> quads = verticesOf(0xFFFFFFFFu);
        for (qsizetype i = 0; i + 3 < quads.size(); i += 4) {
            if (std::abs(quads[i + 1].x - quads[i].x - width) < 1e-3)
                return QPointF(quads[i].x, quads[i].y);
        }
        return std::nullopt;
    }
};

TEST_F(EditorOverlayLayers, MissingInputsLeaveTheCanvasEmpty)
{
    addNode(Kind::Junction, 100, 100);
    build();
    // Something must be drawn first; otherwise the empty canvas below would not show that a build
    // clears what the last one left.
    ASSERT_FALSE(canvas.vertices.isEmpty());
    inputs.snapshot = nullptr;
    build();
    EXPECT_TRUE(canvas.vertices.isEmpty());
    EXPECT_TRUE(canvas.indices.isEmpty());
    inputs.snapshot = &snapshot;
    inputs.camera.scale = 0.0;
    build();
    EXPECT_TRUE(canvas.vertices.isEmpty());
}

TEST_F(EditorOverlayLayers, RectangleDragShowsItsFrameOnlyFromNinePixels)
{
    viewportState.rectangleDragging = true;
    // Insetting by 2.5 px on each side, as for the 9 px case below, would leave this rectangle no
    // area: 5 - 2 * 2.5 = 0.
    viewportState.rectangle = QRect(100, 100, 5, 5);
    build();
    EXPECT_TRUE(canvas.vertices.isEmpty());

    viewportState.rectangle = QRect(100, 100, 9, 9); // R = (102.5, 102.5, 4, 4)
    build();
    const QList<quint32> fill{0x182397D3u, 0x200091D7u, 0x2600416Eu};
    const QList<quint32> glow{0x340095E6u, 0x7017BEFFu, 0xCD0A0F12u};
    const quint32 innerLine = 0xB456D7FFu;
    EXPECT_FALSE(verticesOf(fill.first()).isEmpty());
    for (const quint32 colour : glow)
        EXPECT_FALSE(verticesOf(colour).isEmpty()) << std::hex << colour;
    EXPECT_FALSE(verticesOf(innerLine).isEmpty());
    // These two colours are not expected at this small size, although the fill, glow and inner
    // line are.
    EXPECT_TRUE(verticesOf(0x6024C4FFu).isEmpty());
    EXPECT_TRUE(verticesOf(0xF566E0FFu).isEmpty());

    // What remains is the frame: its four bands show their inner edges.
    QList<quint32> known;
    for (const quint32 colour : fill + glow + QList<quint32>{innerLine})
        known.append(MapBgfxHudCanvas::premultipliedAbgr(colour));
    // The inner edges leave an opening one pixel wide, 104 to 105, and seven high, 101 to 108.
    // Each flag needs just one frame vertex on its edge, whatever the frame's own colours are.
    bool top = false, bottom = false, left = false, right = false;
    for (const MapBgfxHudVertex& v : canvas.vertices) {
        if (known.contains(v.abgr))
            continue;
        top |= v.y == 101.0f;
        bottom |= v.y == 108.0f;
        left |= v.x == 104.0f;
        right |= v.x == 105.0f;
    }
    EXPECT_TRUE(top && bottom && left && right);
}

TEST_F(EditorOverlayLayers, TileSelectionDrawsGridLinesBetweenTilesOnly)
{
    // Zoom 2 has four tiles across, so at 1000 px per world each is 250 px. The centre of 0.6
    // keeps the inner lines in view: column borders at world 0.5 and 0.75 fall on x = 300 and 550.
    inputs.camera = MapBgfx2d::Camera{0.6, 0.5, 1000.0, 800.0, 600.0};
    inputs.viewport = QSizeF(800, 600);
    viewportState.tileSelectionValid = true;
    viewportState.tileZoom = 2;
    const struct {
        int xMin, xMax, yMin, yMax;
        int vertical, horizontal;
    } cases[] = {{1, 3, 1, 2, 2, 1}, {2, 2, 2, 2, 0, 0}};
    for (const auto& c : cases) {
        viewportState.tileXMin = c.xMin;
        viewportState.tileXMax = c.xMax;
        viewportState.tileYMin = c.yMin;
        viewportState.tileYMax = c.yMax;
        build();
        const QList<MapBgfxHudVertex> grid = verticesOf(0x6968FF68u);
        int vertical = 0;
        int horizontal = 0;
        // The first two corners of a vertical line are less than 1.5 px apart in x, while those of
        // a horizontal one are far apart.
        for (qsizetype i = 0; i + 3 < grid.size(); i += 4)
            (std::abs(grid[i].x - grid[i + 1].x) < 1.5f ? vertical : horizontal)++;
        EXPECT_EQ(vertical, c.vertical) << c.xMax;
        EXPECT_EQ(horizontal, c.horizontal) << c.xMax;
        EXPECT_FALSE(verticesOf(0x365CFF52u).isEmpty());
    }
}

TEST_F(EditorOverlayLayers, IdleAttachmentGetsItsDiscFromTwelvePixels)
{
    // The extra 0.001 keeps rounding in the projection from pushing the longer case below 12 px.
    // The line itself is expected at both lengths; the snapshot has no nodes, so any sprite quad
    // is the disc.
    for (const double length : {10.0, 12.001}) {
        editor.demandPointAttachments = {{true, false, false, false, true, QUuid::createUuid(), at(400, 300),
                                          at(400 + length, 300)}};
        build();
        EXPECT_FALSE(verticesOf(kIdleAttachment).isEmpty()) << length;
        EXPECT_EQ(spriteQuads(), length > 11.0 ? 1 : 0) << length;
    }
}

TEST_F(EditorOverlayLayers, TargetRingIsSmallerWhenTheDemandPointHasAnAttachment)
{
    const struct {
        bool attached;
        double outer;
    } cases[] = {{true, 10.5}, {false, 11.75}};
    for (const auto& c : cases) {
        MapEditorDemandPointAttachmentVisualState record{true, false, true, false, false, QUuid::createUuid(),
                                                         at(400, 300), std::nullopt};
        if (c.attached)
            record.attachmentCoordinate = at(500, 300);
        editor.demandPointAttachments = {record};
        build();
        double ringOuter = 0.0;
        for (const MapBgfxHudVertex& v : verticesOf(kActiveAttachment)) {
            const double d = std::hypot(v.x - 400.0, v.y - 300.0);
            // The window keeps the ring and leaves out anything of the same colour close to the
            // centre or out towards the attachment, 100 px away. The largest distance left is the
            // ring's outer radius.
            if (d > 5.0 && d < 20.0)
                ringOuter = std::max(ringOuter, d);
        }
        EXPECT_NEAR(ringOuter, c.outer, 0.05) << c.attached;
    }
}

TEST_F(EditorOverlayLayers, SelectedPipeInErrorHasABlueBandUnderItsErrorLine)
{
    const QUuid pipe = addLink(Kind::Pipe, {{100, 200}, {300, 200}});
    editor.selectedPipeUuids = {pipe};
    editor.simulationErrorEntities.insert(pipe, Kind::Pipe);
    for (const bool stale : {false, true}) {
        editor.staleDiagnosticEntityUuids = stale ? QSet<QUuid>{pipe} : QSet<QUuid>{};
        build();
        const quint32 line = stale ? 0xFF808080u : 0xFFFF0000u;
        // A stale error turns the line from red to grey; the other colour must be wholly absent,
        // not merely covered.
        EXPECT_TRUE(verticesOf(stale ? 0xFFFF0000u : 0xFF808080u).isEmpty());
        const qsizetype firstLine = firstIndexOf(line);
        ASSERT_GE(firstLine, 0);
        // Corners 1 and 2 share an end of the segment, so their distance in y is the line's
        // thickness.
        EXPECT_NEAR(std::abs(canvas.vertices[firstLine + 2].y - canvas.vertices[firstLine + 1].y), 3.0, 1e-3);
        // The last blue quad before the line is the 7-px underlay.
        bool underlay = false;
        // Steps by single vertices because shapes other than quads share the canvas, so a quad may
        // start at any index. Ending before firstLine means the band is painted earlier and thus
        // lies beneath. With 7 px against 3, it shows 2 px on either side of the line.
        for (qsizetype i = 0; i + 3 < firstLine; ++i) {
            const MapBgfxHudVertex* q = &canvas.vertices[i];
            underlay |= q[0].abgr == MapBgfxHudCanvas::premultipliedAbgr(kSelection) && q[0].abgr == q[3].abgr
                && std::abs(std::abs(q[2].y - q[1].y) - 7.0f) < 1e-3f && q[0].x == 100.0f && q[1].x == 300.0f;
        }
        EXPECT_TRUE(underlay) << stale;
    }
}

TEST_F(EditorOverlayLayers, SelectedPipesOffScreenAreCulledAndCrowdedHandlesThinned)
{
    // 200 bends within 20 pixels, and a selected pipe far off screen.
    QList<QPointF> crowded{{100, 300}};
    for (int i = 0; i < 200; ++i)
        crowded.append({110.0 + i * 0.1, 300.0 + (i % 2)});
    crowded.append({400, 300});
    const QUuid onScreen = addLink(Kind::Pipe, crowded);
    const QUuid offScreen = addLink(Kind::Pipe, {{-3000, 300}, {-2900, 250}, {-2800, 300}});
    // The number of black vertices one handle adds, used to turn a vertex count into a handle
    // count.
    constexpr qsizetype handleVertices = 12;

    build();
    // The bends run from x = 110 to 129.9 at y 300 and 301, which touches four 8-pixel columns in
    // one row. The two pipe ends may add one handle each, which gives the upper bound of six.
    const qsizetype unselected = verticesOf(kBlack).size() / handleVertices;
    EXPECT_GE(unselected, 2);
    EXPECT_LE(unselected, 6) << "one handle per 8-pixel cell, not one per bend";

    editor.selectedPipeUuids = {offScreen};
    build();
    EXPECT_TRUE(verticesOf(kSelection).isEmpty());

    editor.selectedPipeUuids = {onScreen, offScreen};
    build();
    const QList<MapBgfxHudVertex> selected = verticesOf(kSelection);
    ASSERT_FALSE(selected.isEmpty());
    // Both pipes are selected now. The hidden one lies between x = -3000 and -2800, so a single
    // vertex of it would break this test.
    EXPECT_TRUE(std::all_of(selected.cbegin(), selected.cend(), [](const MapBgfxHudVertex& v) { return v.x > 0.0f; }));
}

TEST_F(EditorOverlayLayers, MovingNodeIsDrawnOnlyWhereTheMoveTakesIt)
{
    const QUuid moving = addNode(Kind::Junction, 100, 100);
    addNode(Kind::Tank, 200, 100);
    editor.selectedMarkerUuids = {moving};
    editor.simulationErrorEntities.insert(moving, Kind::Junction);
    editor.moving = true;
    editor.movingMarkers = {{Kind::Junction, moving, at(150, 250), QStringLiteral(":/icon/custom.png")}};
    build();
    // The static layer leaves out the moving junction, so the tank is requested first and the
    // junction once, at its new place and with its own icon path. Drawing it at the old place too
    // would make three requests.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].entity, Kind::Tank);
    EXPECT_EQ(calls[0].highlight, Highlight::None);
    EXPECT_EQ(calls[1].path, QStringLiteral(":/icon/custom.png"));
    EXPECT_EQ(calls[1].highlight, Highlight::Selected);
    EXPECT_EQ(verticesOf(kBlack).size(), 15);
    const std::optional<QPointF> icon = quadOfWidth(editor.entityWidth);
    ASSERT_TRUE(icon);
    const auto quads = verticesOf(0xFFFFFFFFu);
    // Vertices 0 to 3 are the tank and 4 to 7 the moving icon, which is painted after it. Index 7
    // is its bottom-left corner, the corner that sits on the node's position.
    EXPECT_NEAR(quads[7].x, 150.0, 1e-3); // bottom-left of the moving icon
    EXPECT_NEAR(quads[7].y, 250.0, 1e-3);
}

TEST_F(EditorOverlayLayers, WholeNetworkMoveDrawsOnlyTheShiftedStaticLayer)
{
    const QUuid selected = addNode(Kind::Junction, 100, 100);
    const QUuid other = addNode(Kind::Junction, 200, 100);
    editor.selectedMarkerUuids = {selected};
    editor.moving = true;
    editor.movingMarkers = {{Kind::Junction, selected, at(130, 140), {}}, {Kind::Junction, other, at(230, 140), {}}};
    inputs.networkTranslated = true;
    inputs.networkTranslation = QPointF(30, 40);
    build();
    // The moving markers name the same two nodes at the same shifted places. Were they drawn as
    // well as the static layer, there would be four requests and 16 sprite vertices instead of two
    // and 8.
    EXPECT_EQ(highlights(), (QList<Highlight>{Highlight::Selected, Highlight::None}));
    EXPECT_TRUE(verticesOf(kBlack).isEmpty());
    const QList<MapBgfxHudVertex> quads = verticesOf(0xFFFFFFFFu);
    ASSERT_EQ(quads.size(), 8);
    // The node's own 100, 100 plus the translation of 30, 40.
    EXPECT_NEAR(quads[3].x, 130.0, 1e-3);
    EXPECT_NEAR(quads[3].y, 140.0, 1e-3);
}

TEST_F(EditorOverlayLayers, FloatingPumpSitsHalfWayAlongItsPreview)
{
    addNode(Kind::Junction, 100, 100);
    const QUuid target = addNode(Kind::Junction, 100, 300);
    editor.creating = true;
    editor.floatingMarkerVisible = true;
    editor.placementEntity = Kind::Pump;
    // A width of its own lets quadOfWidth() find the floating icon among the node icons.
    editor.floatingWidth = 20;
    editor.deviceLinkStartNodeUuid = snapshot.nodes[0].uuid;
    editor.mousePosition = QPointF(300, 100);
    const struct {
        QUuid target;
        QPointF centre;
    } cases[] = {{QUuid(), {200, 100}}, {target, {100, 200}}};
    for (const auto& c : cases) {
        editor.connectionTargetUuid = c.target;
        build();
        const std::optional<QPointF> icon = quadOfWidth(20);
        ASSERT_TRUE(icon);
        // quadOfWidth() returns the top-left corner, and the icon is 20 px in both directions, so
        // 10 leads to its centre.
        EXPECT_NEAR(icon->x() + 10.0, c.centre.x(), 1e-3);
        EXPECT_NEAR(icon->y() + 10.0, c.centre.y(), 1e-3);
        EXPECT_FALSE(verticesOf(kPlacement).isEmpty());
    }
}

TEST_F(EditorOverlayLayers, ConnectionTargetIsMarkedWithNothingSelected)
{
    editor.connectionTargetUuid = addNode(Kind::Reservoir, 300, 300);
    build();
    EXPECT_EQ(verticesOf(kPlacement).size(), 27);
    // The reservoir is requested twice: once by the static layer, then again for its mark as
    // connection target.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].entity, Kind::Reservoir);
}

TEST_F(EditorOverlayLayers, AtlasResetDuringABuildKeepsOnlyTheSecondPass)
{
    addNode(Kind::Junction, 100, 100);
    bool resetDone = false;
    onIconRequest = [&] {
        // Only the first request resets the atlas. A reset at every request would spoil the second
        // pass as well.
        if (!resetDone) {
            resetDone = true;
            cache.reset();
            cache.atlasReset = true;
        }
    };
    build();
    // The first pass requests an icon whose atlas is gone by the end of the pass, so its vertices
    // are dropped and the scene is drawn again. That makes two requests but one quad, and the flag
    // is cleared for the next build.
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(spriteQuads(), 1);
    EXPECT_FALSE(cache.atlasReset);
}

} // namespace
