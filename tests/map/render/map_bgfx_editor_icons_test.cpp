/*
 * Checks how editor icons are scaled, given a glow and stored in the HUD atlas. MapBgfxEditorIcons
 * renders an icon from a file or a built-in default and places it in the text cache passed to it,
 * and the tests read the pixels back from that cache's atlas. The icon source remembers earlier
 * results, failed loads included, so the order of calls within a test matters.
 */
#include "map/render/map_bgfx_editor_icons.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Highlight = MapBgfxEditorOverlay::Highlight;
constexpr auto kJunction = InfrastructureEntity::Junction;

class EditorIcons : public ::testing::Test {
protected:
    // An opaque red source of the given size, written to the temporary folder.
    QString writeSource(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(200, 0, 0));
        const QString path = folder.filePath(QStringLiteral("icon_%1x%2.png").arg(width).arg(height));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The atlas pixels of a sprite.
    QImage spritePixels(const MapBgfxHudSprite& sprite) const
    {
        const int side = cache.atlas.width();
        // The corners of this QRect are both inclusive, so the far one is reduced by 1 to get the
        // exact size. The atlas is taken to be square: its width scales v as well as u.
        return cache.atlas.copy(QRect(QPoint(qRound(sprite.uMin * side), qRound(sprite.vMin * side)),
                                      QPoint(qRound(sprite.uMax * side) - 1, qRound(sprite.vMax * side) - 1)));
    }

    QTemporaryDir folder;
    MapBgfxEditorIcons icons;
    MapBgfxHudTextCache cache{1024};
};

TEST_F(EditorIcons, NoCacheOrNoSizeGivesNoIcon)
{
    const QString path = writeSource(16, 16);
    for (const auto& [c, size] : {std::pair{static_cast<MapBgfxHudTextCache*>(nullptr), 24}, {&cache, 0}}) {
        const MapBgfxEditorOverlay::Icon icon = icons.icon(c, kJunction, path, size, Highlight::None);
        EXPECT_FALSE(icon.sprite.valid);
        EXPECT_EQ(icon.width + icon.height + icon.margin, 0.0);
    }
}

TEST_F(EditorIcons, AMissingFileIsTriedOnce)
{
    const QString path = folder.filePath(QStringLiteral("late.png"));
    EXPECT_FALSE(icons.icon(&cache, kJunction, path, 24, Highlight::None).sprite.valid);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    // The file exists by now, but the earlier failure for this path is remembered and the disk is
    // not tried again.
    EXPECT_FALSE(icons.icon(&cache, kJunction, path, 24, Highlight::None).sprite.valid);
}

TEST_F(EditorIcons, HeightFollowsTheAspectRoundedHalfUp)
{
    const QString path = writeSource(64, 32);
    const struct {
        int size;
        double height;
    } cases[] = {{24, 12.0}, {25, 13.0}};
    for (const auto& c : cases) {
        const MapBgfxEditorOverlay::Icon icon = icons.icon(&cache, kJunction, path, c.size, Highlight::None);
        ASSERT_TRUE(icon.sprite.valid);
        EXPECT_EQ(icon.width, c.size);
        EXPECT_EQ(icon.height, c.height);
        EXPECT_EQ(icon.margin, 0.0);
        EXPECT_EQ(icon.sprite.size, QSizeF(c.size, c.height));
    }
}

TEST_F(EditorIcons, HighlightsLeaveRoomForTheGlow)
{
    const QString path = writeSource(64, 32);
    const MapBgfxEditorOverlay::Icon selected = icons.icon(&cache, kJunction, path, 24, Highlight::Selected);
    // The margin of 9 goes on all four sides: 24 + 18 = 42 wide and 12 + 18 = 30 high. Width and
    // height of the icon itself leave the margin out.
    EXPECT_EQ(selected.margin, 9.0);
    EXPECT_EQ(selected.sprite.size, QSizeF(42, 30));
    // Blue glow just outside the icon, nothing in the far corner.
    const QImage pixels = spritePixels(selected.sprite);
    ASSERT_EQ(pixels.size(), QSize(42, 30));
    // The icon starts at y = 9, so this pixel is 4 px above its top edge, inside the margin.
    EXPECT_GT(qAlpha(pixels.pixel(21, 5)), 100);
    EXPECT_GT(qBlue(pixels.pixel(21, 5)), qRed(pixels.pixel(21, 5)));
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);

    // An unknown highlight still gets the margin but no glow, and the icon is drawn in the middle
    // as usual.
    const MapBgfxEditorOverlay::Icon unknown = icons.icon(&cache, kJunction, path, 24, Highlight(7));
    EXPECT_EQ(unknown.margin, 9.0);
    const QImage plain = spritePixels(unknown.sprite);
    EXPECT_EQ(qAlpha(plain.pixel(21, 5)), 0);
    EXPECT_EQ(qRed(plain.pixel(21, 15)), 200);
}

TEST_F(EditorIcons, LogicalSizeStaysAtAnyPixelRatio)
{
    cache.setDevicePixelRatio(1.5);
    const QString path = writeSource(40, 40);
    const MapBgfxEditorOverlay::Icon icon = icons.icon(&cache, kJunction, path, 24, Highlight::Error);
    ASSERT_TRUE(icon.sprite.valid);
    EXPECT_EQ(icon.sprite.size, QSizeF(42, 42));
    EXPECT_EQ(icon.width, 24.0);
    // Red glow reaches 6 logical px (9 device px) beyond the 36-px icon.
    const QImage pixels = spritePixels(icon.sprite);
    // In device pixels the margin is 13.5 and the glow reaches 9 further out, to y = 4.5. Row 6 is
    // therefore inside the glow and row 1 outside it.
    EXPECT_GT(qAlpha(pixels.pixel(31, 6)), 0);
    EXPECT_EQ(qAlpha(pixels.pixel(31, 1)), 0);
}

TEST_F(EditorIcons, DefaultIconsAreMemoisedPerAtlasGeneration)
{
    const MapBgfxEditorOverlay::Icon first = icons.icon(&cache, kJunction, QString(), 24, Highlight::Selected);
    ASSERT_TRUE(first.sprite.valid);
    const QSizeF logical(first.width + 18.0, first.height + 18.0);
    // The cache key joins the path, the size and the highlight, and the logical size includes 9 px
    // of margin on both sides.
    EXPECT_TRUE(cache.cachedImage(QStringLiteral("E|:/icon/junction.png|24|1"), logical).valid);

    // The memo answers even though the cache forgot the sprite.
    cache.sprites.clear();
    EXPECT_EQ(icons.icon(&cache, kJunction, QString(), 24, Highlight::Selected).sprite, first.sprite);
    EXPECT_TRUE(cache.sprites.isEmpty());

    // A new generation makes the memo stale, so the icon is rendered again and its sprite is back
    // in the cache.
    ++cache.generation;
    icons.icon(&cache, kJunction, QString(), 24, Highlight::Selected);
    EXPECT_TRUE(cache.cachedImage(QStringLiteral("E|:/icon/junction.png|24|1"), logical).valid);
}

} // namespace
