#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/canvas/map_render_cache_math.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Highlight = MapEntityPixmapRenderer::Highlight;

TEST(MapEntityPixmapRenderer, PathsOfEntityKinds)
{
    const struct {
        int entity;
        const char* path;
    } cases[] = {
        {0, ":/icon/geomarker.png"},     {18, ":/icon/geomarker.png"},
        {255, ":/icon/geomarker.png"},   {8, ":/icon/electricity.png"},
        {16, ":/icon/electricity.png"},  {12, ":/icon/energy.png"},
        {3, ":/icon/tower.png"},         {7, ":/icon/demand_point.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapEntityPixmapRenderer::pixmapPathForEntity(InfrastructureEntity(c.entity)),
                  QString::fromLatin1(c.path))
            << c.entity;
    }
}

TEST(MapEntityPixmapRenderer, ScalesKeepingTheAspectAndCaches)
{
    MapEntityPixmapRenderer renderer;
    const QString pump = QStringLiteral(":/icon/pump.png");
    const QPixmap first = renderer.pixmap(pump, 20);
    EXPECT_EQ(first.size(), QSize(20, 16)); // 212 : 173 at width 20
    EXPECT_EQ(renderer.pixmap(pump, 20).cacheKey(), first.cacheKey());
    EXPECT_EQ(MapEntityPixmapRenderer::cacheKey(pump, 20), pump + QStringLiteral("|20"));

    EXPECT_EQ(renderer.pixmap(pump, 0).size(), QSize(212, 173));
    EXPECT_EQ(renderer.pixmap(QStringLiteral(":/icon/valve.png"), -3).size(), QSize(983, 1136));
}

TEST(MapEntityPixmapRenderer, RectanglesAroundTheAnchor)
{
    MapEntityPixmapRenderer renderer;
    const QString junction = QStringLiteral(":/icon/junction.png");
    EXPECT_EQ(renderer.bottomAnchoredRect({100, 100}, junction, 10), QRectF(100, 90, 10, 10));
    EXPECT_EQ(renderer.centeredRect({100, 100}, QStringLiteral(":/icon/pump.png"), 20),
              QRectF(90, 92, 20, 16));
}

TEST(MapEntityPixmapRenderer, MissingResourceNeverHitsAndIsLoadedOnce)
{
    MapEntityPixmapRenderer renderer;
    const QString missing = QStringLiteral(":/icon/missing.png");
    EXPECT_FALSE(renderer.hitTest(missing, 10, QRectF(0, 0, 50, 50), {5, 5}));
    EXPECT_TRUE(renderer.hitTest(QStringLiteral(":/icon/junction.png"), 10,
                                 QRectF(0, 0, 50, 50), {5, 5}));
    EXPECT_EQ(renderer.bottomAnchoredRect({7, 9}, missing, 10), QRectF(7, 9, 0, 0));
    // The failed load is cached: the same null pixmap comes back.
    EXPECT_EQ(renderer.pixmap(missing, 10).cacheKey(), renderer.pixmap(missing, 10).cacheKey());
}

// Paints the junction icon at width 40 into the middle of a clear image and
// returns the colour just left of the icon, where only a glow can reach.
QColor glowLeftOfIcon(Highlight highlight)
{
    MapEntityPixmapRenderer renderer;
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.paint(painter, QStringLiteral(":/icon/junction.png"), 40, QRectF(20, 20, 40, 40),
                   highlight);
    painter.end();
    return image.pixelColor(16, 40);
}

TEST(MapEntityPixmapRenderer, HighlightGlowColours)
{
    EXPECT_EQ(glowLeftOfIcon(Highlight::None).alpha(), 0);
    const struct {
        Highlight highlight;
        QColor colour;
    } cases[] = {
        {Highlight::Selected, QColor(0, 190, 255)},
        {Highlight::Error, QColor(255, 0, 0)},
        {Highlight(7), QColor(255, 0, 0)},
        {Highlight::StaleError, QColor(128, 128, 128)},
    };
    for (const auto& c : cases) {
        const QColor glow = glowLeftOfIcon(c.highlight);
        EXPECT_GT(glow.alpha(), 150) << int(c.highlight);
        EXPECT_NEAR(glow.red(), c.colour.red(), 2) << int(c.highlight);
        EXPECT_NEAR(glow.green(), c.colour.green(), 2) << int(c.highlight);
        EXPECT_NEAR(glow.blue(), c.colour.blue(), 2) << int(c.highlight);
    }
    // The red inner glow lies over the blue outer one, which alone reaches
    // 8 px out.
    const QColor inner = glowLeftOfIcon(Highlight::SelectedError);
    EXPECT_GT(inner.red(), 200);
    EXPECT_LT(inner.blue(), 80);
    MapEntityPixmapRenderer renderer;
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.paint(painter, QStringLiteral(":/icon/junction.png"), 40, QRectF(20, 20, 40, 40),
                   Highlight::SelectedStaleError);
    painter.end();
    EXPECT_EQ(image.pixelColor(13, 40).blue(), 255);
}

TEST(MapRenderCacheMath, BoundedCacheLogicalSize)
{
    using MapRenderCacheMath::boundedCacheLogicalSize;
    EXPECT_EQ(boundedCacheLogicalSize({1000, 800}, 1.0), QSize(3000, 2400));
    EXPECT_EQ(boundedCacheLogicalSize({3000, 2000}, 2.0), QSize(3000, 2000));
    EXPECT_EQ(boundedCacheLogicalSize({-1, 10}, 1.0), QSize(-1, -1));
    // Area limit: sqrt(2^23 / (2000 * 1000)) = 2.048.
    EXPECT_EQ(boundedCacheLogicalSize({2000, 1000}, 0.5), QSize(4096, 2048));
    EXPECT_EQ(boundedCacheLogicalSize({0, 0}, 1.0), QSize(1, 1));
}

TEST(MapRenderCacheMath, WorldRectAndCoverage)
{
    using namespace MapRenderCacheMath;
    EXPECT_EQ(centeredWorldRect({10, 20}, {100, 50}, 2.0), QRectF(-15, 7.5, 50, 25));
    EXPECT_EQ(centeredWorldRect({10, 20}, {100, 50}, 0.0), QRectF());
    const QRectF view(0, 0, 100, 100);
    EXPECT_TRUE(coverageCoversView(QRectF(0, 0, 100, 100), view, 1.0, false));
    EXPECT_FALSE(coverageCoversView(QRectF(0, 0, 100, 100), view, 0.0, false));
    // Margin per side: min((200 - 100) / 2 / 2, 256 / scale) = 25 at scale 1.
    EXPECT_TRUE(coverageCoversView(QRectF(-25, -25, 200, 200), view, 1.0, true));
    EXPECT_TRUE(coverageCoversView(QRectF(-10, -10, 200, 200), view, 1.0, false));
    EXPECT_FALSE(coverageCoversView(QRectF(-10, -10, 200, 200), view, 1.0, true));
    // At scale 10 the margin is limited to 25.6 world units.
    EXPECT_TRUE(coverageCoversView(QRectF(-26, -26, 300, 300), view, 10.0, true));
    EXPECT_FALSE(coverageCoversView(QRectF(-25, -25, 300, 300), view, 10.0, true));
}

} // namespace
