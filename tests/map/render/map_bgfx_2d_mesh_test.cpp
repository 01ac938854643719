/*
 * Builds small scenes with sceneOf, hands them to MapBgfx2dMesh::prepare and checks the chunks it
 * fills. Geometry is stored as offsets from a chunk's origin, so the checks add originX or originY
 * back before comparing with the scene. Chunks also hold ids beside their vertex lists, and
 * buildColors, called after prepare, must return its values in that same order. The remaining
 * checks cover what a frame picks from a prepared mesh: the first chevrons of a chunk at a camera
 * scale, the line runs for a tolerance level, and whether a chunk is in view at all.
 */
#include "map/render/map_bgfx_2d_mesh.h"

#include "map_bgfx_2d_scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Link lengths and arrow distances below are written as multiples of this world distance and
// scaled by it, so the expected values hold whatever its size.
constexpr double kBase = MapBgfx2dMesh::kChevronBase;

// A horizontal link starting at the centre of a chunk, so its arrows are
// read back at their distance along it.
MapBgfx2dPolyline straightLink(InfrastructureEntity kind, double length)
{
    const double x0 = 0.5 / MapBgfx2dMesh::kGrid + 0.25;
    const double y = 0.5 / MapBgfx2dMesh::kGrid + 0.25;
    // The point at 0.4 of the length is given twice, which puts a segment of no length inside the
    // link. Arrows have to keep their spacing across it, and no direction can be taken from it.
    return MapBgfx2dPolyline{9, kind, {{x0, y}, {x0 + 0.4 * length, y}, {x0 + 0.4 * length, y}, {x0 + length, y}}};
}

// One chevron as read back from a mesh: its distance in world units from the start of the link,
// and the level that decides how far in the camera must be for it to show.
struct Arrow {
    double distance;
    float level;
};

// Takes one vertex in four, as each chevron owns four in a row. The chunks hold chevrons in the
// order they are revealed, not along the link, so the result is sorted by distance before a caller
// compares neighbours.
QList<Arrow> arrowsOf(const MapBgfx2dMesh& mesh, double startX)
{
    QList<Arrow> arrows;
    for (const MapBgfx2dMeshChunk& chunk : mesh.chunks) {
        for (qsizetype i = 0; i < chunk.chevronVertices.size(); i += 4) {
            const MapBgfx2dChevronVertex& v = chunk.chevronVertices[i];
            arrows.append({chunk.originX + v.position[0] - startX, v.level});
        }
    }
    std::sort(arrows.begin(), arrows.end(), [](const Arrow& a, const Arrow& b) { return a.distance < b.distance; });
    return arrows;
}

// length and distances count in kBase; levels[i] belongs to the arrow at distances[i], nearest the
// start first.
struct ChevronCase {
    InfrastructureEntity kind;
    double length;
    QList<double> distances;
    QList<float> levels;
};

