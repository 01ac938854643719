/*
 * Rasterises text and images once and keeps them as sprites in a single square atlas image.
 * Lookups go by key; a miss paints a temporary image, which store() packs into the atlas along
 * horizontal shelves and storeUnder() records. When the atlas is full it is cleared and filled
 * afresh, so coordinates handed out earlier stop being valid and generation goes up. A change of
 * pixel ratio or DPI does the same, which is why neither is part of a key.
 */
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWhiteBlock = 4;
constexpr int kMinimumSide = 64;
constexpr int kMaximumSide = 8192;

// Numbers in keys: general format, 6 significant digits.
QString keyNumber(double value)
{
    return QString::number(value, 'g', 6);
}

QString imageKey(const QString& name, const QSizeF& logicalSize)
{
    return QStringLiteral("I|%1|%2x%3").arg(name, keyNumber(logicalSize.width()), keyNumber(logicalSize.height()));
}

double nonNegative(double value)
{
    return value > 0.0 ? value : 0.0;
}

} // namespace

// The atlas image itself is not allocated here; sizeAtlas() just computes the side, and
// ensureAtlas() creates the image on first use.
MapBgfxHudTextCache::MapBgfxHudTextCache(int atlasSide) : sideAtRatioOne_(std::max(kMinimumSide, atlasSide))
{
    sizeAtlas();
    reset();
}

void MapBgfxHudTextCache::sizeAtlas()
{
    // Ratios below 1 do not shrink the atlas. A side of 2048 becomes 3072 at ratio 1.5 and stops
    // at 8192 at ratio 5, while a larger side given to the constructor is itself the limit.
    side_ = int(std::min(std::ceil(sideAtRatioOne_ * std::max(1.0, devicePixelRatio)),
                         double(std::max(kMaximumSide, sideAtRatioOne_))));
    // The new image has undefined pixels until reset() clears it, so a caller that may replace the
    // atlas must call reset() next.
    if (!atlas.isNull() && atlas.width() != side_)
        atlas = QImage(side_, side_, QImage::Format_RGBA8888_Premultiplied);
}

void MapBgfxHudTextCache::ensureAtlas()
{
    if (!atlas.isNull())
        return;
    atlas = QImage(side_, side_, QImage::Format_RGBA8888_Premultiplied);
    clearAtlas();
}

void MapBgfxHudTextCache::clearAtlas()
{
    // A new QImage is not initialised, and the transparent fill also gives sprites their clear
    // borders.
    atlas.fill(0);
    for (int y = 0; y < kWhiteBlock; ++y) {
        for (int x = 0; x < kWhiteBlock; ++x)
            atlas.setPixelColor(x, y, Qt::white);
    }
}

void MapBgfxHudTextCache::reset()
{
    if (!atlas.isNull())
        clearAtlas();
    // The middle of the white block, recomputed because it depends on the side: 2 / 64 = 0.03125
    // for the smallest atlas.
    whiteUv = MapBgfxHudUv{2.0f / float(side()), 2.0f / float(side())};
    sprites.clear();
    // The first shelf starts beside the white block and is at least as high, so no sprite is
    // packed over it.
    cursorX = kWhiteBlock + 1;
    shelfY = 0;
    shelfHeight = kWhiteBlock;
    dirtyRect = QRect(0, 0, side(), side());
    ++generation;
}

void MapBgfxHudTextCache::setDevicePixelRatio(double ratio)
{
    // A ratio that is zero, negative or not finite counts as 1. The tolerance below keeps rounding
    // noise from wiping the atlas.
    const double value = std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
    if (std::abs(value - devicePixelRatio) < 1e-6)
        return;
    devicePixelRatio = value;
    sizeAtlas();
    reset();
}

void MapBgfxHudTextCache::setLogicalDpi(double dpi)
{
    const double value = std::isfinite(dpi) && dpi > 1.0 ? dpi : 96.0;
    if (std::abs(value - logicalDpi) < 1e-6)
        return;
    // The side does not depend on the DPI, so a reset is enough to drop text rasterised at the old
    // one.
    logicalDpi = value;
    reset();
}

MapBgfxHudSprite MapBgfxHudTextCache::text(const QString& text, const QFont& font)
{
    // The key holds no colour because the glyphs are painted white, so one sprite serves text
    // drawn in different colours.
    const QString key = QStringLiteral("T|") + font.key() + QLatin1Char('|') + text;
    if (const auto cached = sprites.constFind(key); cached != sprites.constEnd())
        return *cached;
    const QSizeF measured = measure(text, font);
    // One unit is added at each side for glyphs that reach past their advance width; the content
    // offset of (1, 0) reports that margin.
    const QSizeF logicalSize(std::ceil(measured.width() + 2.0), std::ceil(measured.height()));
    QImage image = canvasImage(logicalSize);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(1.0, QFontMetricsF(font, &image).ascent()), text);
    }
    return storeUnder(key, image, logicalSize, QPointF(1.0, 0.0));
}

