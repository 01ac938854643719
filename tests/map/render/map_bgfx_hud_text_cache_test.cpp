/*
 * Checks how the cache packs text and images into one square atlas, and when it throws them away.
 * Sprites are placed left to right on shelves beside and below a small white block, and a full
 * atlas is emptied and packed afresh. Two signals tell users of the cache what happened:
 * generation rises whenever earlier sprites become invalid, and dirtyRect covers pixels not yet
 * uploaded. Tests often clear dirtyRect first, so that it shows just the effect of the next call.
 */
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Red by default, so a stored image cannot be mistaken for the white block.
QImage solidImage(int width, int height, QRgb colour = qRgba(255, 0, 0, 255))
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor::fromRgba(colour));
    return image;
}

// The sprite's top-left atlas pixel.
QPoint pixelOf(const MapBgfxHudSprite& sprite, int side)
{
    // Rounding undoes the float error of dividing by the side, so that 6 / 64 * 64 is pixel 6
    // again.
    return QPoint(int(std::lround(sprite.uMin * side)), int(std::lround(sprite.vMin * side)));
}

// uMax and vMax are exclusive edges while QRect's second corner is inclusive, hence the - 1. A
// sprite from 6/64 to 8/64 covers pixels 6 and 7.
QRect rectOf(const MapBgfxHudSprite& sprite, int side)
{
    return QRect(pixelOf(sprite, side), QPoint(int(std::lround(sprite.uMax * side)) - 1,
                                               int(std::lround(sprite.vMax * side)) - 1));
}