TEST(MapBgfx2dMeshTest, ChevronsSitAtFixedSpacingWithRevealLevels)
{
    // Levels follow from the number of steps to the always shown arrow: odd steps give 0, two
    // steps give 1. The pipe has that arrow in its middle, at 3, so 2 and 4 get level 0, and 1 and
    // 5 get level 1. The pump has it at 1.8, so 3.8, two steps on, gets level 1 and 4.8, three
    // steps on, gets 0. The pipe's very ends, 0 and 6, bear no arrow.
    const ChevronCase cases[] = {
        {InfrastructureEntity::Pipe, 6, {1, 2, 3, 4, 5}, {1, 0, MapBgfx2dMesh::kAlwaysShown, 0, 1}},
        {InfrastructureEntity::Pump, 6, {0.8, 1.8, 2.8, 3.8, 4.8}, {0, MapBgfx2dMesh::kAlwaysShown, 0, 1, 0}},
    };
    // A fresh mesh for each case, so that prepare has something to build and returns true.
    for (const ChevronCase& c : cases) {
        const MapBgfx2dPolyline link = straightLink(c.kind, c.length * kBase);
        MapBgfx2dMesh mesh;
        ASSERT_TRUE(mesh.prepare(sceneOf({link}), {}));
        const QList<Arrow> arrows = arrowsOf(mesh, link.points[0].x);
        ASSERT_EQ(arrows.size(), c.distances.size());
        for (qsizetype i = 0; i < arrows.size(); ++i) {
            EXPECT_NEAR(arrows[i].distance / kBase, c.distances[i], 1e-3) << i;
            EXPECT_EQ(arrows[i].level, c.levels[i]) << i;
        }
        // The count is in whole chevrons, not in their vertices.
        EXPECT_EQ(mesh.chevronCount(), c.distances.size());
        const MapBgfx2dChevronVertex& v = mesh.chunks[0].chevronVertices[0];
        EXPECT_FLOAT_EQ(v.direction[0], 1.0f);
        EXPECT_FLOAT_EQ(v.direction[1], 0.0f);
        EXPECT_FLOAT_EQ(v.linkLength, float(c.length * kBase));
    }

    // On a long link the finest arrows are not stored. With 1000 bases the spacing is 64, or 2^6,
    // counted from the middle at 500: seven arrows on either side, from 52 to 948, and the middle
    // one make 15. The lowest level is then 6. The second arrow is six steps from the middle and
    // gets 7, the fourth is four steps away and gets 8.
    MapBgfx2dMesh longLink;
    ASSERT_TRUE(longLink.prepare(sceneOf({straightLink(InfrastructureEntity::Pipe, 1000 * kBase)}), {}));
    const QList<Arrow> arrows = arrowsOf(longLink, straightLink(InfrastructureEntity::Pipe, 0).points[0].x);
    ASSERT_EQ(arrows.size(), 15);
    EXPECT_NEAR(arrows[1].distance - arrows[0].distance, 64 * kBase, 1e-9);
    EXPECT_EQ(arrows[0].level, 6.0f);
    EXPECT_EQ(arrows[1].level, 7.0f);
    EXPECT_EQ(arrows[3].level, 8.0f);

    // The switch is read by prepare, so it has to be set before that call.
    MapBgfx2dMesh none;
    none.chevronsEnabled = false;
    ASSERT_TRUE(none.prepare(sceneOf({straightLink(InfrastructureEntity::Pipe, 6 * kBase)}), {}));
    EXPECT_EQ(none.chevronCount(), 0);
}

// What the flow shader makes of an arrow at a camera scale: whether any of
// it can show (before the flow direction, which only hides more).
bool arrowCanShow(const MapBgfx2dChevronVertex& v, double scale)
{
    // The threshold drops by one each time the scale doubles. At a threshold of 3 an arrow needs a
    // level above 2; the added 1 lets a level start to show before the threshold reaches it. The
    // second condition hides the arrows of links that are too short on screen, whatever their
    // level.
    const auto threshold = float(std::log2(MapBgfx2dMesh::kChevronSpacingPx / (kBase * scale)));
    return v.level - threshold + 1.0f > 0.0f
        && float(v.linkLength) * float(scale) >= float(MapBgfx2dMesh::kMinChevronLinkPx);
}

// A frame draws only a chunk's first chevrons; none of those left out could
// show, from far out to close in, and the colours follow the reordering.
TEST(MapBgfx2dMeshTest, ChevronsThatCanShowComeFirstInTheirChunk)
{
    // All five links start at the same spot, so short and long ones share a chunk and their
    // chevrons have to be ordered together, by level as well as by link length.
    QList<MapBgfx2dPolyline> links;
    for (const double length : {3.0, 6.0, 40.0, 1000.0, 20000.0})
        links.append(straightLink(InfrastructureEntity::Pipe, length * kBase));
    // Ids run from 1 in list order, which lets the checks below find a link as links[id - 1].
    for (qsizetype i = 0; i < links.size(); ++i)
        links[i].index = quint32(i + 1);
    MapBgfx2dMesh mesh;
    ASSERT_TRUE(mesh.prepare(sceneOf(links), {}));
    // Steps of 1.37 are no power of two, so the scales fall at changing places between two levels
    // instead of hitting the same point of each.
    for (double scale = 1e3; scale < 1e10; scale *= 1.37) {
        for (const MapBgfx2dMeshChunk& chunk : mesh.chunks) {
            ASSERT_EQ(chunk.chevronRevealScales.size(), chunk.chevronLinkIds.size());
            const qsizetype revealed = MapBgfx2dMesh::revealedChevrons(chunk, scale);
            // Only the chevrons left out are checked. The revealed count may take in some that do
            // not show, but it must never cut off one that could.
            for (qsizetype i = revealed; i < chunk.chevronLinkIds.size(); ++i)
                EXPECT_FALSE(arrowCanShow(chunk.chevronVertices[4 * i], scale)) << scale << " arrow " << i;
        }
    }
    // The flow callback returns the link's id as the colour, so each attribute tells which link it
    // was made for.
    const QList<MapBgfx2dChunkColors> colours =
        mesh.buildColors([](MapBgfx2dPrimitive, quint32, InfrastructureEntity) { return 0u; },
                         [](quint32 id) { return MapBgfx2dFlowAttribute{id, 1.0f, 0.0f}; });
    for (qsizetype c = 0; c < mesh.chunks.size(); ++c) {
        const MapBgfx2dMeshChunk& chunk = mesh.chunks[c];
        for (qsizetype i = 0; i < chunk.chevronLinkIds.size(); ++i) {
            const quint32 id = chunk.chevronLinkIds[i];
            EXPECT_EQ(colours[c].chevronAttributes[4 * i].color, id);
            // The stored length is checked against the link the id names. Ids and colours could
            // agree with each other and still belong to other vertices; this ties both to the
            // geometry.
            EXPECT_FLOAT_EQ(chunk.chevronVertices[4 * i].linkLength, float(links[id - 1].points.last().x - links[id - 1].points.first().x));
        }
    }
}

