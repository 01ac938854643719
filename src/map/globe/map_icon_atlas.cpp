/*
 * Lays the infrastructure icons out in one image, paints them, and answers where each lies.
 * Painting and lookup read the same table of shapes and pixel rectangles, built once from
 * mapIconShapes(), so image and texture coordinates agree whichever is asked for first. Each image
 * request paints afresh from that table.
 */
#include "map/globe/map_icon_atlas.h"

#include "map/globe/map_icon_shapes.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The row has to fit: the icons come out 256, 193, 256, 256 and 256 pixels wide and the last ends
// at x 1237, so another full-size icon needs a wider atlas.
constexpr int atlasWidth = 1280;
constexpr int atlasHeight = 264;
// Every icon's longer side, in pixels.
constexpr double iconPixels = 256.0;
constexpr int gap = 4;

struct MapIconAsset {
    MapIconShape shape;
    QRect pixels;
};

// Side by side from x 4, 4 pixels apart, centred vertically.
QList<MapIconAsset> laidOut(const QList<MapIconShape>& shapes)
{
    QList<MapIconAsset> assets;
    int left = gap;
    for (const MapIconShape& shape : shapes) {
        // The longer side becomes 256 pixels. The tank, 138 x 183, scales by about 1.399 to 193 x
        // 256, which puts its top at (264 - 256) / 2 = 4.
        const double scale = iconPixels / std::max(shape.width, shape.height);
        const int width = std::max(1, static_cast<int>(std::round(shape.width * scale)));
        const int height = std::max(1, static_cast<int>(std::round(shape.height * scale)));
        const int top = (atlasHeight - height) / 2;
        assets.append({shape, QRect(left, top, width, height)});
        left += width + gap;
    }
    return assets;
}

// Built on first use; the function-local static makes that thread-safe.
const QList<MapIconAsset>& assets()
{
    static const QList<MapIconAsset> table = laidOut(mapIconShapes());
    return table;
}

// The pointer leads into the static table, so it stays valid after the call; null means the kind
// has no icon.
const MapIconAsset* assetOf(InfrastructureEntity kind)
{
    const QList<MapIconAsset>& all = assets();
    const auto found = std::find_if(all.begin(), all.end(), [kind](const MapIconAsset& asset) {
        return asset.shape.kind == kind;
    });
    return found == all.end() ? nullptr : &*found;
}

void paintIcon(QPainter& painter, const MapIconAsset& asset)
{
    const MapIconShape& shape = asset.shape;
    // Rounding to whole pixels makes the two scales differ slightly, so each axis gets its own.
    const double sx = asset.pixels.width() / shape.width;
    const double sy = asset.pixels.height() / shape.height;
    QTransform toPixels;
    toPixels.translate(asset.pixels.left(), asset.pixels.top());
    toPixels.scale(sx, sy);

    if (!shape.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2e, 0x8b, 0xc0));
        painter.drawPath(toPixels.map(shape.fill));
    }
    if (!shape.outline.isEmpty()) {
        QPen pen(QColor(0x11, 0x18, 0x20));
        // The path is mapped to pixels before drawing, so the painter does not scale the pen and
        // its width is converted here.
        pen.setWidthF(std::min(sx, sy) * shape.strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(toPixels.map(shape.outline));
    }
}

} // namespace

QImage mapIconAtlasImage()
{
    QImage image(atlasWidth, atlasHeight, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const MapIconAsset& asset : assets())
        paintIcon(painter, asset);
    // Painting ends before the image is returned, while the painter would otherwise still be
    // active on it.
    painter.end();
    return image;
}

MapIconAtlasEntry mapIconAtlasEntry(InfrastructureEntity kind)
{
    const MapIconAsset* asset = assetOf(kind);
    if (!asset)
        return {};
    const QRect& pixels = asset->pixels;
    // The aspect comes from the icon units, not the rounded pixels: the reservoir gives 1 x
    // 138/186.
    const double longer = std::max(asset->shape.width, asset->shape.height);
    return MapIconAtlasEntry {true,
                              pixels.left() / double(atlasWidth),
                              pixels.top() / double(atlasHeight),
                              pixels.width() / double(atlasWidth),
                              pixels.height() / double(atlasHeight),
                              asset->shape.width / longer,
                              asset->shape.height / longer};
}

bool mapHasIcon(InfrastructureEntity kind)
{
    return assetOf(kind) != nullptr;
}