MapBgfxHudSprite MapBgfxHudTextCache::haloText(const QString& text, const QFont& font, quint32 textArgb,
                                               quint32 haloArgb, double haloRadius)
{
    const QString key = haloKey(text, font, textArgb, haloArgb, haloRadius);
    if (const auto cached = sprites.constFind(key); cached != sprites.constEnd())
        return *cached;
    // Room for the halo plus one unit for antialiasing: a radius of 2 gives pad = 3 on each side.
    const double pad = nonNegative(haloRadius) + 1.0;
    const QSizeF block = measureBlock(text, font);
    const QSizeF logicalSize(std::ceil(block.width() + 2.0 * pad), std::ceil(block.height() + 2.0 * pad));
    QImage image = canvasImage(logicalSize);

    const QFontMetricsF metrics(font);
    QPainterPath path;
    double baseline = metrics.ascent() + pad;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Centres each line within the widest one.
        path.addText((block.width() - metrics.horizontalAdvance(line)) / 2.0 + pad, baseline, font, line);
        baseline += metrics.lineSpacing();
    }
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so a width of twice the radius reaches one radius
        // outwards. The fill comes second and covers the inner half of the stroke.
        if (haloRadius > 0.0)
            painter.strokePath(path, QPen(QColor::fromRgba(haloArgb), 2.0 * haloRadius, Qt::SolidLine,
                                          Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(path, QColor::fromRgba(textArgb));
    }
    return storeUnder(key, image, logicalSize, QPointF(pad, pad));
}

bool MapBgfxHudTextCache::containsHaloText(const QString& text, const QFont& font, quint32 textArgb,
                                           quint32 haloArgb, double haloRadius) const
{
    return sprites.contains(haloKey(text, font, textArgb, haloArgb, haloRadius));
}

QString MapBgfxHudTextCache::haloKey(const QString& text, const QFont& font, quint32 textArgb, quint32 haloArgb,
                                     double haloRadius)
{
    return QStringLiteral("L|%1|%2|%3|%4|")
               .arg(font.key(), QString::number(textArgb), QString::number(haloArgb), keyNumber(haloRadius))
        + text;
}

// Area of the atlas cell in device pixels, estimated without rendering. A block of 40.5 by 14 with
// radius 2 at ratio 1.5 gives 72 by 32, or 2304.
double MapBgfxHudTextCache::haloTextFootprint(const QSizeF& blockSize, double haloRadius) const
{
    const double r = nonNegative(haloRadius) + 1.0;
    const double width = std::ceil((blockSize.width() + 2.0 * r) * devicePixelRatio) + 2.0;
    const double height = std::ceil((blockSize.height() + 2.0 * r) * devicePixelRatio) + 2.0;
    return width * height;
}

// The inverse of the sizing in haloText(). With side 1024, ratio 1 and radius 2 it gives 1021 - 6
// - 1 = 1014, whose cell is 1022 wide.
double MapBgfxHudTextCache::widestHaloText(double haloRadius) const
{
    // The sprite is rounded up to whole logical, then device pixels, and
    // its cell has a border of one.
    return double(side() - 3) / devicePixelRatio - 2.0 * (nonNegative(haloRadius) + 1.0) - 1.0;
}

MapBgfxHudSprite MapBgfxHudTextCache::image(const QString& name, const QImage& source, const QSizeF& logicalSize)
{
    // The key has the name and size but not the pixels, so another source under the same name
    // returns the stored sprite until the next reset.
    const QString key = imageKey(name, logicalSize);
    if (const auto cached = sprites.constFind(key); cached != sprites.constEnd())
        return *cached;
    if (source.isNull() || !(logicalSize.width() > 0.0) || !(logicalSize.height() > 0.0))
        return MapBgfxHudSprite();
    // At least one pixel each way, so a tiny logical size still gives a usable image: 16 units at
    // ratio 1.25 become 20 pixels.
    const QSize pixels(std::max(1, int(std::lround(logicalSize.width() * devicePixelRatio))),
                       std::max(1, int(std::lround(logicalSize.height() * devicePixelRatio))));
    QImage scaled = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return storeUnder(key, scaled, logicalSize, QPointF());
}

MapBgfxHudSprite MapBgfxHudTextCache::cachedImage(const QString& name, const QSizeF& logicalSize) const
{
    return sprites.value(imageKey(name, logicalSize));
}