// The cell is chosen by the segment's midpoint, here x = 1.0, which wraps to 0. The ends are then
// stored round that origin, so the segment stays 0.0002 long instead of running across the whole
// world.
TEST(MapBgfx2dMeshTest, SegmentAcrossTheAntimeridianLandsInColumnZero)
{
    MapBgfx2dMesh mesh;
    mesh.chevronsEnabled = false;
    ASSERT_TRUE(mesh.prepare(sceneOf({MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, {{0.99990, 0.5}, {1.00010, 0.5}}}}),
                             {}));
    ASSERT_EQ(mesh.chunks.size(), 1);
    const MapBgfx2dMeshChunk& chunk = mesh.chunks[0];
    EXPECT_NEAR(chunk.originX, 0.0, 1e-12) << "the segment's midpoint, wrapped";
    // A chunk's key holds the column in the upper 32 bits and the row in the lower ones: column 0,
    // and row 0.5 * 4096 = 2048.
    EXPECT_TRUE(mesh.chunkIndex.contains(quint64(2048)));
    ASSERT_EQ(chunk.lineVertices.size(), 4);
    EXPECT_NEAR(chunk.originX + chunk.lineVertices[0].position[0], -0.0001, 1e-9);
    EXPECT_NEAR(chunk.originX + chunk.lineVertices[0].otherEnd[0], 0.0001, 1e-9);
    // The extent is not wrapped: it goes below 0, so that minX stays less than maxX for a segment
    // that crosses the edge.
    EXPECT_NEAR(chunk.minX, -0.0001, 1e-12);
    EXPECT_NEAR(chunk.maxX, 0.0001, 1e-12);
    // A line is a quad of four vertices drawn as two triangles. Vertices 0 and 2 sit at opposite
    // ends, and each also carries the end it is not at.
    EXPECT_EQ(chunk.lineIndices, (QList<quint32>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(chunk.lineVertices[2].side, 1.0f);
    EXPECT_EQ(chunk.lineVertices[2].position[0], chunk.lineVertices[0].otherEnd[0]);
}

// A network a few hundredths of a millimetre across, on the corner of four
// cells at 0 deg, 0 deg and inside a cell far from it: every stored
// position, read back as the shader does from its chunk origin, is where the
// scene put it to a tiny fraction of the spacing, so the deepest zoom draws
// it where picking finds it.
TEST(MapBgfx2dMeshTest, PositionsOfATinyNetworkKeepTheirPlace)
{
    const double step = 1e-12;  // world units, 0.04 mm
    // The first centre lies at 0.5 * 4096 = 2048 in both directions, on a cell corner, so the
    // points around it fall into different cells. The second lies inside one cell.
    for (const MapBgfx2d::WorldPoint centre : {MapBgfx2d::WorldPoint{0.5, 0.5}, MapBgfx2d::WorldPoint{0.97231, 0.21174}}) {
        SCOPED_TRACE(centre.x);
        QList<MapBgfx2dPoint> points;
        QList<MapBgfx2dPolyline> links;
        for (int i = 0; i < 4; ++i) {
            // x runs from -1.5 to 1.5 steps round the centre while y switches between half a step
            // below and half a step above, so the network lies on both sides of the centre on both
            // axes.
            const double x = centre.x + (i - 1.5) * step, y = centre.y + (i % 2 - 0.5) * step;
            points.append(MapBgfx2dPoint{x, y, quint32(i + 1), InfrastructureEntity::Junction});
            if (i > 0)
                links.append(MapBgfx2dPolyline{quint32(10 + i), InfrastructureEntity::Pipe,
                                               {{points[i - 1].x, points[i - 1].y}, {x, y}}});
        }
        MapBgfx2dMesh mesh;
        mesh.chevronsEnabled = false;
        ASSERT_TRUE(mesh.prepare(sceneOf(links, points), {}));
        // This is 1e-16, while doubles from 0.5 to 1 lie about 1.1e-16 apart. There, origin plus
        // offset has to give back the very double the scene held.
        const double tolerance = 1e-4 * step;
        int markers = 0;
        for (const MapBgfx2dMeshChunk& chunk : mesh.chunks) {
            for (qsizetype m = 0; m < chunk.markerIds.size(); ++m, ++markers) {
                // Node ids are 1 to 4 and link ids 11 to 13, hence the - 1 here and the - 11
                // below. A marker has six vertices, a line four.
                const MapBgfx2dPoint& p = points[chunk.markerIds[m] - 1];
                const MapBgfx2dGpuVertex& v = chunk.markerVertices[6 * m];
                EXPECT_NEAR(chunk.originX + v.position[0], p.x, tolerance) << chunk.markerIds[m];
                EXPECT_NEAR(chunk.originY + v.position[1], p.y, tolerance) << chunk.markerIds[m];
            }
            for (qsizetype l = 0; l < chunk.lineIds.size(); ++l) {
                const MapBgfx2dLineVertex& v = chunk.lineVertices[4 * l];
                const MapBgfx2dPolyline& link = links[chunk.lineIds[l] - 11];
                EXPECT_NEAR(chunk.originX + v.position[0], link.points[0].x, tolerance) << chunk.lineIds[l];
                EXPECT_NEAR(chunk.originY + v.otherEnd[1], link.points[1].y, tolerance) << chunk.lineIds[l];
            }
        }
        // Counted over all chunks, so a node on a cell border must be in one of them, and not in
        // two.
        EXPECT_EQ(markers, 4);
    }
}

TEST(MapBgfx2dMeshTest, NodesGetMarkersAndIconsByKind)
{
    // After the flag come the texture's left, top, right and bottom, then the icon's half width
    // and half height, as the corner checks below read them back. All differ along each axis, so a
    // swapped pair shows.
    const MapBgfx2dIconSprite sprite{true, 0.25f, 0.5f, 0.75f, 1.0f, 0.5f, 0.25f};
    int spriteCalls = 0;
    const MapBgfx2dIconSpriteFn sprites = [&](InfrastructureEntity) {
        ++spriteCalls;
        return sprite;
    };
    const double y = 0.3;
    const MapBgfx2dScene scene = sceneOf(
        {MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, {{0.3, y}, {0.3001, y}}},
         MapBgfx2dPolyline{2, InfrastructureEntity::Valve, {{0.3, y}, {0.3, y}}},
         MapBgfx2dPolyline{3, InfrastructureEntity::Pump, {{0.3, y}, {0.3002, y}, {0.3004, y}}}},
        {MapBgfx2dPoint{0.3, y, 4, InfrastructureEntity::Junction}, MapBgfx2dPoint{0.3, y, 5, InfrastructureEntity::Tank}});
    MapBgfx2dMesh mesh;
    ASSERT_TRUE(mesh.prepare(scene, sprites));
    // Pipes and junctions are not asked for. The valve is, although its zero length leaves it
    // without an icon.
    EXPECT_EQ(spriteCalls, 3);  // valve, pump, tank
    QList<quint32> iconIds, markerIds;
    QList<bool> onLink;
    for (const MapBgfx2dMeshChunk& chunk : mesh.chunks) {
        iconIds += chunk.iconIds;
        markerIds += chunk.markerIds;
        onLink += chunk.iconOnLink;
        EXPECT_EQ(chunk.iconVertices.size(), 6 * chunk.iconIds.size());
    }
    // The zero-length valve gets no icon; the pump's sits half-way.
    EXPECT_EQ(iconIds, (QList<quint32>{3, 5}));
    // The flag goes with iconIds entry by entry: the pump's icon sits on a link, the tank's on a
    // node.
    EXPECT_EQ(onLink, (QList<bool>{true, false}));
    EXPECT_EQ(markerIds, (QList<quint32>{4, 5}));
    // The pump's middle falls in column 1229 (0.3002 * 4096 = 1229.6), while the nodes at 0.3 are
    // in column 1228, so its icon is in another chunk than the tank's.
    const MapBgfx2dMeshChunk& pumpChunk = mesh.chunks[mesh.chunkIndex.value((quint64(qint64(0.3002 * 4096)) << 32) | quint64(y * 4096))];
    ASSERT_EQ(pumpChunk.iconVertices.size(), 6);
    EXPECT_NEAR(pumpChunk.originX + pumpChunk.iconVertices[0].position[0], 0.3002, 1e-9);
    const MapBgfx2dIconVertex& corner = pumpChunk.iconVertices[2];  // (1, 1)
    EXPECT_EQ(corner.offset[0], 0.5f);
    EXPECT_EQ(corner.offset[1], 0.25f);
    EXPECT_EQ(corner.u, 0.75f);
    EXPECT_EQ(corner.v, 1.0f);
    EXPECT_EQ(pumpChunk.iconVertices[0].u, 0.25f);
    EXPECT_EQ(pumpChunk.iconVertices[0].v, 0.5f);

    // Preparing the same scene again builds nothing: it returns false and the revision stays at 1.
    EXPECT_FALSE(mesh.prepare(scene, sprites));
    EXPECT_EQ(mesh.revision, 1u);
}

