#include "map/render/map_bgfx_2d_marker_windows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zarvo::test {
namespace {

using Marker = MapBgfx2dMarkerWindows::Marker;

constexpr double kRadius = 6.0;
// A pixel whose centre lies this close takes the colour whole.
constexpr double kSolid = 5.0;
constexpr int kViewSide = 64;

QList<MapBgfx2dMarkerWindow> windowsOf(const QList<Marker>& markers, double radius = kRadius, double solid = kSolid)
{
    return MapBgfx2dMarkerWindows::compute(markers, radius, solid, kViewSide, kViewSide);
}

// Eight later markers round a marker hide it whole when their solid parts
// cover its disc, soft edge included.
TEST(MarkerWindows, LaterOpaqueMarkersAllRoundLeaveAMarkerOut)
{
    struct Case {
        const char* name;
        double ringRadius;
        bool drawn;
        bool opaque;
        bool hidden;
    };
    for (const Case& c : {Case{"opaque", 3.0, true, true, true}, Case{"translucent", 3.0, true, false, false},
                          Case{"not drawn", 3.0, false, false, false},
                          // The pixels round the centre lie beyond their solid parts.
                          Case{"too far", 6.5, true, true, false}}) {
        SCOPED_TRACE(c.name);
        QList<Marker> markers{{20.0, 20.0}};
        for (int k = 0; k < 8; ++k) {
            const double angle = k * M_PI / 4.0;
            markers.append({20.0 + c.ringRadius * std::cos(angle), 20.0 + c.ringRadius * std::sin(angle), c.drawn,
                            c.opaque});
        }
        const QList<MapBgfx2dMarkerWindow> w = windowsOf(markers);
        ASSERT_EQ(w.size(), 9);
        EXPECT_EQ(w[0].side == 0.0f, c.hidden);
        EXPECT_EQ(w[8].side > 0.9f, c.drawn);
    }
    // One later marker on the same spot leaves the first one's soft edge.
    const QList<MapBgfx2dMarkerWindow> w = windowsOf({{20.0, 20.0}, {20.0, 20.0}});
    EXPECT_GT(w[0].side, 0.9f);
}

TEST(MarkerWindows, WithoutSolidPixelsNothingIsLeftOut)
{
    const QList<MapBgfx2dMarkerWindow> w = windowsOf({{10.0, 10.0}, {10.0, 10.0}, {10.2, 10.1}}, 1.0, 0.0);
    for (const MapBgfx2dMarkerWindow& window : w)
        EXPECT_GT(window.side, 0.0f);
}

// Every pixel of the view where a marker shows, its centre within the radius
// and no later opaque marker's centre within the solid radius, lies whole in
// the window as far as the marker's square reaches; the window stays in that
// square.
void expectWindowsHoldWhatShows(const QList<Marker>& markers, const QList<MapBgfx2dMarkerWindow>& windows)
{
    ASSERT_EQ(windows.size(), markers.size());
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const Marker& m = markers[i];
        const MapBgfx2dMarkerWindow& w = windows[i];
        const double half = w.side * kRadius;
        const double cx = m.x + w.dx * kRadius, cy = m.y + w.dy * kRadius;
        EXPECT_LE(w.side, 1.0f);
        EXPECT_GE(cx - half, m.x - kRadius - 1e-4);
        EXPECT_LE(cx + half, m.x + kRadius + 1e-4);
        EXPECT_GE(cy - half, m.y - kRadius - 1e-4);
        EXPECT_LE(cy + half, m.y + kRadius + 1e-4);
        for (double px = 0.5; px < kViewSide; px += 1.0) {
            for (double py = 0.5; py < kViewSide; py += 1.0) {
                bool shows = m.drawn && std::hypot(px - m.x, py - m.y) < kRadius;
                for (qsizetype j = i + 1; shows && j < markers.size(); ++j)
                    shows = !(markers[j].drawn && markers[j].opaque
                              && std::hypot(px - markers[j].x, py - markers[j].y) <= kSolid);
                if (!shows)
                    continue;
                // The pixel's part within the marker's square.
                const double x0 = std::max(px - 0.5, m.x - kRadius), x1 = std::min(px + 0.5, m.x + kRadius);
                const double y0 = std::max(py - 0.5, m.y - kRadius), y1 = std::min(py + 0.5, m.y + kRadius);
                EXPECT_TRUE(x0 >= cx - half - 1e-4 && x1 <= cx + half + 1e-4 && y0 >= cy - half - 1e-4
                            && y1 <= cy + half + 1e-4)
                    << "marker " << i << " pixel " << px << ", " << py;
            }
        }
    }
}

TEST(MarkerWindows, HoldEveryPixelWhereTheMarkerShows)
{
    struct Case {
        const char* name;
        double spacing;
        double offset;
    };
    for (const Case& c : {Case{"3.07 px apart", 3.07, 0.13}, Case{"0.7 px apart", 0.7, 0.61},
                          Case{"7.9 px apart", 7.9, 0.37}}) {
        SCOPED_TRACE(c.name);
        // A grid in drawing order row by row, every seventh marker
        // translucent, every eleventh not drawn; then markers strewn over it.
        QList<Marker> markers;
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 12; ++column) {
                const int n = row * 12 + column;
                markers.append({c.offset + column * c.spacing, c.offset + row * c.spacing, n % 11 != 5, n % 7 != 3});
            }
        }
        quint32 seed = 12345;
        const auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1u << 24);
        };
        for (int n = 0; n < 200; ++n)
            markers.append({next() * 12 * c.spacing, next() * 12 * c.spacing, true, n % 5 != 0});
        expectWindowsHoldWhatShows(markers, windowsOf(markers));
    }
}

TEST(MarkerWindows, DenseMarkersAreCutDown)
{
    // 3 px apart: later rows and columns leave the top left of each disc.
    QList<Marker> markers;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column)
            markers.append({column * 3.0, row * 3.0});
    }
    const QList<MapBgfx2dMarkerWindow> windows = windowsOf(markers);
    EXPECT_LT(windows[5 * 10 + 5].side, 0.9f);
    EXPECT_GT(windows.last().side, 0.9f);
    // Out of the view, nothing to draw.
    EXPECT_EQ(windowsOf({{-7.0, 20.0}, {20.0, 71.0}})[0].side, 0.0f);
}

} // namespace
} // namespace zarvo::test