// Stops at the first matching pixel; an empty region gives false.
bool regionHas(const QImage& atlas, const QRect& region, const std::function<bool(QColor)>& test)
{
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (test(atlas.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

QFont testFont()
{
    QFont font;
    // A size in pixels, unlike one in points, does not change with the screen's resolution.
    font.setPixelSize(12);
    return font;
}

// The atlas's pixels are made by the first item stored, not by the cache.
TEST(MapBgfxHudTextCacheTest, FreshCacheHasTheWhiteBlockAndStartsTheFirstShelfBesideIt)
{
    MapBgfxHudTextCache cache(16);
    EXPECT_TRUE(cache.atlas.isNull());
    // The requested 16 is raised to the smallest side allowed.
    EXPECT_EQ(cache.side(), 64);
    EXPECT_EQ(cache.generation, 1u);
    EXPECT_FALSE(cache.atlasReset);
    // Dirty all over although no pixels exist yet, so that the first upload sends the complete
    // atlas.
    EXPECT_EQ(cache.dirtyRect, QRect(0, 0, 64, 64));
    // The middle of the 4 x 4 white block, which keeps samples for solid shapes clear of its edge.
    EXPECT_EQ(cache.whiteUv.u, 2.0f / 64);
    EXPECT_EQ(cache.whiteUv.v, 2.0f / 64);

    const MapBgfxHudSprite first = cache.store(solidImage(2, 3), QSizeF(2, 3));
    ASSERT_TRUE(first.valid);
    ASSERT_EQ(cache.atlas.size(), QSize(64, 64));
    EXPECT_EQ(cache.atlas.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(cache.atlas.pixelColor(3, 3), QColor(Qt::white));
    EXPECT_EQ(cache.atlas.pixelColor(4, 0).alpha(), 0);
    EXPECT_EQ(cache.generation, 1u);
    // The cell starts at (5, 0), one pixel clear of the white block, and its one-pixel transparent
    // border puts the image at (6, 1).
    EXPECT_EQ(pixelOf(first, 64), QPoint(6, 1));
    EXPECT_EQ(first.uMax, 8.0f / 64);
    EXPECT_EQ(first.vMax, 4.0f / 64);
    EXPECT_EQ(first.size, QSizeF(2, 3));
    EXPECT_EQ(cache.atlas.pixelColor(6, 1), QColor(255, 0, 0));
    EXPECT_EQ(cache.atlas.pixelColor(5, 1).alpha(), 0);

    EXPECT_EQ(MapBgfxHudTextCache(1024).whiteUv.u, 2.0f / 1024);
}

TEST(MapBgfxHudTextCacheTest, ShelvesPackCellsWithABorderAndWrapBelowTheTallestCell)
{
    MapBgfxHudTextCache cache(64);
    cache.dirtyRect = QRect();
    const MapBgfxHudSprite a = cache.store(solidImage(10, 10), QSizeF(10, 10));
    const MapBgfxHudSprite b = cache.store(solidImage(10, 10), QSizeF(10, 10));
    EXPECT_EQ(pixelOf(a, 64), QPoint(6, 1));
    // A 10-pixel image fills a 12-pixel cell, so the next one starts at 6 + 12.
    EXPECT_EQ(pixelOf(b, 64), QPoint(18, 1));
    EXPECT_EQ(cache.shelfHeight, 12);
    // The union of both images: x from 6 through 27 is 22 pixels wide. The borders are not
    // included.
    EXPECT_EQ(cache.dirtyRect, QRect(6, 1, 22, 10));

    const MapBgfxHudSprite wide = cache.store(solidImage(40, 5), QSizeF(40, 5));
    // The next free x is 29, and 29 + 42 passes 64, so the cell wraps to a shelf at y 12, below
    // the tallest cell. Inside its border the image starts at (1, 13).
    EXPECT_EQ(pixelOf(wide, 64), QPoint(1, 13));
    EXPECT_EQ(cache.shelfY, 12);
    EXPECT_EQ(cache.shelfHeight, 7);
    EXPECT_EQ(cache.generation, 1u);
    EXPECT_FALSE(cache.atlasReset);
}

TEST(MapBgfxHudTextCacheTest, FullAtlasResetsAndPacksTheItemAgain)
{
    MapBgfxHudTextCache cache(64);
    cache.store(solidImage(10, 10), QSizeF(10, 10));
    // The cell is 60 wide. Even in an empty atlas it does not fit beside the white block, 5 + 60
    // being 65, but it just fits below: 4 + 60 = 64.
    const MapBgfxHudSprite big = cache.store(solidImage(58, 58), QSizeF(58, 58));
    ASSERT_TRUE(big.valid);
    EXPECT_TRUE(cache.atlasReset);
    EXPECT_EQ(cache.generation, 2u);
    // An empty atlas has no room beside the white block: the second shelf.
    EXPECT_EQ(pixelOf(big, 64), QPoint(1, 5));
    EXPECT_EQ(cache.dirtyRect, QRect(0, 0, 64, 64));
    // The red pixel of the first image is gone: a reset clears the old contents as well as the
    // bookkeeping.
    EXPECT_EQ(cache.atlas.pixelColor(6, 1).alpha(), 0);
}

TEST(MapBgfxHudTextCacheTest, ItemThatCannotFitAnEmptyAtlasLeavesTheAtlasAlone)
{
    // Cells of 66 and of 62 pixels: the second fits neither beside the white
    // block nor below it.
    for (const int extent : {64, 60}) {
        MapBgfxHudTextCache cache(64);
        const MapBgfxHudSprite kept = cache.image("kept", solidImage(10, 10), QSizeF(10, 10));
        cache.dirtyRect = QRect();
        const QImage before = cache.atlas;

        // Whether the item could ever fit has to be decided before the reset. Otherwise an
        // oversized item would wipe all the others and still not be stored.
        const MapBgfxHudSprite refused = cache.store(solidImage(extent, extent), QSizeF(extent, extent));
        EXPECT_EQ(refused, MapBgfxHudSprite());
        EXPECT_FALSE(cache.atlasReset);
        EXPECT_EQ(cache.generation, 1u);
        EXPECT_TRUE(cache.dirtyRect.isNull());
        EXPECT_EQ(cache.atlas, before);
        EXPECT_EQ(cache.cachedImage("kept", QSizeF(10, 10)), kept);
        // image() refuses in the same way and does not disturb the generation either.
        EXPECT_TRUE(cache.image("huge", solidImage(extent, extent), QSizeF(extent, extent)) == MapBgfxHudSprite());
        EXPECT_EQ(cache.generation, 1u);
    }
}

TEST(MapBgfxHudTextCacheTest, RatioAndDpiResetOnlyOnARealChange)
{
    MapBgfxHudTextCache cache(64);
    cache.text("A", testFont());
    cache.dirtyRect = QRect();
    // Zero, negative and non-finite ratios are ignored, and 1.0000001 is too close to the present
    // ratio to count as a change.
    for (const double ratio : {0.0, -1.0, double(NAN), double(INFINITY), 1.0000001})
        cache.setDevicePixelRatio(ratio);
    for (const double dpi : {1.0, 0.0, double(NAN), 96.0000001})
        cache.setLogicalDpi(dpi);
    EXPECT_EQ(cache.generation, 1u);
    EXPECT_EQ(cache.sprites.size(), 1);
    EXPECT_TRUE(cache.dirtyRect.isNull());

    cache.setDevicePixelRatio(2);
    EXPECT_EQ(cache.devicePixelRatio, 2.0);
    EXPECT_EQ(cache.generation, 2u);
    EXPECT_TRUE(cache.sprites.isEmpty());
    EXPECT_EQ(cache.atlas.size(), QSize(128, 128)) << "as much room for logical pixels";
    EXPECT_EQ(cache.dirtyRect, cache.atlas.rect());
    // Stays false here: the flag is for a reset forced by a full atlas in the middle of packing,
    // not for one caused by a new setting.
    EXPECT_FALSE(cache.atlasReset);

    cache.setLogicalDpi(144);
    EXPECT_EQ(cache.logicalDpi, 144.0);
    EXPECT_EQ(cache.generation, 3u);
}

TEST(MapBgfxHudTextCacheTest, TextIsRasterisedWhiteOnceAndThenServedFromTheCache)
{
    MapBgfxHudTextCache cache(256);
    const QFont font = testFont();
    const MapBgfxHudSprite sprite = cache.text("Zarvo 12", font);
    ASSERT_TRUE(sprite.valid);
    const QFontMetricsF metrics(font);
    // One pixel of padding on the left and right, so that glyphs reaching past their advance are
    // not cut off; contentOffset tells the caller where the text really starts.
    EXPECT_EQ(sprite.size, QSizeF(std::ceil(metrics.horizontalAdvance("Zarvo 12") + 2), std::ceil(metrics.lineSpacing())));
    EXPECT_EQ(sprite.contentOffset, QPointF(1, 0));
    EXPECT_TRUE(cache.sprites.contains("T|" + font.key() + "|Zarvo 12"));
    const QRect region = rectOf(sprite, 256);
    EXPECT_TRUE(regionHas(cache.atlas, region, [](QColor c) { return c.alpha() > 200; }));
    // Every pixel with any coverage must be pure white, since the colour is applied at drawing
    // time and one sprite then serves all text colours.
    EXPECT_FALSE(regionHas(cache.atlas, region, [](QColor c) {
        return c.alpha() > 0 && (c.red() != 255 || c.green() != 255 || c.blue() != 255);
    }));

    // An arbitrary marker: a cache hit writes no pixels and so must leave it as it is.
    cache.dirtyRect = QRect(1, 2, 3, 4);
    const quint64 generation = cache.generation;
    EXPECT_EQ(cache.text("Zarvo 12", font), sprite);
    EXPECT_EQ(cache.dirtyRect, QRect(1, 2, 3, 4));
    EXPECT_EQ(cache.generation, generation);
}

TEST(MapBgfxHudTextCacheTest, HaloTextPadsByTheRadiusAndStrokesOnlyAPositiveOne)
{
    MapBgfxHudTextCache cache(512);
    const QFont font = testFont();
    const quint32 red = 0xFFFF0000u;
    const quint32 blue = 0xFF0000FFu;
    // Wide limits, because smoothed edges mix the two colours.
    const auto hasBlue = [](QColor c) { return c.blue() > 128 && c.red() < 64; };

    const MapBgfxHudSprite plain = cache.haloText("J7", font, red, blue, 0);
    ASSERT_TRUE(plain.valid);
    // The padding is the radius plus 1: 1 pixel for radius 0 and 3 for radius 2, so both sides
    // together add 6 to the size below.
    EXPECT_EQ(plain.contentOffset, QPointF(1, 1));
    EXPECT_FALSE(regionHas(cache.atlas, rectOf(plain, 512), hasBlue));

    const MapBgfxHudSprite halo = cache.haloText("J7\n\nJ", font, red, blue, 2);
    ASSERT_TRUE(halo.valid);
    EXPECT_EQ(halo.contentOffset, QPointF(3, 3));
    const QSizeF block = MapBgfxHudTextCache::measureBlock("J7\n\nJ", font);
    EXPECT_EQ(halo.size, QSizeF(std::ceil(block.width() + 6), std::ceil(block.height() + 6)));
    EXPECT_TRUE(regionHas(cache.atlas, rectOf(halo, 512), hasBlue));
    EXPECT_TRUE(regionHas(cache.atlas, rectOf(halo, 512), [](QColor c) { return c.red() > 200 && c.blue() < 64; }));

    EXPECT_TRUE(cache.containsHaloText("J7", font, red, blue, 0));
    // The radius is part of the key; the same text with another halo is a separate sprite.
    EXPECT_FALSE(cache.containsHaloText("J7", font, red, blue, 1));
    // The colours appear in the key as decimal numbers: 0xFFFF0000 is 4294901760.
    EXPECT_EQ(MapBgfxHudTextCache::haloKey("x", font, red, blue, 12.5),
              "L|" + font.key() + "|4294901760|4278190335|12.5|x");
    // Padding of 3 on each side turns 10 x 4 into 16 x 10, and the cell border adds 2 each way: 18
    // * 12 pixels.
    EXPECT_EQ(cache.haloTextFootprint(QSizeF(10, 4), 2), (16 + 2) * (10 + 2));
}

TEST(MapBgfxHudTextCacheTest, BlocksCountEveryLineIncludingEmptyOnes)
{
    const QFont font = testFont();
    const double line = QFontMetricsF(font).lineSpacing();
    EXPECT_EQ(MapBgfxHudTextCache::measureBlock("ab\n\ncd", font).height(), 3 * line);
    // Empty text has no width but still counts as one line.
    EXPECT_EQ(MapBgfxHudTextCache::measureBlock("", font), QSizeF(0, line));
    EXPECT_EQ(MapBgfxHudTextCache::measureBlock("i\nWWW", font).width(),
              MapBgfxHudTextCache::measure("WWW", font).width());
}

TEST(MapBgfxHudTextCacheTest, ImagesScaleToTheDevicePixelRatioAndAreFoundByNameAndSize)
{
    MapBgfxHudTextCache cache(64);
    cache.setDevicePixelRatio(2);
    // A size without width, or a null image, is refused and leaves no entry behind.
    EXPECT_EQ(cache.image("icon", solidImage(3, 3), QSizeF(0, 10)), MapBgfxHudSprite());
    EXPECT_EQ(cache.image("icon", QImage(), QSizeF(5, 5)), MapBgfxHudSprite());
    EXPECT_TRUE(cache.sprites.isEmpty());
    EXPECT_FALSE(cache.cachedImage("never", QSizeF(5, 5)).valid);

    const MapBgfxHudSprite icon = cache.image("icon", solidImage(3, 3), QSizeF(5, 2.5));
    ASSERT_TRUE(icon.valid);
    // 5 x 2.5 logical pixels at ratio 2 become 10 x 5 atlas pixels; the square source is stretched
    // to the requested shape.
    EXPECT_EQ(rectOf(icon, cache.atlas.width()).size(), QSize(10, 5));
    EXPECT_EQ(icon.size, QSizeF(5, 2.5));
    EXPECT_EQ(icon.contentOffset, QPointF());
    EXPECT_TRUE(cache.sprites.contains("I|icon|5x2.5"));
    EXPECT_EQ(cache.cachedImage("icon", QSizeF(5, 2.5)), icon);
    // The name alone does not match; the logical size is part of the key.
    EXPECT_FALSE(cache.cachedImage("icon", QSizeF(5, 5)).valid);
}

} // namespace
