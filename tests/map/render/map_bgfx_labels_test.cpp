/*
 * Lays out map labels over small hand-built networks and checks which labels are placed, where
 * they sit and what is drawn. A test puts points and lines into a scene and their ids into a
 * snapshot, passes pointers to both through the inputs, and calls build, which leaves its results
 * in the placed labels, the obstacle rectangles and the canvas vertices. The fixture keeps one
 * labels object, one canvas and one text cache for a whole test, so a second build starts from
 * what the first one left. The grid and text tests call the helpers directly, without a build.
 */
#include "map/render/map_bgfx_labels.h"

#include "map/render/map_bgfx_hud_text_cache.h"
#include "model/network_render_snapshot.h"

#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Large enough that no view below wraps around the world.
constexpr double kScale = 65536.0;
constexpr double kWidth = 400.0;
constexpr double kHeight = 300.0;

// Inverts the camera that inputs() sets up: the view centre is world (0.5, 0.5) and one world unit
// spans kScale pixels. In the default view, screen (100, 100) becomes 0.5 - 100 / 65536 and 0.5 -
// 50 / 65536. Width and height must be those of the camera, or points land off by half the
// difference.
MapBgfx2d::WorldPoint worldAt(double x, double y, double width = kWidth, double height = kHeight)
{
    return {0.5 + (x - width / 2.0) / kScale, 0.5 + (y - height / 2.0) / kScale};
}

// Used both for the inputs and for block(), so that expected sizes are measured with the font the
// labels are drawn in.
QFont dejaVuFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// A scene and snapshot drawn in screen pixels of a kWidth x kHeight view.
struct Network {
    MapBgfx2dScene scene;
    NetworkRenderSnapshot snapshot;
    // Set this before adding nodes or links: they are converted to world coordinates with the view
    // of that moment.
    QSizeF view{kWidth, kHeight};

    // Every change is a new preparation, as the renderer's scene would be.
    void prepared()
    {
        // Shared by all networks, so a test that resets its network does not start again at an id
        // the labels object has already seen.
        static quint64 preparation = 0;
        scene.preparationId = ++preparation;
    }

    // The scene gets the position and the snapshot the id; the two entries belong together by
    // index and kind, so both must be passed on unchanged.
    void node(InfrastructureEntity kind, quint32 index, const QString& id, double x, double y)
    {
        const MapBgfx2d::WorldPoint w = worldAt(x, y, view.width(), view.height());
        scene.points.append({w.x, w.y, index, kind});
        prepared();
        NetworkRenderNode record;
        record.renderIndex = int(index);
        record.id = id;
        record.entityType = kind;
        snapshot.nodes.append(record);
    }

    // Calling this twice with one kind and index gives a single entity two polylines, which the
    // test of once-only labels relies on.
    void link(InfrastructureEntity kind, quint32 index, const QString& id, const QList<QPointF>& screen)
    {
        MapBgfx2dPolyline line{index, kind, {}};
        for (const QPointF& p : screen)
            line.points.append(worldAt(p.x(), p.y(), view.width(), view.height()));
        scene.polylines.append(line);
        prepared();
        NetworkRenderLink record;
        record.renderIndex = int(index);
        record.id = id;
        record.entityType = kind;
        snapshot.links.append(record);
    }

    // By default ids are on and values off, so no value format is needed.
    MapBgfxLabels::Inputs inputs(MapLabelSettings settings = {true, true, false, false}) const
    {
        return inputs(settings, view);
    }

    // Takes the viewport apart from the view, so that a test can hand in an empty or negative one
    // without moving the points. The result points into this network and must not outlive it.
    MapBgfxLabels::Inputs inputs(MapLabelSettings settings, QSizeF viewport) const
    {
        MapBgfxLabels::Inputs in;
        in.viewport = viewport;
        in.camera = {0.5, 0.5, kScale, viewport.width(), viewport.height()};
        in.scene = &scene;
        in.snapshot = &snapshot;
        in.settings = settings;
        in.font = dejaVuFont();
        return in;
    }
};

// Kind and index both count: a tank and a pipe may each have index 1 and still get different keys.
quint64 key(InfrastructureEntity kind, quint32 index)
{
    return MapBgfxLabels::entityKey(kind, index);
}

