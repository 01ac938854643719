#include "map_bgfx_globe_network_fixture.h"
#include "gl_square_view.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace globe_network_test;

namespace {

constexpr int kCoverSide = 256;

// Junctions 50 m apart on a 12 x 12 grid around (8, 47), joined to their
// east and north neighbours by red pipes bent 5 m north at their middle,
// which lie up to 4 m below their junctions.
NetworkRenderSnapshot coverGrid()
{
    const double step = 50.0 / 111320.0;
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    const auto index = [](int r, int c) { return r * 12 + c + 1; };
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c)
            s.nodes.append(node(index(r, c), InfrastructureEntity::Junction,
                                at(8.0 + (c - 6) * step, 47.0 + (r - 6) * step), 400.0 + (r + c) % 5));
    }
    const auto pipe = [&](int from, int to) {
        const CoordinateWGS84 a = s.nodes[from - 1].coordinate;
        const CoordinateWGS84 b = s.nodes[to - 1].coordinate;
        const CoordinateWGS84 middle =
            at((a.longitude + b.longitude) / 2, (a.latitude + b.latitude) / 2 + step / 10);
        s.links.append(link(int(s.links.size()) + 1, InfrastructureEntity::Pipe, from, to,
                            {a, middle, b}));
    };
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) {
            if (c < 11)
                pipe(index(r, c), index(r, c + 1));
            if (r < 11)
                pipe(index(r, c), index(r + 1, c));
        }
    }
    return s;
}

class GlGlobeNetworkCover : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zarvo::test::initGlSquareView(kCoverSide));
        network.setNetworkSnapshot(snapshot);
        ASSERT_TRUE(network.initialize());
    }
    void TearDown() override
    {
        network.release();
        zgfx::shutdown();
    }

    // Red pipes and blue junctions of the given alpha, from straight above.
    QImage frame(int junctionAlpha, double distanceM, int* calls)
    {
        MapNetworkRenderSymbology symbology;
        symbology.nodeVisual = VisualNode(12);
        symbology.linkVisual = VisualLink(11);
        for (const NetworkRenderNode& n : snapshot.nodes)
            symbology.nodeColors.insert(quint32(n.renderIndex), qRgba(0, 0, 255, junctionAlpha));
        for (const NetworkRenderLink& l : snapshot.links)
            symbology.linkColors.insert(quint32(l.renderIndex), 0xffff0000);
        network.setSymbology(symbology);
        zarvo::test::beginBlackSquareView(kCoverSide, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
        *calls = network.render(0, cameraAbove(QSize(kCoverSide, kCoverSide), distanceM),
                                QSize(kCoverSide, kCoverSide), zgfx::TextureHandle())
                     .drawCalls;
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    NetworkRenderSnapshot snapshot = coverGrid();
    MapBgfxGlobeNetwork network;
};

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

// Pipes that the opaque junction spheres cover are not drawn, and the
// picture stays that of every pipe drawn: nearly opaque junctions, which
// cover nothing, differ from it by their one level of alpha alone.
TEST_F(GlGlobeNetworkCover, LeavingOutCoveredPipesChangesNoPixel)
{
    for (const double distanceM : {5000.0, 4000.0, 500.0}) {
        int coveredCalls = 0;
        int allCalls = 0;
        const QImage covered = frame(255, distanceM, &coveredCalls);
        const QImage all = frame(254, distanceM, &allCalls);
        ASSERT_FALSE(covered.isNull());
        EXPECT_LE(largestChannelDifference(covered, all), 2) << distanceM;
        int red = 0;
        int blue = 0;
        for (int y = 0; y < all.height(); ++y) {
            for (int x = 0; x < all.width(); ++x) {
                red += qRed(all.pixel(x, y)) > 128;
                blue += qBlue(all.pixel(x, y)) > 128;
            }
        }
        EXPECT_GT(blue, 100) << distanceM;
        if (distanceM == 5000.0) {
            // From afar the spheres hide every pipe, which is left out.
            EXPECT_EQ(red, 0);
            EXPECT_EQ(coveredCalls, allCalls - 1);
        } else if (distanceM == 500.0) {
            EXPECT_GT(red, 100);
            EXPECT_EQ(coveredCalls, allCalls);
        }
    }
}
