#include "map/render/map_bgfx_2d_marker_layers.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace zarvo::test {
namespace {

using Layers = MapBgfx2dMarkerLayers;
using Marker = Layers::Marker;

constexpr double kRadius = 6.0;
// The edge softens over the last pixel.
constexpr double kEdge = 5.0 / 6.0;
constexpr int kWidth = 48;
constexpr int kHeight = 40;
// A common 4x pattern, offsets from the pixel centre, y up.
constexpr Layers::SampleOffsets kSamples = {-0.125f, 0.375f, 0.375f, 0.125f, -0.375f, -0.125f, 0.125f, -0.375f};

// The share of the pixel (column, row from the top) that the marker
// covers, as the GPU blends it: coverage at the pixel centre in 255ths, on
// the samples within the marker's square.
double shareOf(const Marker& m, int column, int row)
{
    const double x = column + 0.5, y = row + 0.5;
    const double t = std::clamp((std::hypot(x - m.x, y - m.y) / kRadius - kEdge) / (1.0 - kEdge), 0.0, 1.0);
    const double coverage = std::round(255.0 * (1.0 - t * t * (3.0 - 2.0 * t))) / 255.0;
    int inside = 0;
    for (int s = 0; s < 4; ++s)
        inside += std::abs(x + kSamples[2 * s] - m.x) <= kRadius && std::abs(y - kSamples[2 * s + 1] - m.y) <= kRadius;
    return coverage * inside / 4.0;
}

// Every marker blended in drawing order over the background, one grey
// value per marker.
double everyMarker(const QList<Marker>& markers, const QList<double>& greys, const QList<double>& alphas, int column,
                   int row, double background)
{
    double value = background;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        if (!markers[i].drawn)
            continue;
        const double a = alphas[i] * shareOf(markers[i], column, row);
        value = greys[i] * a + value * (1.0 - a);
    }
    return value;
}

// The pixel's entries blended in turn over the background.
double fromLayers(const Layers& layers, const QList<double>& greys, const QList<double>& alphas, int column, int row,
                  double background)
{
    const quint32 head = layers.heads[qsizetype(kHeight - 1 - row) * kWidth + column];
    quint32 first = head & 0xFFFFFF, count = head >> 24;
    if (count == 255)
        count = layers.entries[first++];
    double value = background;
    for (quint32 k = first; k < first + count; ++k) {
        const quint32 entry = layers.entries[k];
        const quint32 marker = entry & 0xFFFFF, mask = entry >> 20 & 0xF;
        const double a = alphas[marker] * (entry >> 24) / 255.0 * std::popcount(mask) / 4.0;
        value = greys[marker] * a + value * (1.0 - a);
    }
    return value;
}

// Dense markers, a third of them off the pixel grid's halves, some
// translucent, some not drawn, some reaching out of the view: the lists
// give every pixel what blending every marker gives it, over any
// background, while leaving out what opaque markers hide.
TEST(MarkerLayers, GiveEveryPixelWhatEveryMarkerInTurnGives)
{
    QRandomGenerator random(7);
    QList<Marker> markers;
    QList<double> greys, alphas;
    for (int i = 0; i < 400; ++i) {
        const bool translucent = i % 7 == 3, drawn = i % 13 != 5;
        const double x = random.bounded(kWidth + 8.0) - 4.0, y = random.bounded(kHeight + 8.0) - 4.0;
        markers.append({x, y, drawn, !translucent});
        greys.append(random.bounded(1.0));
        alphas.append(translucent ? 0.5 : 1.0);
    }
    const Layers layers = Layers::compute(markers, kRadius, kEdge, kSamples, kWidth, kHeight);
    ASSERT_TRUE(layers.valid());
    qsizetype covered = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            for (const double background : {0.0, 1.0}) {
                const double expected = everyMarker(markers, greys, alphas, column, row, background);
                ASSERT_NEAR(fromLayers(layers, greys, alphas, column, row, background), expected, 1e-9)
                    << column << ", " << row;
            }
            covered += layers.heads[qsizetype(kHeight - 1 - row) * kWidth + column] >> 24 > 0;
        }
    }
    EXPECT_EQ(covered, kWidth * kHeight);
    // Far fewer entries than markers over each pixel.
    EXPECT_LT(layers.entries.size(), 3 * kWidth * kHeight);
}

// Tiles with entries only, rows counted from the bottom; a marker not drawn
// leaves nothing.
TEST(MarkerLayers, ListTheTilesWithEntries)
{
    const Layers layers = Layers::compute({{5.0, 5.0}, {40.0, 30.0, false, true}}, 3.0, kEdge, kSamples, kWidth,
                                          kHeight);
    ASSERT_TRUE(layers.valid());
    // The disc lies within the top left tile: column 0, row 2 from the
    // bottom of a 40 px high view.
    EXPECT_EQ(layers.tiles, QList<quint32>{0u | 2u << 16});
    EXPECT_EQ(layers.heads.size(), kWidth * kHeight);
}

// Markers piled on one spot: opaque ones leave the top one where it covers
// whole, and every one where its edge softens; a pixel's long list starts
// with its length.
TEST(MarkerLayers, MarkersPiledOnOneSpot)
{
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "translucent");
        const QList<Marker> markers(300, Marker{20.0, 20.0, true, opaque});
        const QList<double> greys(300, 0.25), alphas(300, opaque ? 1.0 : 0.5);
        const Layers layers = Layers::compute(markers, kRadius, kEdge, kSamples, kWidth, kHeight);
        ASSERT_TRUE(layers.valid());
        const auto headAt = [&](int column, int row) { return layers.heads[qsizetype(kHeight - 1 - row) * kWidth + column]; };
        EXPECT_EQ(headAt(20, 20) >> 24, opaque ? 1u : 255u) << "the centre";
        EXPECT_EQ(headAt(25, 20) >> 24, 255u) << "the soft edge";
        EXPECT_EQ(layers.entries[headAt(25, 20) & 0xFFFFFF], 300u);
        if (opaque) {
            EXPECT_EQ(layers.entries[headAt(20, 20) & 0xFFFFFF] & 0xFFFFF, 299u) << "the top one";
        }
        for (const int column : {20, 25})
            EXPECT_NEAR(fromLayers(layers, greys, alphas, column, 20, 1.0),
                        everyMarker(markers, greys, alphas, column, 20, 1.0), 1e-9);
    }
}

} // namespace
} // namespace zarvo::test