struct Fixture : ::testing::Test {
    MapBgfxLabels labels;
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache{2048};
    Network network;

    // True means that the layout is complete and all of it is drawn; false means that a limit per
    // pass was reached first.
    bool build(const MapBgfxLabels::Inputs& in) { return labels.build(&canvas, &cache, in); }
    QSizeF block(const QString& text) { return MapBgfxHudTextCache::measureBlock(text, dejaVuFont()); }
};

TEST(MapBgfxLabelsGrid, SizesCellsFromTheViewport)
{
    // The cases amount to cells of 48 px, rounded up: 960 / 48 = 20 columns, 961 needs a 21st, and
    // 47 x 49 gives 1 x 2. An empty or negative side still leaves one cell, so there is a cell to
    // look into for any viewport.
    const struct {
        QSizeF viewport;
        int columns;
        int rows;
    } cases[] = {{{960, 480}, 20, 10}, {{961, 480}, 21, 10}, {{0, 0}, 1, 1}, {{-5, 30}, 1, 1}, {{47, 49}, 1, 2}};
    MapBgfxLabels labels;
    for (const auto& c : cases) {
        // Leaves a label behind for resetGrid to drop, both from the list and from the cells. In
        // the first round the grid has not been sized yet, so inserting has to work on a new
        // object too.
        labels.insertLabel({0, 0, 10, 10});
        labels.resetGrid(c.viewport);
        EXPECT_EQ(labels.columns, c.columns) << c.viewport.width();
        EXPECT_EQ(labels.rows, c.rows) << c.viewport.height();
        EXPECT_EQ(labels.cells.size(), c.columns * c.rows);
        EXPECT_TRUE(labels.labelRects.isEmpty());
        EXPECT_FALSE(labels.overlaps({0, 0, 10, 10}, -1));
    }
}

TEST(MapBgfxLabelsGrid, FindsCollisionsThroughTheCellsOfTheQuery)
{
    MapBgfxLabels labels;
    labels.resetGrid({960, 480});
    // An edge exactly on a cell boundary reaches into the next cell.
    int c0, r0, c1, r1;
    // Here x runs from -100 to 96: the left end is clamped to column 0, and 96 / 48 = 2 is the
    // third column. Likewise y from 40 to 48 touches rows 0 and 1.
    labels.cellRange({-100, 40, 196, 8}, &c0, &r0, &c1, &r1);
    EXPECT_EQ(QList<int>({c0, r0, c1, r1}), QList<int>({0, 0, 2, 1}));

    // A rectangle without area is not stored and yields -1. As overlaps() takes -1 for "ignore
    // nothing", the result can be passed on without a check.
    EXPECT_EQ(labels.insertObstacle({50, 50, 0, 20}), -1);
    EXPECT_FALSE(labels.overlaps({40, 40, 40, 40}, -1));
    // The returned index is what overlaps() takes to leave out a label's own symbol. This obstacle
    // spans x 60 to 100 and y 100 to 110.
    EXPECT_EQ(labels.insertObstacle({60, 100, 40, 10}), 0);
    // Labels outside the grid must still be found, by queries that lie outside it as well.
    labels.insertLabel({-30, -30, 20, 20});
    labels.insertLabel({2000, 900, 10, 10});

    EXPECT_FALSE(labels.overlaps({100, 100, 10, 10}, -1)) << "sharing an edge";
    EXPECT_FALSE(labels.overlaps({20, 95, 40, 5}, -1)) << "sharing a corner";
    EXPECT_TRUE(labels.overlaps({99, 105, 10, 10}, -1));
    EXPECT_FALSE(labels.overlaps({99, 105, 10, 10}, 0)) << "only the ignored obstacle";
    EXPECT_TRUE(labels.overlaps({-15, -15, 3, 3}, -1)) << "negative coordinates";
    EXPECT_TRUE(labels.overlaps({2005, 905, 3, 3}, -1)) << "beyond the last cell";
    // This query looks into the first cell, near the label that ends at -10, so sharing a cell is
    // not enough: the rectangles themselves have to intersect.
    EXPECT_FALSE(labels.overlaps({0, 0, 5, 5}, -1));
}