TEST(MapBgfx2dMeshTest, BuildColorsCallsOncePerPrimitivePerVertexList)
{
    MapBgfx2dMesh mesh;
    // Before any prepare there are no chunks, so the result is empty; an empty flow callback is
    // accepted too.
    EXPECT_TRUE(mesh.buildColors([](MapBgfx2dPrimitive, quint32, InfrastructureEntity) { return 0u; }, {}).isEmpty());

    ASSERT_TRUE(mesh.prepare(sceneOf({}, {MapBgfx2dPoint{0.2, 0.2, 7, InfrastructureEntity::Junction}}), {}));
    QList<MapBgfx2dPrimitive> asked;
    const QList<MapBgfx2dChunkColors> colors = mesh.buildColors(
        [&](MapBgfx2dPrimitive primitive, quint32 id, InfrastructureEntity kind) {
            asked.append(primitive);
            EXPECT_EQ(id, 7u);
            EXPECT_EQ(kind, InfrastructureEntity::Junction);
            return primitive == MapBgfx2dPrimitive::NodeMarker ? 0xFF0000FFu : 0x800000FFu;
        },
        {});
    ASSERT_EQ(colors.size(), 1);
    // The callback runs once for the marker and once for the heatmap disc, and each answer is
    // repeated over the six vertices of its shape.
    EXPECT_EQ(colors[0].markerColors, QList<quint32>(6, 0xFF0000FFu));
    EXPECT_EQ(colors[0].heatmapColors, QList<quint32>(6, 0x800000FFu));
    EXPECT_TRUE(colors[0].lineColors.isEmpty());
    EXPECT_TRUE(colors[0].attachmentColors.isEmpty());
    EXPECT_TRUE(colors[0].iconColors.isEmpty());
    EXPECT_TRUE(colors[0].chevronAttributes.isEmpty());
    EXPECT_EQ(asked, (QList<MapBgfx2dPrimitive>{MapBgfx2dPrimitive::NodeMarker, MapBgfx2dPrimitive::HeatmapDisc}));

    // Links, attachments and flow.
    MapBgfx2dMesh links;
    ASSERT_TRUE(links.prepare(sceneOf({MapBgfx2dPolyline{3, InfrastructureEntity::Pipe, {{0.6, 0.6}, {0.6001, 0.6}}}}, {},
                                      {MapBgfx2dSegment{0.6, 0.6, 0.6, 0.60001, 8}}),
                              {}));
    // Primitive, id and kind are packed into separate bytes, so the two colours checked below show
    // all three arguments at once: 0x000300 is primitive 0, id 3, kind 0, and 0x010807 is
    // primitive 1, id 8, kind 7.
    const QList<MapBgfx2dChunkColors> linkColors = links.buildColors(
        [](MapBgfx2dPrimitive primitive, quint32 id, InfrastructureEntity kind) {
            return quint32(primitive) << 16 | id << 8 | quint32(kind);
        },
        [](quint32 id) { return MapBgfx2dFlowAttribute{id, -1.0f, 0.0f}; });
    quint32 lineColor = 0, attachmentColor = 0;
    qsizetype attributes = 0;
    for (const MapBgfx2dChunkColors& c : linkColors) {
        for (quint32 v : c.lineColors)
            lineColor = v;
        for (quint32 v : c.attachmentColors)
            attachmentColor = v;
        for (const MapBgfx2dFlowAttribute& a : c.chevronAttributes) {
            EXPECT_EQ(a.color, 3u);
            EXPECT_EQ(a.direction, -1.0f);
            ++attributes;
        }
    }
    EXPECT_EQ(lineColor, 0x000300u);
    EXPECT_EQ(attachmentColor, 0x010807u);
    EXPECT_EQ(attributes, 4 * links.chevronCount());
}

