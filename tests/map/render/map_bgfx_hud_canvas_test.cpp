/*
 * Checks the geometry and colour words that the HUD canvas appends to its vertex and index lists.
 * The tests draw a primitive into a fresh canvas, then read the lists back: counts show which
 * shape was chosen, covered area shows that the triangles neither overlap nor leave gaps, and
 * colours are compared as premultiplied words with red in the low byte. Primitives append to what
 * is already there, so their indices must be offset by the vertices before them. Empty or
 * degenerate input must leave both lists untouched.
 */
#include "map/render/map_bgfx_hud_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Canvas = MapBgfxHudCanvas;

struct Counts {
    qsizetype vertices;
    qsizetype indices;
};

Counts countsOf(const Canvas& canvas)
{
    return {canvas.vertices.size(), canvas.indices.size()};
}

// Area covered by the canvas's triangles.
double coveredArea(const Canvas& canvas)
{
    // Absolute values make the sum independent of winding. Overlapping triangles count twice, so a
    // match with the expected area also rules out overlaps.
    double area = 0.0;
    for (qsizetype i = 0; i + 2 < canvas.indices.size(); i += 3) {
        const MapBgfxHudVertex& a = canvas.vertices[canvas.indices[i]];
        const MapBgfxHudVertex& b = canvas.vertices[canvas.indices[i + 1]];
        const MapBgfxHudVertex& c = canvas.vertices[canvas.indices[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    return area;
}

TEST(MapBgfxHudCanvasTest, ColourWordsPremultiplyAndInterpolatePerChannel)
{
    // Alpha 0x80 scales red to 255 * 128 / 255 = 128, and red moves to the low byte: 0x80000080.
    EXPECT_EQ(Canvas::premultipliedAbgr(0x80FF0000u), 0x80000080u);
    EXPECT_EQ(Canvas::premultipliedAbgr(0x00FFFFFFu), 0u);
    EXPECT_EQ(Canvas::premultipliedAbgr(0xFF112233u), 0xFF332211u);
    // 0x40 * 0x80 / 255 = 32.1 truncates to 0x20.
    EXPECT_EQ(Canvas::premultipliedAbgr(0x80408000u), 0x80004020u);

    // Halfway from 0 to 255 is 127.5, which rounds up to 0x80.
    EXPECT_EQ(Canvas::interpolateArgb(0xFF000000u, 0xFFFFFFFFu, 0.5), 0xFF808080u);
    EXPECT_EQ(Canvas::interpolateArgb(0x00000000u, 0xFF102030u, 1.0), 0xFF102030u);
    // t outside 0..1 extrapolates and saturates.
    EXPECT_EQ(Canvas::interpolateArgb(0xFF808080u, 0xFFFF0000u, 2.0), 0xFFFF0000u);
    // At t = -1 red is 128 - 127 = 1, while green and blue are 128 + 128 = 256 and saturate at
    // 255.
    EXPECT_EQ(Canvas::interpolateArgb(0xFF808080u, 0xFFFF0000u, -1.0), 0xFF01FFFFu);
}

TEST(MapBgfxHudCanvasTest, EmptyRectanglesAppendNothing)
{
    // The sprite is valid, so only the empty rectangle can be the reason that nothing is drawn.
    const MapBgfxHudSprite sprite{true, 0, 0, 1, 1, QSizeF(1, 1), QPointF()};
    const std::function<void(Canvas&, const MapBgfxHudRect&)> primitives[] = {
        [](Canvas& c, const MapBgfxHudRect& r) { c.fillRect(r, 0xFFFFFFFF); },
        [](Canvas& c, const MapBgfxHudRect& r) { c.fillRoundedRect(r, 3, 0xFFFFFFFF); },
        [](Canvas& c, const MapBgfxHudRect& r) { c.strokeRoundedRect(r, 3, 1, 0xFFFFFFFF); },
        [&](Canvas& c, const MapBgfxHudRect& r) { c.sprite(r, sprite, 0xFFFFFFFF); },
        [](Canvas& c, const MapBgfxHudRect& r) {
            c.fillLinearGradient(r, 0, false, r.x, r.x + 10, {0, 1}, {0xFF000000, 0xFFFFFFFF});
        },
    };
    // Zero width, negative height and NaN width. NaN compares false with everything, so a check
    // written as width <= 0 would let it through.
    for (const MapBgfxHudRect& rect : {MapBgfxHudRect{0, 0, 0, 10}, MapBgfxHudRect{0, 0, 10, -1},
                                       MapBgfxHudRect{0, 0, NAN, 10}}) {
        EXPECT_TRUE(Canvas::roundedRectOutline(rect, 2, true).isEmpty());
        for (const auto& primitive : primitives) {
            Canvas canvas;
            primitive(canvas, rect);
            EXPECT_TRUE(canvas.vertices.isEmpty());
            EXPECT_TRUE(canvas.indices.isEmpty());
        }
    }
}

TEST(MapBgfxHudCanvasTest, PrimitivesIndexOnlyTheirOwnVertices)
{
    const MapBgfxHudSprite sprite{true, 0.1f, 0.2f, 0.3f, 0.4f, QSizeF(4, 4), QPointF()};
    const std::function<void(Canvas&)> primitives[] = {
        [](Canvas& c) { c.fillRoundedRect({0, 0, 20, 10}, 4, 0xFFFFFFFF); },
        [](Canvas& c) { c.strokeRoundedRect({0, 0, 40, 20}, 6, 1, 0xFFFFFFFF); },
        [](Canvas& c) { c.fillTriangle({0, 0}, {5, 0}, {0, 5}, 0xFFFFFFFF); },
        [](Canvas& c) { c.line(0, 0, 5, 5, 1, 0xFFFFFFFF); },
        [&](Canvas& c) { c.sprite({0, 0, 4, 4}, sprite, 0xFFFFFFFF); },
        [](Canvas& c) { c.fillHorizontalGradient({0, 0, 30, 10}, 3, {0xFF000000, 0xFF00FF00, 0xFFFFFFFF}); },
    };
    for (const auto& primitive : primitives) {
        Canvas canvas;
        // The rectangle drawn first occupies vertices 0 to 3, so a primitive that numbers its
        // indices from 0 instead of from 4 fails the range check below.
        canvas.fillRect({0, 0, 1, 1}, 0xFF000000);
        const auto base = quint32(canvas.vertices.size());
        const qsizetype firstIndex = canvas.indices.size();
        primitive(canvas);
        // Without this a primitive that draws nothing would pass, because the loop over its
        // indices would not run.
        ASSERT_GT(canvas.indices.size(), firstIndex);
        EXPECT_EQ(canvas.indices.size() % 3, 0);
        for (qsizetype i = firstIndex; i < canvas.indices.size(); ++i) {
            EXPECT_GE(canvas.indices[i], base);
            EXPECT_LT(canvas.indices[i], quint32(canvas.vertices.size()));
        }
    }
}

TEST(MapBgfxHudCanvasTest, FillsCarryTheWhiteTexelAndThePremultipliedColour)
{
    Canvas canvas;
    // A solid fill uses the same textured vertices as a sprite, so its four corners all carry this
    // one texture position.
    canvas.whiteUv = {0.25f, 0.5f};
    canvas.fillRect({1, 2, 10, 5}, 0x80FF0000);
    ASSERT_EQ(canvas.vertices.size(), 4);
    const float corners[4][2] = {{1, 2}, {11, 2}, {11, 7}, {1, 7}};
    for (int i = 0; i < 4; ++i) {
        const MapBgfxHudVertex& vertex = canvas.vertices[i];
        EXPECT_EQ(vertex.x, corners[i][0]);
        EXPECT_EQ(vertex.y, corners[i][1]);
        EXPECT_EQ(vertex.u, 0.25f);
        EXPECT_EQ(vertex.v, 0.5f);
        EXPECT_EQ(vertex.abgr, 0x80000080u);
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(canvas.indices, QList<quint32>({0, 1, 2, 0, 2, 3}));

    canvas.clear();
    EXPECT_TRUE(canvas.vertices.isEmpty());
    EXPECT_TRUE(canvas.indices.isEmpty());
    // Clearing drops the contents but keeps the allocated storage and the white texel, so neither
    // has to be set up again.
    EXPECT_GE(canvas.vertices.capacity(), 4);
    EXPECT_EQ(canvas.whiteUv.u, 0.25f);
}

TEST(MapBgfxHudCanvasTest, RoundedRectanglesClampTheirRadius)
{
    struct Case {
        double radius;
        Counts expected;
    };
    // A radius of zero, below zero or NaN gives the plain quad. Otherwise four arcs of 7 points
    // make 28 vertices, and 28 points need 26 triangles, or 78 indices.
    for (const Case& c : {Case{0, {4, 6}}, Case{-5, {4, 6}}, Case{NAN, {4, 6}}, Case{4, {28, 78}}}) {
        Canvas canvas;
        canvas.fillRoundedRect({0, 0, 40, 20}, c.radius, 0xFFFFFFFF);
        EXPECT_EQ(countsOf(canvas).vertices, c.expected.vertices) << c.radius;
        EXPECT_EQ(countsOf(canvas).indices, c.expected.indices) << c.radius;
        // Rounding removes r * r * (4 - pi) in all, about 13.7 for radius 4. The arcs are drawn as
        // chords, which cut off roughly 0.6 more, hence the tolerance of 1.
        EXPECT_NEAR(coveredArea(canvas), c.expected.vertices == 4 ? 800.0 : 800.0 - 16.0 * (4 - M_PI), 1.0);
    }

    // Radius 50 on 20 x 10 acts as 5: the short sides become half circles.
    const QList<MapBgfxHudPoint> huge = Canvas::roundedRectOutline({0, 0, 20, 10}, 50, false);
    const QList<MapBgfxHudPoint> five = Canvas::roundedRectOutline({0, 0, 20, 10}, 5, false);
    ASSERT_EQ(huge.size(), 28);
    ASSERT_EQ(five.size(), 28);
    for (qsizetype i = 0; i < huge.size(); ++i) {
        EXPECT_DOUBLE_EQ(huge[i].x, five[i].x);
        EXPECT_DOUBLE_EQ(huge[i].y, five[i].y);
    }
    // The top-left arc runs from the left end (0, 5) to the top end (5, 0).
    EXPECT_NEAR(huge[0].x, 0, 1e-12);
    EXPECT_NEAR(huge[0].y, 5, 1e-12);
    EXPECT_NEAR(huge[6].x, 5, 1e-12);
    EXPECT_NEAR(huge[6].y, 0, 1e-12);
    // Clockwise on screen: the top-right arc follows.
    EXPECT_NEAR(huge[7].x, 15, 1e-12);
    EXPECT_NEAR(huge[13].x, 20, 1e-12);
    EXPECT_NEAR(huge[13].y, 5, 1e-12);

    // With the last argument true, a radius of 0 still yields 7 points per arc, all lying on the
    // corner. Outlines of different radii then have the same number of points and can be matched
    // one to one. Points 14 to 20 are the bottom-right arc.
    const QList<MapBgfxHudPoint> squareArcs = Canvas::roundedRectOutline({0, 0, 20, 10}, 0, true);
    ASSERT_EQ(squareArcs.size(), 28);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(squareArcs[14 + k].x, 20, 1e-12);
        EXPECT_NEAR(squareArcs[14 + k].y, 10, 1e-12);
    }
}

TEST(MapBgfxHudCanvasTest, StrokeIsARingOrAFillWhenTooThin)
{
    struct Case {
        MapBgfxHudRect rect;
        double radius;
        Counts expected;
        double area;
    };
    // A ring has an outer and an inner outline: 4 + 4 vertices and 8 triangles for square corners,
    // 28 + 28 and 56 for round ones. In the last two cases a stroke of 1 on both sides uses up the
    // full 2 px, so no hole is left and the shape is filled; the last one has its radius limited
    // to 1.
    const Case cases[] = {
        {{0, 0, 40, 20}, 0, {8, 24}, 40 * 20 - 38 * 18},
        {{0, 0, 40, 20}, 6, {56, 168}, -1},
        {{0, 0, 40, 2}, 0, {4, 6}, 80},
        {{0, 0, 2, 30}, 4, {28, 78}, -1},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.strokeRoundedRect(c.rect, c.radius, 1, 0xFFFFFFFF);
        EXPECT_EQ(countsOf(canvas).vertices, c.expected.vertices);
        EXPECT_EQ(countsOf(canvas).indices, c.expected.indices);
        // A negative area marks the cases where only the counts are checked.
        if (c.area >= 0) {
            EXPECT_NEAR(coveredArea(canvas), c.area, 1e-3);
        }
    }
}

TEST(MapBgfxHudCanvasTest, LineIsAQuadAroundTheSegmentWithButtEnds)
{
    Canvas canvas;
    // Width 2 around y = 10 reaches from 9 to 11, while x stays within 0 to 10 because the ends
    // are not extended.
    canvas.line(0, 10, 10, 10, 2, 0xFFFFFFFF);
    ASSERT_EQ(canvas.vertices.size(), 4);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const MapBgfxHudVertex& vertex : canvas.vertices) {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 10.0f);
    EXPECT_EQ(minY, 9.0f);
    EXPECT_EQ(maxY, 11.0f);
    EXPECT_NEAR(coveredArea(canvas), 20.0, 1e-4);

    Canvas nothing;
    // A segment of no length has no direction to widen across, and a width of 0 covers nothing;
    // both are skipped.
    nothing.line(3, 3, 3, 3, 2, 0xFFFFFFFF);
    nothing.line(0, 0, 5, 0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(nothing.vertices.isEmpty());
}

TEST(MapBgfxHudCanvasTest, CirclePointsStartRightAndTurnClockwiseOnScreen)
{
    Canvas canvas;
    canvas.appendCirclePoints(0, 0, 1, 0, 0x12345678);
    EXPECT_TRUE(canvas.vertices.isEmpty());

    canvas.appendCirclePoints(0, 0, 1, 4, 0x12345678);
    ASSERT_EQ(canvas.vertices.size(), 4);
    // Only vertices are appended; whoever calls this must supply the indices that join them.
    EXPECT_TRUE(canvas.indices.isEmpty());
    // Steps of 90 degrees from the right end. With y growing downwards, (0, 1) lies below the
    // centre, which makes the turn clockwise.
    const float expected[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(canvas.vertices[k].x, expected[k][0], 1e-6);
        EXPECT_NEAR(canvas.vertices[k].y, expected[k][1], 1e-6);
        // The colour word is stored as given, already in vertex order, unlike the fills, which
        // convert from ARGB.
        EXPECT_EQ(canvas.vertices[k].abgr, 0x12345678u);
    }
}

TEST(MapBgfxHudCanvasTest, SpriteMapsItsTextureRectangleAndTint)
{
    const MapBgfxHudSprite sprite{true, 0.1f, 0.2f, 0.3f, 0.4f, QSizeF(4, 4), QPointF()};
    Canvas canvas;
    canvas.sprite({10, 20, 4, 8}, sprite, 0xFFFF0000);
    ASSERT_EQ(canvas.vertices.size(), 4);
    // Rows hold x, y, u and v. The texture corners must follow the same order as the rectangle's
    // corners, or the image would appear mirrored or turned.
    const float expected[4][4] = {{10, 20, 0.1f, 0.2f}, {14, 20, 0.3f, 0.2f}, {14, 28, 0.3f, 0.4f},
                                  {10, 28, 0.1f, 0.4f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas.vertices[i].x, expected[i][0]);
        EXPECT_EQ(canvas.vertices[i].y, expected[i][1]);
        EXPECT_EQ(canvas.vertices[i].u, expected[i][2]);
        EXPECT_EQ(canvas.vertices[i].v, expected[i][3]);
        // The tint goes through the same conversion as a fill colour: opaque red becomes
        // 0xFF0000FF.
        EXPECT_EQ(canvas.vertices[i].abgr, 0xFF0000FFu);
    }
    EXPECT_EQ(canvas.indices, QList<quint32>({0, 1, 2, 0, 2, 3}));

    Canvas invalid;
    // A default-constructed sprite draws nothing even though the rectangle has a size.
    invalid.sprite({10, 20, 4, 8}, MapBgfxHudSprite(), 0xFFFFFFFF);
    EXPECT_TRUE(invalid.vertices.isEmpty());
}

TEST(MapBgfxHudCanvasTest, ClippingKeepsTheSlabOnly)
{
    const QList<MapBgfxHudPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The slab from 20 to 30 lies wholly to the right of the square.
    EXPECT_TRUE(Canvas::clipToVerticalSlab(square, 20, 30).isEmpty());
    EXPECT_TRUE(Canvas::clipToVerticalSlab({}, 0, 1).isEmpty());
    const QList<MapBgfxHudPoint> piece = Canvas::clipToVerticalSlab(square, 2, 5);
    // Cutting at 2 and 5 removes all four original corners and leaves (2, 0), (5, 0), (5, 10) and
    // (2, 10), with no repeated points.
    ASSERT_EQ(piece.size(), 4);
    for (const MapBgfxHudPoint& point : piece) {
        EXPECT_TRUE(point.x == 2 || point.x == 5);
        EXPECT_TRUE(point.y == 0 || point.y == 10);
    }
}

// Opaque straight colours: the vertex word is the colour with red and blue
// exchanged. Expected colours interpolate the stops by hand.
quint32 expectedGradientAbgr(double p, double start, double end, const QList<double>& stops,
                             const QList<quint32>& colours)
{
    // Also holds when the gradient runs backwards: p = 50 with start 60 and end 20 gives -10 / -40
    // = 0.25.
    const double t = (p - start) / (end - start);
    qsizetype i = 1;
    // Finds the pair of stops around t and stays on the last pair beyond the end. With the stops
    // 0, 0.25 and 1, t = 0.5 selects the second pair and f = 0.25 / 0.75, one third of the way:
    // green 170 and blue 85.
    while (i < stops.size() - 1 && t > stops[i])
        ++i;
    const double f = std::clamp((t - stops[i - 1]) / (stops[i] - stops[i - 1]), 0.0, 1.0);
    quint32 argb = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const double a = (colours[i - 1] >> shift) & 0xFF;
        const double b = (colours[i] >> shift) & 0xFF;
        argb |= quint32(std::lround(a + (b - a) * f)) << shift;
    }
    return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

TEST(MapBgfxHudCanvasTest, GradientVerticesCarryTheColourAtTheirOwnPosition)
{
    const QList<double> stops{0.0, 0.25, 1.0};
    const QList<quint32> colours{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    struct Case {
        bool vertical;
        double start;
        double end;
    };
    // The rectangle spans x 10..50 and y 0..40; the gradient reaches beyond
    // it on one side and stops short on the other.
    for (const Case& c : {Case{false, 0, 40}, Case{false, 60, 20}, Case{true, 0, 40}, Case{true, 60, 20}}) {
        Canvas canvas;
        const MapBgfxHudRect rect = c.vertical ? MapBgfxHudRect{0, 10, 40, 40} : MapBgfxHudRect{10, 0, 40, 40};
        // Across the rectangle t runs from 0.25 to 1.25, or back again for the reversed range, so
        // one edge sits exactly on the middle stop and part of the shape lies past the last one.
        canvas.fillLinearGradient(rect, 4, c.vertical, c.start, c.end, stops, colours);
        ASSERT_FALSE(canvas.vertices.isEmpty());
        for (const MapBgfxHudVertex& vertex : canvas.vertices) {
            const double p = c.vertical ? vertex.y : vertex.x;
            // Vertices are floats, colours come from the double positions.
            const quint32 expected = expectedGradientAbgr(p, c.start, c.end, stops, colours);
            for (const int shift : {24, 16, 8, 0})
                EXPECT_NEAR(int(vertex.abgr >> shift & 0xFF), int(expected >> shift & 0xFF), 1)
                    << "at " << p << " vertical " << c.vertical << " start " << c.start;
        }
        // Splitting the shape at the stops must not lose or double any area, rounded corners
        // included.
        EXPECT_NEAR(coveredArea(canvas), 1600.0 - 16.0 * (4 - M_PI), 1.0);
    }
}

TEST(MapBgfxHudCanvasTest, DegenerateGradientsFallBackOrDrawNothing)
{
    const MapBgfxHudRect rect{0, 0, 20, 10};
    Canvas none;
    // No stops at all, three stops with only two colours, and an empty colour list: none of them
    // defines a gradient, so nothing is drawn.
    none.fillLinearGradient(rect, 0, false, 0, 20, {}, {});
    none.fillLinearGradient(rect, 0, false, 0, 20, {0, 0.5, 1}, {0xFF000000, 0xFFFFFFFF});
    none.fillHorizontalGradient(rect, 0, {});
    EXPECT_TRUE(none.vertices.isEmpty());

    // A single stop, a range of no length, where t would divide by zero, and a single colour all
    // fall back to a plain quad in the first colour.
    for (const auto& fill : {std::function<void(Canvas&)>([&](Canvas& c) {
                                 c.fillLinearGradient(rect, 0, false, 0, 20, {0.3}, {0xFF00FF00});
                             }),
                             std::function<void(Canvas&)>([&](Canvas& c) {
                                 c.fillLinearGradient(rect, 0, false, 5, 5, {0, 1}, {0xFF00FF00, 0xFF000000});
                             }),
                             std::function<void(Canvas&)>([&](Canvas& c) {
                                 c.fillHorizontalGradient(rect, 0, {0xFF00FF00});
                             })}) {
        Canvas canvas;
        fill(canvas);
        ASSERT_EQ(canvas.vertices.size(), 4);
        for (const MapBgfxHudVertex& vertex : canvas.vertices)
            EXPECT_EQ(vertex.abgr, 0xFF00FF00u);
    }
}

TEST(MapBgfxHudCanvasTest, HorizontalGradientSpreadsColoursOverTheWidth)
{
    Canvas canvas;
    canvas.fillHorizontalGradient({10, 0, 20, 5}, 0, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u});
    ASSERT_FALSE(canvas.vertices.isEmpty());
    for (const MapBgfxHudVertex& vertex : canvas.vertices) {
        // Three colours over x 10 to 30 put white at 20. The exact comparison works only if the
        // shape is cut there; with vertices at the black ends alone, the whole bar would be black.
        const quint32 expected = vertex.x == 20.0f ? 0xFFFFFFFFu : 0xFF000000u;
        EXPECT_EQ(vertex.abgr, expected) << vertex.x;
    }
    EXPECT_NEAR(coveredArea(canvas), 100.0, 1e-4);
}

} // namespace