QSizeF MapBgfxHudTextCache::measure(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.lineSpacing());
}

// An empty string splits into one empty line, so the block is still one line high.
QSizeF MapBgfxHudTextCache::measureBlock(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0.0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width, double(lines.size()) * metrics.lineSpacing());
}

// Packs the image with a clear border of one pixel. In a fresh atlas of side 64, a 10 by 12 image
// lands at (6, 1), u runs from 6/64 to 16/64, and the cursor moves from 5 to 17.
MapBgfxHudSprite MapBgfxHudTextCache::store(const QImage& image, const QSizeF& logicalSize)
{
    if (image.isNull())
        return MapBgfxHudSprite();
    const int cellWidth = image.width() + 2;
    const int cellHeight = image.height() + 2;
    // Refused before anything is touched: resetting for an item that can
    // never fit would wipe the sprites a builder's second pass relies on.
    if (!fitsEmptyAtlas(cellWidth, cellHeight))
        return MapBgfxHudSprite();
    // fitsOnShelf() moves the cursor as it tests, so the second call after the reset is needed for
    // its effect: a wide cell has to go on a shelf below the white block.
    if (!fitsOnShelf(cellWidth, cellHeight)) {
        reset();
        // Tells the user of the cache that sprites taken before this point no longer match the
        // atlas.
        atlasReset = true;
        // Fits now: checked against an empty atlas above.
        fitsOnShelf(cellWidth, cellHeight);
    }
    const int x = cursorX + 1;
    const int y = shelfY + 1;
    cursorX += cellWidth;
    shelfHeight = std::max(shelfHeight, cellHeight);
    ensureAtlas();
    {
        QPainter painter(&atlas);
        // Source mode replaces the atlas pixels, transparent ones included, instead of blending
        // over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(x, y, image);
    }
    const QRect written(x, y, image.width(), image.height());
    // The union is one bounding rectangle, so it can also cover unchanged pixels between two
    // sprites.
    dirtyRect = dirtyRect.isNull() ? written : dirtyRect.united(written);

    const double atlasSide = side();
    MapBgfxHudSprite sprite;
    sprite.valid = true;
    sprite.uMin = float(x / atlasSide);
    sprite.vMin = float(y / atlasSide);
    sprite.uMax = float((x + image.width()) / atlasSide);
    sprite.vMax = float((y + image.height()) / atlasSide);
    sprite.size = logicalSize;
    return sprite;
}

// Starts a new shelf when the cell does not fit on the rest of this one.
bool MapBgfxHudTextCache::fitsOnShelf(int cellWidth, int cellHeight)
{
    if (cursorX + cellWidth > side()) {
        shelfY += shelfHeight;
        cursorX = 0;
        shelfHeight = 0;
    }
    return shelfY + cellHeight <= side();
}

// The fit test on a freshly reset atlas, without resetting it.
bool MapBgfxHudTextCache::fitsEmptyAtlas(int cellWidth, int cellHeight) const
{
    if (std::max(cellWidth, cellHeight) > side())
        return false;
    const int firstShelfX = kWhiteBlock + 1;
    // Repeats the shelf move of fitsOnShelf(): at side 64 a cell 62 wide does not fit beside the
    // white block, since 5 + 62 exceeds 64, so it starts at row 4. The two must change together.
    const int top = firstShelfX + cellWidth > side() ? kWhiteBlock : 0;
    return top + cellHeight <= side();
}

// A transparent image of the logical size at the cache's ratio and DPI, so
// that painting on it happens in logical coordinates.
QImage MapBgfxHudTextCache::canvasImage(const QSizeF& logicalSize) const
{
    const int width = std::max(1, int(std::ceil(logicalSize.width() * devicePixelRatio)));
    const int height = std::max(1, int(std::ceil(logicalSize.height() * devicePixelRatio)));
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(0);
    // Qt stores resolution in dots per metre, and an inch is 0.0254 m: 96 DPI becomes 3780.
    const int dotsPerMeter = int(std::lround(logicalDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

MapBgfxHudSprite MapBgfxHudTextCache::storeUnder(const QString& key, QImage image, const QSizeF& logicalSize,
                                                 const QPointF& contentOffset)
{
    // With the ratio at 1, store() draws the image pixel for pixel; at a higher ratio the painter
    // would shrink it.
    image.setDevicePixelRatio(1.0);
    MapBgfxHudSprite sprite = store(image, logicalSize);
    if (!sprite.valid)
        return sprite;
    sprite.contentOffset = contentOffset;
    // Inserted after store(), whose possible reset() empties the map and would take an earlier
    // entry with it. Refused images are not recorded, so the next request tries again.
    sprites.insert(key, sprite);
    return sprite;
}