struct DrawnLine {
    quint32 id;
    MapBgfx2d::WorldPoint a;
    MapBgfx2d::WorldPoint b;
};

// Runs count lines, not vertices, hence the factor of 4. The first vertex of a line is enough to
// give both of its ends.
QList<DrawnLine> drawnAt(const MapBgfx2dMeshChunk& chunk, int level)
{
    QList<DrawnLine> drawn;
    for (const MapBgfx2dMesh::LineRun& run : MapBgfx2dMesh::drawnLines(chunk, level)) {
        for (qsizetype i = run.first; i < run.first + run.count; ++i) {
            const MapBgfx2dLineVertex& v = chunk.lineVertices[4 * i];
            drawn.append({chunk.lineIds[i], {chunk.originX + v.position[0], chunk.originY + v.position[1]},
                          {chunk.originX + v.otherEnd[0], chunk.originY + v.otherEnd[1]}});
        }
    }
    return drawn;
}

// Measures to the nearest point between the ends, not to the endless line through them. The
// squared length is the divisor, so the two ends must differ.
double distanceToLine(MapBgfx2d::WorldPoint p, const DrawnLine& line)
{
    const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
    const double t = std::clamp(((p.x - line.a.x) * dx + (p.y - line.a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - line.a.x - t * dx, p.y - line.a.y - t * dy);
}

// The lines a link is drawn with run from its first vertex to its last
// through some of the others, each within the tolerance of the vertices
// it passes by.
void expectChainWithin(const QList<MapBgfx2d::WorldPoint>& points, const QList<DrawnLine>& lines, double tolerance)
{
    // Ends are rebuilt from origin plus offset, so they are matched within 1e-12, far below the
    // spacing of the vertices used here.
    const auto same = [](MapBgfx2d::WorldPoint p, MapBgfx2d::WorldPoint q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-12; };
    qsizetype at = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Looks for the line by its start vertex, so the order of the lines in the chunk does not
        // matter. A surplus line fails as well: once the last vertex is reached, no line starts
        // there.
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const DrawnLine& l) { return same(l.a, points[at]); });
        ASSERT_NE(line, lines.cend()) << "no line from vertex " << at;
        qsizetype next = at + 1;
        while (next < points.size() && !same(points[next], line->b))
            ++next;
        ASSERT_LT(next, points.size()) << "a line from vertex " << at << " ends on no later vertex";
        for (qsizetype i = at + 1; i < next; ++i)
            EXPECT_LE(distanceToLine(points[i], *line), tolerance * (1 + 1e-6)) << "vertex " << i;
        at = next;
    }
    EXPECT_EQ(at, points.size() - 1);
}