TEST(MapBgfxLabelsText, JoinsIdAndValue)
{
    // A value is scaled, offset and shown with one decimal. One that is missing or not finite
    // drops its line, and the line break appears only when both parts are there.
    const QHash<quint32, double> values{{1, 12.345}, {2, std::numeric_limits<double>::quiet_NaN()}};
    const MapBgfxLabelValueFormat valid{true, 2.0, 1.0};
    const MapBgfxLabelValueFormat invalid;
    const struct {
        QString id;
        bool showId;
        bool showValue;
        MapBgfxLabelValueFormat format;
        quint32 index;
        QString expected;
    } cases[] = {
        {"J1", true, true, valid, 1, "J1\n25.7"}, // 12.345 * 2 + 1
        {"J1", true, true, valid, 2, "J1"},       // NaN
        {"J1", true, true, valid, 3, "J1"},       // absent
        {"", true, true, valid, 1, "25.7"},
        {"", true, true, valid, 3, ""},
        {"J1", false, true, valid, 1, "25.7"},
        {"J1", true, true, invalid, 1, "J1"},
        {"J1", false, true, invalid, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapBgfxLabels::labelText(c.id, c.showId, c.showValue, &values, c.format, c.index), c.expected)
            << c.id.toStdString() << " " << c.index;
    // A null table counts as one without values.
    EXPECT_EQ(MapBgfxLabels::labelText("J1", true, true, nullptr, valid, 1), "J1");
}

TEST(MapBgfxLabelsText, PrioritiesServeStoragesFirstAndDemandPointsLast)
{
    using E = InfrastructureEntity;
    // The smaller number is served first, so where space is short a tank keeps its label and a
    // pipe gives way. The flag is true for links.
    EXPECT_EQ(MapBgfxLabels::priority(E::Reservoir, false), 0);
    EXPECT_EQ(MapBgfxLabels::priority(E::Tank, false), 0);
    EXPECT_EQ(MapBgfxLabels::priority(E::Pump, true), 1);
    EXPECT_EQ(MapBgfxLabels::priority(E::Valve, true), 1);
    EXPECT_EQ(MapBgfxLabels::priority(E::Junction, false), 2);
    EXPECT_EQ(MapBgfxLabels::priority(E::Pipe, true), 3);
    EXPECT_EQ(MapBgfxLabels::priority(E::DemandPoint, false), 4);
}

TEST_F(Fixture, EmptiesTheCanvasWhenNothingIsToBeShown)
{
    network.node(InfrastructureEntity::Junction, 1, "J1", 100, 100);
    const MapBgfxLabels::Inputs cases[] = {
        network.inputs({false, false, false, false}),
        network.inputs({true, true, false, false}, QSizeF(0, 300)),
        network.inputs({true, true, false, false}, QSizeF(400, -1)),
        network.inputs({false, false, true, true}), // values without a valid format
    };
    for (const auto& in : cases) {
        // Stale geometry from an earlier frame: build has to clear it even when there is nothing
        // to lay out, and reports true because no further pass is needed.
        canvas.fillRect({0, 0, 10, 10}, 0xFFFFFFFF);
        EXPECT_TRUE(build(in));
        EXPECT_TRUE(canvas.vertices.isEmpty());
        EXPECT_TRUE(labels.placed.isEmpty());
    }
}

TEST_F(Fixture, NodesWithoutTextRemainObstacles)
{
    network.node(InfrastructureEntity::Junction, 1, "", 100, 100);
    network.node(InfrastructureEntity::Junction, 2, "J2", 200, 100);
    MapBgfxLabels::Inputs in = network.inputs({true, false, true, false});
    // The rectangle is relative to the node's position on screen, so the first symbol covers x 96
    // to 104.
    in.nodeSymbolRect = [](InfrastructureEntity) { return MapBgfxHudRect{-4, -4, 8, 8}; };
    EXPECT_TRUE(build(in));
    ASSERT_EQ(labels.placed.size(), 1);
    EXPECT_EQ(labels.placed[0].text, "J2") << "node values on with an invalid format";
    EXPECT_EQ(labels.placed[0].color, 0xFF1E1E1Eu);
    // The node with an empty id still counts here, so that other labels keep off its symbol.
    EXPECT_EQ(labels.obstacleRects.size(), 2);
    // Each label is one quad: four vertices, and two triangles that share the diagonal from 0 to
    // 2.
    EXPECT_EQ(canvas.vertices.size(), 4);
    EXPECT_EQ(canvas.indices, QList<quint32>({0, 1, 2, 0, 2, 3}));
}

TEST_F(Fixture, EqualPrioritiesGoBySmallerKey)
{
    // Added in the opposite order of their keys, so placing them in order of insertion would fail
    // the test.
    network.node(InfrastructureEntity::Junction, 7, "A", 100, 100);
    network.node(InfrastructureEntity::Junction, 3, "B", 100, 100);
    build(network.inputs());
    ASSERT_EQ(labels.placed.size(), 2);
    EXPECT_EQ(labels.placed[0].key, key(InfrastructureEntity::Junction, 3));
    EXPECT_EQ(labels.placed[0].rect.x, 103.0) << "a point without a symbol: 3 px right of it";
    EXPECT_LT(labels.placed[1].rect.x + labels.placed[1].rect.width, 100.0) << "the loser moves left";
    // No symbol rectangle was given, so the points themselves reserve no space.
    EXPECT_TRUE(labels.obstacleRects.isEmpty());
}

TEST_F(Fixture, KeepsTwoPixelsOffSymbolsAndTheViewportEdge)
{
    MapBgfxLabels::Inputs in = network.inputs();
    in.nodeSymbolRect = [](InfrastructureEntity kind) {
        return kind == InfrastructureEntity::Tank ? MapBgfxHudRect{-5, -5, 10, 10} : MapBgfxHudRect{};
    };
    // The label starts 3 px right of its junction. From 204 that is 207, exactly 2 px off the
    // symbol's edge at 205 and allowed; from 203 it is 206, only 1 px off, so the right side is
    // refused.
    const struct {
        double junctionX;
        bool right;
    } cases[] = {{204, true}, {203, false}};
    for (const auto& c : cases) {
        network = {};
        network.node(InfrastructureEntity::Tank, 1, "", 200, 100); // symbol right edge at 205
        network.node(InfrastructureEntity::Junction, 1, "J1", c.junctionX, 100);
        in.scene = &network.scene;
        in.snapshot = &network.snapshot;
        build(in);
        // The tank has no id, so the first placed label can only be the junction's.
        const bool atRight = !labels.placed.isEmpty() && labels.placed[0].rect.x == c.junctionX + 3;
        EXPECT_EQ(atRight, c.right) << c.junctionX;
    }

    // The right label ends exactly 2 px off the right edge, then 1 px later.
    const double atEdge = kWidth - 2 - std::ceil(block("J1").width()) - 3;
    for (const double x : {atEdge, atEdge + 1}) {
        network = {};
        network.node(InfrastructureEntity::Junction, 1, "J1", x, 100);
        in.scene = &network.scene;
        in.snapshot = &network.snapshot;
        build(in);
        ASSERT_EQ(labels.placed.size(), 1);
        // Past the limit the label must still be placed, only not on the right.
        EXPECT_EQ(labels.placed[0].rect.x == x + 3, x == atEdge) << x;
    }
}

TEST_F(Fixture, LabelsALinkOnceInTheMiddleOfItsVisiblePart)
{
    // Clipped to the view, this line runs from 0 to 300 and the next one from 100 to 300. Both
    // belong to one pump, which gets one label, on this line.
    network.link(InfrastructureEntity::Pump, 2, "PU2", {{-100, 100}, {300, 100}});
    network.link(InfrastructureEntity::Pump, 2, "PU2", {{100, 200}, {300, 200}});
    build(network.inputs());
    ASSERT_EQ(labels.placed.size(), 1);
    const MapBgfxHudRect& r = labels.placed[0].rect;
    const QSizeF b = block("PU2");
    EXPECT_EQ(labels.placed[0].color, 0xFF0B3A78u);
    // A horizontal link tries above first, centred on x 150 (the middle of 0..300).
    EXPECT_EQ(r.x, std::round(150 - b.width() / 2));
    // The 3 px gap lies between the bottom of the label and the line. Both coordinates are rounded
    // to whole pixels.
    EXPECT_EQ(r.y, std::round(100 - 3 - b.height()));
}

TEST_F(Fixture, PipesNeedTwentyFourVisiblePixels)
{
    // Each line starts 100 px left of the view, so its visible length equals its end. The first
    // pipe is 123.9 px long in all but shows only 23.9, which is too little. A pump needs just
    // some visible part, and the valve has none.
    const struct {
        InfrastructureEntity kind;
        double end;
        bool labelled;
    } cases[] = {{InfrastructureEntity::Pipe, 23.9, false},
                 {InfrastructureEntity::Pipe, 24.0, true},
                 {InfrastructureEntity::Pump, 0.5, true},
                 {InfrastructureEntity::Valve, -0.5, false}};
    for (const auto& c : cases) {
        network = {};
        network.link(c.kind, 1, "L1", {{-100, 150}, {c.end, 150}});
        build(network.inputs());
        EXPECT_EQ(labels.placed.size(), c.labelled ? 1 : 0) << c.end;
    }
}

TEST_F(Fixture, AboveThirtyThousandNodesOnlyStoragesAndDevicesCount)
{
    // With the tank the totals are 30000 and 30001, so exactly 30000 nodes still get the full
    // treatment.
    for (const int junctions : {29999, 30000}) {
        network = {};
        network.node(InfrastructureEntity::Tank, 1, "T1", 200, 50);
        // The junctions have no text and share one point in the corner. They add to the count and
        // to the obstacles without blocking the labels checked below.
        for (int i = 0; i < junctions; ++i)
            network.node(InfrastructureEntity::Junction, quint32(i + 1), "", 10, 290);
        network.link(InfrastructureEntity::Pipe, 1, "P1", {{50, 200}, {350, 200}});
        network.link(InfrastructureEntity::Valve, 2, "V2", {{50, 120}, {350, 120}});
        MapBgfxLabels::Inputs in = network.inputs();
        in.nodeSymbolRect = [](InfrastructureEntity) { return MapBgfxHudRect{-2, -2, 4, 4}; };
        build(in);
        const bool dense = junctions + 1 > 30000;
        // Above the limit only the tank's symbol remains an obstacle.
        EXPECT_EQ(labels.obstacleRects.size(), dense ? 1 : junctions + 1) << junctions;
        QSet<quint64> keys;
        for (const auto& p : labels.placed)
            keys.insert(p.key);
        EXPECT_TRUE(keys.contains(key(InfrastructureEntity::Tank, 1)));
        EXPECT_TRUE(keys.contains(key(InfrastructureEntity::Valve, 2)));
        EXPECT_EQ(keys.contains(key(InfrastructureEntity::Pipe, 1)), !dense) << junctions;
    }
}

TEST_F(Fixture, StopsAfterTwentyFiveHundredLabels)
{
    // The nodes form 50 columns and 60 rows, the last at (3842, 3560), so all lie inside this view
    // and the limit is what stops the layout.
    network.view = QSizeF(4000, 4000);
    for (int i = 0; i < 3000; ++i)
        network.node(InfrastructureEntity::Junction, quint32(i + 1), QStringLiteral("J%1").arg(i),
                     20 + (i % 50) * 78, 20 + (i / 50) * 60);
    // False has two causes here, since 2500 new texts also exceed what one pass may rasterise. The
    // count below is what pins the label limit.
    EXPECT_FALSE(build(network.inputs({true, false, false, false})));
    EXPECT_EQ(labels.placed.size(), 2500);
}

TEST_F(Fixture, RasterisesAtMostOneHundredSixtyNewTextsPerPass)
{
    network.view = QSizeF(400, 500);
    for (int i = 0; i < 161; ++i)
        network.node(InfrastructureEntity::Junction, quint32(i + 1), QStringLiteral("J%1").arg(i),
                     20 + (i % 8) * 45, 10 + (i / 8) * 22);
    const MapBgfxLabels::Inputs in = network.inputs();
    EXPECT_FALSE(build(in));
    const qsizetype placed = labels.placed.size();
    // With 161 nodes this means that all are placed: the limit on new texts holds back drawing,
    // not layout.
    ASSERT_GT(placed, 160);
    EXPECT_EQ(canvas.vertices.size(), 160 * 4);
    // The 160 texts in the cache cost nothing this time, so the last one fits into the pass.
    EXPECT_TRUE(build(in));
    EXPECT_EQ(canvas.vertices.size(), placed * 4);
}

TEST_F(Fixture, DrawsAgainAfterAnAtlasReset)
{
    MapBgfxHudTextCache small(256);
    // Takes 200 of the atlas's 256 rows, so the texts below run out of room and force a reset in
    // the middle of a build.
    QImage filler(256, 200, QImage::Format_RGBA8888_Premultiplied);
    filler.fill(Qt::red);
    ASSERT_TRUE(small.image("filler", filler, QSizeF(252, 196)).valid);
    for (int i = 0; i < 40; ++i)
        network.node(InfrastructureEntity::Junction, quint32(i + 1), QStringLiteral("J%1").arg(i),
                     20 + (i % 8) * 45, 20 + (i / 8) * 40);
    const quint64 generation = small.generation;
    const MapBgfxLabels::Inputs in = network.inputs();
    EXPECT_TRUE(labels.build(&canvas, &small, in));
    ASSERT_NE(small.generation, generation);
    // The build has to take note of the reset and clear the flag itself, as quads written before
    // it point at places that no longer hold their text.
    EXPECT_FALSE(small.atlasReset);
    ASSERT_EQ(canvas.vertices.size(), labels.placed.size() * 4);
    for (qsizetype i = 0; i < labels.placed.size(); ++i) {
        const MapBgfxLabels::Placed& p = labels.placed[i];
        // Asks with the same arguments as the build, so the cache returns the sprite at its
        // present place. A quad left from before the reset would carry other coordinates. Quads
        // follow the order of the placed labels, four vertices each.
        const MapBgfxHudSprite sprite = small.haloText(p.text, in.font, p.color, 0xF2FFFFFF, 1.5);
        EXPECT_EQ(canvas.vertices[i * 4].u, sprite.uMin) << i;
        EXPECT_EQ(canvas.vertices[i * 4].v, sprite.vMin) << i;
    }
}

TEST_F(Fixture, ALabelTooWideForTheAtlasIsCutOnceAndTheLayoutCompletes)
{
    // 91 characters at 12 px are far wider than the 256 px atlas.
    const QString id = QStringLiteral("J") + QString(90, u'x');
    network.node(InfrastructureEntity::Junction, 1, id, 20, 150);
    const MapBgfxLabels::Inputs in = network.inputs();
    QStringList texts;
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        MapBgfxHudTextCache small(256);
        small.setDevicePixelRatio(ratio);
        // A text that can never fit must not count as pending, or a caller that builds until it
        // gets true would not come to an end.
        EXPECT_TRUE(labels.build(&canvas, &small, in));
        ASSERT_EQ(labels.placed.size(), 1);
        EXPECT_EQ(canvas.vertices.size(), 4) << "drawn, not skipped for later";
        texts.append(labels.placed[0].text);
        EXPECT_TRUE(texts.last().startsWith(u"Jxx"));
        EXPECT_TRUE(texts.last().endsWith(QChar(0x2026)));
        EXPECT_LE(labels.placed[0].rect.width, 256.0);

        // The second build must find the shortened text in the cache; the sprite count would grow
        // if it were cut and drawn anew.
        const qsizetype sprites = small.sprites.size();
        EXPECT_TRUE(labels.build(&canvas, &small, in));
        EXPECT_EQ(small.sprites.size(), sprites) << "nothing rasterised again";
    }
    EXPECT_EQ(texts[0], texts[1]) << "the atlas holds as much text at any pixel ratio";
}

TEST_F(Fixture, HiddenEntitiesAndRebuiltIdentity)
{
    network.node(InfrastructureEntity::Junction, 1, "J1", 100, 100);
    network.node(InfrastructureEntity::Junction, 2, "J2", 300, 100);
    MapBgfxLabels::Inputs in = network.inputs();
    // Passed by pointer, so the set has to live as long as the inputs are used.
    const QSet<quint64> hidden{key(InfrastructureEntity::Junction, 2)};
    in.hiddenKeys = &hidden;
    build(in);
    ASSERT_EQ(labels.placed.size(), 1);
    EXPECT_EQ(labels.placed[0].text, "J1");

    network.snapshot.nodes[0].id = "renamed";
    // The renaming leaves the scene and its preparation id as they were; the changed revision is
    // what marks the snapshot as new.
    network.snapshot.visualRevision = 2;
    build(in);
    ASSERT_EQ(labels.placed.size(), 1);
    EXPECT_EQ(labels.placed[0].text, "renamed");
}

} // namespace
