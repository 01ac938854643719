/*
 * Supplies entity icons as atlas sprites with any highlight glow already painted in. A request for
 * a default icon first tries the memo, then the text cache under a string key, and only then is
 * the source image scaled and painted. Memo entries hold for one cache and one atlas generation,
 * so a change of either empties the memo.
 */
#include "map/render/map_bgfx_editor_icons.h"

#include "map/canvas/map_entity_glow.h"
#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "resources/zarvo_resources.h"

#include <QPainter>

#include <cmath>
#include <optional>
#include <span>

namespace {

struct Glow {
    std::optional<QColor> outer;
    std::optional<QColor> inner;
};

// Combined states put the selection colour outside and the error or stale colour inside, so both
// stay readable. Without a highlight neither colour is set and no glow is drawn.
Glow glowFor(MapBgfxEditorOverlay::Highlight highlight)
{
    using H = MapBgfxEditorOverlay::Highlight;
    switch (highlight) {
    case H::Selected:
        return {std::nullopt, MapEntityGlow::selectedColour()};
    case H::Error:
        return {std::nullopt, MapEntityGlow::errorColour()};
    case H::SelectedError:
        return {MapEntityGlow::selectedColour(), MapEntityGlow::errorColour()};
    case H::StaleError:
        return {std::nullopt, MapEntityGlow::staleColour()};
    case H::SelectedStaleError:
        return {MapEntityGlow::selectedColour(), MapEntityGlow::staleColour()};
    default:
        return {};
    }
}

// The image's silhouette in one colour, keeping its alpha.
QImage tinted(const QImage& image, const QColor& colour)
{
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    // SourceIn keeps the fill only where the image already has alpha, so the image has to be drawn
    // first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}

// Stamps the translucent silhouette once per offset, and the overlaps build up the glow. The
// margin is already in device pixels, while the offsets are logical and are scaled by the ratio.
// Opacity goes back to 1 so that the icon drawn afterwards is solid.
void drawGlow(QPainter& painter, const QImage& silhouette, double margin, double ratio,
              std::span<const QPoint> offsets)
{
    painter.setOpacity(MapEntityGlow::kOpacity);
    for (const QPoint& offset : offsets)
        painter.drawImage(QPointF(margin + offset.x() * ratio, margin + offset.y() * ratio), silhouette);
    painter.setOpacity(1.0);
}

// Size fills bits 0 to 31, highlight 32 to 39 and type 40 to 47. Highlight and type are cut to
// eight bits, so their values must stay below 256 for keys to remain distinct.
quint64 memoKey(int pixelSize, MapBgfxEditorOverlay::Highlight highlight, InfrastructureEntity type)
{
    return quint64(quint32(pixelSize)) | quint64(quint8(highlight)) << 32 | quint64(quint8(type)) << 40;
}

} // namespace

MapBgfxEditorIcons::Icon MapBgfxEditorIcons::icon(MapBgfxHudTextCache* cache, InfrastructureEntity type,
                                                  const QString& iconPath, int pixelSize, Highlight highlight)
{
    if (cache == nullptr || pixelSize < 1)
        return {};
    // Sprites from another cache or an earlier generation must not be returned, so this check
    // comes before the lookup.
    if (memoCache != cache || memoGeneration != cache->generation) {
        iconMemo.clear();
        memoCache = cache;
        memoGeneration = cache->generation;
    }
    // The memo key has no room for a path, so custom icons bypass the memo and rely on the cache's
    // string key.
    const bool memoised = iconPath.isEmpty();
    const quint64 key = memoKey(pixelSize, highlight, type);
    if (memoised) {
        const auto found = iconMemo.constFind(key);
        if (found != iconMemo.constEnd())
            return *found;
    }
    const Icon result = typeIcon(cache, type, iconPath, pixelSize, highlight);
    // Building the icon may have reset the atlas; such a sprite is not kept.
    if (memoised && result.sprite.valid && cache->generation == memoGeneration)
        iconMemo.insert(key, result);
    return result;
}

MapBgfxEditorIcons::Icon MapBgfxEditorIcons::typeIcon(MapBgfxHudTextCache* cache, InfrastructureEntity type,
                                                      const QString& iconPath, int pixelSize, Highlight highlight)
{
    const QString path = iconPath.isEmpty() ? MapEntityPixmapRenderer::pixmapPathForEntity(type) : iconPath;
    // The reference points into the sources hash, where a later insertion may move it. Load no
    // other image while it is in use.
    const QImage& image = source(path);
    if (image.isNull() || image.width() < 1)
        return {};
    Icon result;
    result.width = pixelSize;
    // Height follows the source's proportions: a 40 x 60 image at size 20 becomes 30 high.
    result.height = std::max(1.0, std::round(double(image.height()) * pixelSize / image.width()));
    // The margin has to cover the farthest glow offset, or the glow is cut off at the sprite's
    // edge.
    result.margin = highlight == Highlight::None ? 0.0 : 9.0;
    const QSizeF logicalSize(result.width + 2.0 * result.margin, result.height + 2.0 * result.margin);
    const QString key = QStringLiteral("E|%1|%2|%3").arg(path).arg(pixelSize).arg(int(highlight));
    result.sprite = cache->cachedImage(key, logicalSize);
    if (result.sprite.valid)
        return result;

    // Painting is done in device pixels while the sprite keeps its logical size. At ratio 2, a
    // highlighted icon 24 wide is painted 48 + 2 * 18 = 84 pixels wide for 42 logical ones.
    const double ratio = cache->devicePixelRatio;
    const int pw = std::max(1, int(std::round(result.width * ratio)));
    const int ph = std::max(1, int(std::round(result.height * ratio)));
    const int pm = int(std::round(result.margin * ratio));
    const QImage scaled = image.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage painted(pw + 2 * pm, ph + 2 * pm, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        // The block ends the painter before the image is handed to the cache.
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const Glow glow = glowFor(highlight);
        // The outer glow goes first so that the inner glow and then the icon lie over it.
        if (glow.outer)
            drawGlow(painter, tinted(scaled, *glow.outer), pm, ratio, MapEntityGlow::kOuterOffsets);
        if (glow.inner)
            drawGlow(painter, tinted(scaled, *glow.inner), pm, ratio, MapEntityGlow::kInnerOffsets);
        painter.drawImage(QPointF(pm, pm), scaled);
    }
    result.sprite = cache->image(key, painted, logicalSize);
    return result;
}

const QImage& MapBgfxEditorIcons::source(const QString& path)
{
    auto found = sources.find(path);
    if (found == sources.end()) {
        zarvoRegisterResources();
        QImage loaded(path);
        if (!loaded.isNull())
            loaded = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Failed loads are stored as well, so a missing file is tried once and not on every frame.
        found = sources.insert(path, loaded);
    }
    return *found;
}
