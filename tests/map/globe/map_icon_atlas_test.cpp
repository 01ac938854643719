/*
 * Checks the icon atlas from both sides: the texture rectangles handed out per entity kind, and
 * the pixels painted into the 1280 x 264 image. The two must agree, so the tests turn the
 * fractional rectangles back into pixels and use them to decide where paint may appear. A kind
 * without an icon gets an entry marked invalid rather than an error.
 */
#include "map/globe/map_icon_atlas.h"

#include <QRect>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = InfrastructureEntity;

// Listed in the order of the icons from left to right; the spacing test relies on it.
const K iconKinds[] = {K::Reservoir, K::Tank, K::Pump, K::Valve, K::DemandPoint};

// The entry's rectangle back in atlas pixels.
QRect pixelRect(const MapIconAtlasEntry& entry)
{
    // Rounded, not truncated: a fraction times the image size can land just below the whole
    // number, and the rectangle would then be a pixel off.
    return QRect(static_cast<int>(std::lround(entry.x * 1280)),
                 static_cast<int>(std::lround(entry.y * 264)),
                 static_cast<int>(std::lround(entry.width * 1280)),
                 static_cast<int>(std::lround(entry.height * 264)));
}

} // namespace

TEST(MapIconAtlas, EntriesGiveTextureRectanglesAndAspects)
{
    // In pixels this is x = 0.003125 * 1280 = 4, y = 37, width 256 and height 190. The aspect,
    // 0.74194, is that of the shape itself and not of the rounded pixels, as 190 / 256 would be
    // 0.74219.
    const MapIconAtlasEntry reservoir = mapIconAtlasEntry(K::Reservoir);
    EXPECT_TRUE(reservoir.valid);
    EXPECT_DOUBLE_EQ(reservoir.x, 0.003125);
    EXPECT_DOUBLE_EQ(reservoir.y, 0.14015151515151514);
    EXPECT_DOUBLE_EQ(reservoir.width, 0.2);
    EXPECT_DOUBLE_EQ(reservoir.height, 0.7196969696969697);
    EXPECT_DOUBLE_EQ(reservoir.aspectX, 1.0);
    EXPECT_DOUBLE_EQ(reservoir.aspectY, 0.7419354838709677);

    const MapIconAtlasEntry tank = mapIconAtlasEntry(K::Tank);
    EXPECT_DOUBLE_EQ(tank.aspectX, 0.7540983606557377);
    EXPECT_DOUBLE_EQ(tank.aspectY, 1.0);

    for (const K square : {K::Valve, K::DemandPoint}) {
        const MapIconAtlasEntry entry = mapIconAtlasEntry(square);
        EXPECT_EQ(pixelRect(entry).size(), QSize(256, 256));
        EXPECT_EQ(std::pair(entry.aspectX, entry.aspectY), std::pair(1.0, 1.0));
    }
    for (const K kind : iconKinds)
        EXPECT_TRUE(mapHasIcon(kind)) << static_cast<int>(kind);
}

TEST(MapIconAtlas, KindsWithoutIconGetTheInvalidEntry)
{
    for (const int value : {0, 1, 4, 8, 17, -1}) {
        const K kind = static_cast<K>(value);
        const MapIconAtlasEntry entry = mapIconAtlasEntry(kind);
        EXPECT_FALSE(mapHasIcon(kind)) << value;
        EXPECT_FALSE(entry.valid) << value;
        // The rectangle is empty, but the aspects stay 1, so scaling by them changes nothing.
        EXPECT_EQ(std::tuple(entry.x, entry.y, entry.width, entry.height),
                  std::tuple(0.0, 0.0, 0.0, 0.0))
            << value;
        EXPECT_EQ(std::pair(entry.aspectX, entry.aspectY), std::pair(1.0, 1.0)) << value;
    }
}

TEST(MapIconAtlas, IconsSitSideBySideFourPixelsApart)
{
    int previousRight = -1;
    for (const K kind : iconKinds) {
        const QRect rect = pixelRect(mapIconAtlasEntry(kind));
        // QRect::right() is the last column inside the rectangle, so 5 more leaves four free
        // columns. Starting from -1 puts the first icon at x = 4.
        EXPECT_EQ(rect.left(), previousRight + 5) << static_cast<int>(kind);
        EXPECT_EQ(std::max(rect.width(), rect.height()), 256) << static_cast<int>(kind);
        // Compares the free rows above and below, for the pump 37 and 264 - 226 - 1 = 37. A
        // difference of 1 is allowed for icons of odd height.
        EXPECT_LE(std::abs(rect.top() - (264 - rect.bottom() - 1)), 1) << "centred vertically";
        previousRight = rect.right();
    }
    EXPECT_EQ(pixelRect(mapIconAtlasEntry(K::Tank)), QRect(QPoint(264, 4), QPoint(456, 259)));
    EXPECT_EQ(pixelRect(mapIconAtlasEntry(K::Pump)), QRect(QPoint(461, 37), QPoint(716, 226)));
}

TEST(MapIconAtlas, ImagePaintsTheIconsInsideTheirRectanglesOnly)
{
    const QImage image = mapIconAtlasImage();
    ASSERT_EQ(image.size(), QSize(1280, 264));
    ASSERT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);

    // Strokes are centred on the shapes, so a few reach past the icon's box:
    // the reservoir's bottom by 2.75 px, the star's round joins by 1.83 px.
    QList<QRect> reach;
    for (const K kind : iconKinds)
        reach.append(pixelRect(mapIconAtlasEntry(kind)).adjusted(-3, -3, 3, 3));
    // Counted and checked once at the end, so misplaced paint gives one failure instead of
    // thousands.
    int strayPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool near = std::any_of(reach.begin(), reach.end(),
                                          [x, y](const QRect& r) { return r.contains(x, y); });
            if (!near && qAlpha(image.pixel(x, y)) != 0)
                ++strayPixels;
        }
    }
    EXPECT_EQ(strayPixels, 0);

    const QRgb fill = qRgb(0x2e, 0x8b, 0xc0);
    const QRgb outline = qRgb(0x11, 0x18, 0x20);
    struct Probe {
        const char* what;
        int x;
        int y;
        QRgb expected;
    };
    // Most probes sit at the middle of an icon, such as 264 + 96 = 360 for the tank. The pump is
    // probed 31 px in for its casing and 95 px in for its transparent hole. The gap needs its own
    // probe at x = 260, because the 3 px margins above reach across the four columns between
    // neighbours.
    const Probe probes[] = {
        {"reservoir basin", 132, 132, fill},  {"tank body", 360, 132, fill},
        {"pump casing", 492, 132, fill},      {"pump hole", 556, 132, qRgba(0, 0, 0, 0)},
        {"valve cross", 849, 132, outline},   {"demand point star", 1109, 132, fill},
        {"gap between icons", 260, 132, qRgba(0, 0, 0, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.x, p.y), p.expected) << p.what;
}

TEST(MapIconAtlas, EveryCallPaintsTheSameImage)
{
    // QImage compares the contents, so this holds whether the image is painted anew or shared.
    EXPECT_EQ(mapIconAtlasImage(), mapIconAtlasImage());
}