// A frame draws each link as the fewest lines between its vertices that
// stray no farther than its tolerance level allows, as halving it at its
// farthest vertex gives them; what a level draws is a few runs of the
// chunk, whose extents follow from what they hold.
TEST(MapBgfx2dMeshTest, BentLinksAreDrawnAsFewLinesAsTheToleranceAllows)
{
    // A level's tolerance is 2^(level/2), so t is 2^-25, about 3e-8, and small beside the step of
    // 1e-6 between vertices.
    constexpr int kLevel = -50;
    const double t = MapBgfx2dMesh::levelTolerance(kLevel);
    const double x = 0.25 + 0.1 / MapBgfx2dMesh::kGrid, y = 0.25 + 0.5 / MapBgfx2dMesh::kGrid;
    const double step = 1e-6;
    const auto bent = [&](quint32 id, double off) {
        return MapBgfx2dPolyline{id, InfrastructureEntity::Pipe,
                                 {{x, y + id * step}, {x + step, y + id * step + off}, {x + 2 * step, y + id * step}}};
    };
    const MapBgfx2dPolyline straight{1, InfrastructureEntity::Pipe, {{x, y + step}, {x + step, y + step}}};
    // Link 4 strays to one side of the line between its ends, then farther
    // to the other: the farther vertex halves it, and the half holding the
    // nearer one strays more from its own line than the whole did.
    const MapBgfx2dPolyline zigzag{4, InfrastructureEntity::Pipe,
                                   {{x, y + 4 * step}, {x + step, y + 4 * step + 1.5 * t},
                                    {x + 1.5 * step, y + 4 * step - 2.5 * t}, {x + 2 * step, y + 4 * step}}};
    // Link 5: seven vertices on an arc straying 7 t: its halves stray 7/4 t,
    // their halves 7/16 t.
    MapBgfx2dPolyline arc{5, InfrastructureEntity::Pipe, {}};
    // A parabola with its peak of 7 t at i = 4. The nine points include both ends, which lie on
    // the chord.
    for (int i = 0; i <= 8; ++i)
        arc.points.append({x + 0.25 * i * step, y + 5 * step + 7 * t * 4 * (i / 8.0) * (1 - i / 8.0)});
    // The list is out of id order, so nothing may rely on a link's place in it matching its index.
    const QList<MapBgfx2dPolyline> links{bent(2, 0.8 * t), straight, bent(3, -3 * t), zigzag, arc};
    MapBgfx2dMesh mesh;
    ASSERT_TRUE(mesh.prepare(sceneOf(links, {MapBgfx2dPoint{x, y + step, 1, InfrastructureEntity::Junction},
                                             MapBgfx2dPoint{x + step, y + step, 2, InfrastructureEntity::Junction},
                                             MapBgfx2dPoint{x + 2 * step, y + 2 * step, 3, InfrastructureEntity::Junction},
                                             MapBgfx2dPoint{x, y + 5 * step, 4, InfrastructureEntity::Junction}}),
                             {}));
    ASSERT_EQ(mesh.chunks.size(), 1);
    const MapBgfx2dMeshChunk& chunk = mesh.chunks[0];
    // One line from end to end for each link. These chords come first in the line lists, and only
    // they have entries in lineEndMarkers, two each.
    EXPECT_EQ(chunk.chordCount, 5);
    EXPECT_EQ(chunk.lineIndices.size(), 6 * chunk.lineIds.size());
    EXPECT_EQ(chunk.lineLevels.size(), chunk.lineIds.size());
    EXPECT_EQ(chunk.lineEndMarkers.size(), 2 * chunk.chordCount);

    struct Case {
        // Levels from kLevel; each finer by a factor of the square root of 2.
        int level;
        // Lines of links 1 to 5.
        QList<int> lines;
    };
    // An offset of n allows t * 2^(n/2). Link 2 strays 0.8 t: two lines at -1 (0.71 t), one at 0.
    // Link 3 strays 3 t: two lines at 3 (2.83 t), one at 4 (4 t). Link 5 needs eight lines at -3
    // (0.35 t, under 7/16 t), four at -2 (0.5 t), two at 2 (2 t) and one at 6 (8 t).
    const Case cases[] = {
        {MapBgfx2dMesh::kExactLevel - kLevel, {1, 2, 2, 3, 8}},
        {-3, {1, 2, 2, 3, 8}},
        {-2, {1, 2, 2, 3, 4}},
        {-1, {1, 2, 2, 3, 4}},
        {0, {1, 1, 2, 3, 4}},
        {2, {1, 1, 2, 3, 2}},
        {3, {1, 1, 2, 1, 2}},
        {4, {1, 1, 1, 1, 2}},
        {6, {1, 1, 1, 1, 1}},
        {MapBgfx2dMesh::kCoarsestLevel - kLevel, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const int level = kLevel + c.level;
        SCOPED_TRACE(level);
        const QList<DrawnLine> drawn = drawnAt(chunk, level);
        for (const MapBgfx2dPolyline& link : links) {
            QList<DrawnLine> own;
            std::copy_if(drawn.cbegin(), drawn.cend(), std::back_inserter(own),
                         [&](const DrawnLine& l) { return l.id == link.index; });
            // Link 4 goes from three lines straight to one. Its whole strays 2.5 t, but once
            // halved, the half with the nearer vertex strays 1.5 t + 1.67 t = 3.17 t. At offset 2
            // (2 t) both are too much; at 3 (2.83 t) the whole already passes, so the half is
            // never looked at.
            EXPECT_EQ(own.size(), c.lines[link.index - 1]) << "link " << link.index;
            expectChainWithin(link.points, own, MapBgfx2dMesh::levelTolerance(level));
        }
        for (const MapBgfx2dMesh::LineRun& run : MapBgfx2dMesh::drawnLines(chunk, level)) {
            MapBgfx2dLineExtent expected;
            for (qsizetype i = run.first; i < run.first + run.count; ++i) {
                const MapBgfx2dLineVertex& v = chunk.lineVertices[4 * i];
                expected.longest = std::max(expected.longest, std::hypot(v.otherEnd[0] - v.position[0],
                                                                         v.otherEnd[1] - v.position[1]));
                // widestPair spans two neighbouring lines of the same run, so the first line has
                // no partner, even if another line comes before it in the chunk.
                if (i == run.first)
                    continue;
                const MapBgfx2dLineVertex& u = chunk.lineVertices[4 * (i - 1)];
                const auto [minX, maxX] = std::minmax({u.position[0], u.otherEnd[0], v.position[0], v.otherEnd[0]});
                const auto [minY, maxY] = std::minmax({u.position[1], u.otherEnd[1], v.position[1], v.otherEnd[1]});
                expected.widestPair = std::max({expected.widestPair, maxX - minX, maxY - minY});
            }
            const MapBgfx2dLineExtent extent = MapBgfx2dMesh::extentOf(chunk, run);
            EXPECT_FLOAT_EQ(extent.longest, expected.longest);
            EXPECT_FLOAT_EQ(extent.widestPair, expected.widestPair);
        }
    }

    // Only the lines between link ends can end on two markers: the straight
    // link's on markers 0 and 1; bent link 2 starts beside any and ends on
    // marker 2; the arc starts on marker 3.
    const auto endsOf = [&](quint32 id) {
        for (qsizetype i = 0; i < chunk.chordCount; ++i) {
            if (chunk.lineIds[i] == id)
                return chunk.lineEndMarkers.mid(2 * i, 2);
        }
        // An id without a chord gives an empty list, which equals none of the expected pairs.
        return QList<quint64>();
    };
    constexpr quint64 none = MapBgfx2dMesh::kNoMarker;
    EXPECT_EQ(endsOf(1), (QList<quint64>{0, 1}));
    EXPECT_EQ(endsOf(2), (QList<quint64>{none, 2}));
    EXPECT_EQ(endsOf(4), (QList<quint64>{none, none}));
    EXPECT_EQ(endsOf(5), (QList<quint64>{3, none}));
}

TEST(MapBgfx2dMeshTest, ToleranceLevelsDoubleEveryTwo)
{
    EXPECT_EQ(MapBgfx2dMesh::levelTolerance(MapBgfx2dMesh::kExactLevel), 0.0);
    EXPECT_EQ(MapBgfx2dMesh::levelTolerance(-40), std::exp2(-20.0));
    EXPECT_DOUBLE_EQ(MapBgfx2dMesh::levelTolerance(-41), std::exp2(-20.5));
    // Going from a tolerance to a level rounds down: 0.99 * 2^-20 gives -41, whose tolerance is
    // about 0.71 * 2^-20, so a level never allows more than was asked for. Zero and NaN fall to
    // the exact level, and huge values stop at the coarsest.
    EXPECT_EQ(MapBgfx2dMesh::toleranceLevel(std::exp2(-20.0)), -40);
    EXPECT_EQ(MapBgfx2dMesh::toleranceLevel(0.99 * std::exp2(-20.0)), -41);
    EXPECT_EQ(MapBgfx2dMesh::toleranceLevel(0.0), MapBgfx2dMesh::kExactLevel);
    EXPECT_EQ(MapBgfx2dMesh::toleranceLevel(std::nan("")), MapBgfx2dMesh::kExactLevel);
    EXPECT_EQ(MapBgfx2dMesh::toleranceLevel(1e300), MapBgfx2dMesh::kCoarsestLevel);
}

TEST(MapBgfx2dMeshTest, ChunkVisibleUsesTheMarginAndNearestWorldCopy)
{
    MapBgfx2dMesh mesh;
    const double scale = 256.0 * 4096.0;
    // Camera 40 px wide; the marker 21 px right of the centre.
    const MapBgfx2d::Camera camera{0.5 + 0.1 / 4096, 0.5, scale, 40.0, 40.0};
    // Half the view is 20 px, so the marker is 1 px outside it and a margin of 8 px takes it in.
    // The camera's centre is in the marker's own cell, so the first check fails only because the
    // chunk's extent follows its contents and not the cell.
    const double markerX = camera.centerX + 21.0 / scale;
    ASSERT_TRUE(mesh.prepare(sceneOf({}, {MapBgfx2dPoint{markerX, 0.5, 1, InfrastructureEntity::Junction}}), {}));
    ASSERT_EQ(mesh.chunks.size(), 1);
    EXPECT_FALSE(MapBgfx2dChunking::chunkVisible(mesh.chunks[0], camera, 0.0));
    EXPECT_TRUE(MapBgfx2dChunking::chunkVisible(mesh.chunks[0], camera, 8.0));

    // One world away still counts; no scale shows nothing.
    MapBgfx2d::Camera shifted = camera;
    shifted.centerX += 1.0;
    EXPECT_TRUE(MapBgfx2dChunking::chunkVisible(mesh.chunks[0], shifted, 8.0));
    shifted.scale = 0.0;
    EXPECT_FALSE(MapBgfx2dChunking::chunkVisible(mesh.chunks[0], shifted, 8.0));
}

} // namespace
