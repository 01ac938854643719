/*
 * Loads, scales, caches, measures and paints entity icons. Placement, hit testing and painting all
 * fetch the icon through pixmap() with the same path and width, so they agree on its size. The
 * cache is filled from const methods on first use and is emptied only by clearCache.
 */
#include "map/canvas/map_entity_pixmap_renderer.h"

#include "map/canvas/map_entity_glow.h"
#include "resources/zarvo_resources.h"

#include <QPainter>

#include <span>

namespace {

using Offsets = std::span<const QPoint>;

// Uses only the top-left corner of the target and draws the silhouette at its own size, so the
// glow fits the icon when the target has the size of the pixmap, as the two rectangle methods give
// it.
void drawGlow(QPainter& painter, const QPixmap& tinted, const QRectF& target, Offsets offsets)
{
    // The lowered opacity must not carry over to the icon painted afterwards.
    painter.save();
    painter.setOpacity(MapEntityGlow::kOpacity);
    for (const QPoint& offset : offsets)
        painter.drawPixmap(QPointF(target.x() + offset.x(), target.y() + offset.y()), tinted);
    painter.restore();
}

} // namespace

QString MapEntityPixmapRenderer::pixmapPathForEntity(InfrastructureEntity entity)
{
    switch (static_cast<int>(entity)) {
    case 1:
        return QStringLiteral(":/icon/junction.png");
    case 2:
        return QStringLiteral(":/icon/reservoir.png");
    case 3:
        return QStringLiteral(":/icon/tower.png");
    case 4:
        return QStringLiteral(":/icon/pipe.png");
    case 5:
        return QStringLiteral(":/icon/pump.png");
    case 6:
        return QStringLiteral(":/icon/valve.png");
    case 7:
        return QStringLiteral(":/icon/demand_point.png");
    case 8:
    case 14:
    case 15:
    case 16:
    case 17:
        return QStringLiteral(":/icon/electricity.png");
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        return QStringLiteral(":/icon/energy.png");
    default:
        return QStringLiteral(":/icon/geomarker.png");
    }
}

QString MapEntityPixmapRenderer::cacheKey(const QString& path, int width)
{
    // The separator keeps pairs apart that would otherwise run together: "a1" at width 2 gives
    // "a1|2", and "a" at width 12 gives "a|12".
    return path + QLatin1Char('|') + QString::number(width);
}

QPixmap MapEntityPixmapRenderer::tintedPixmap(const QPixmap& source, const QColor& colour)
{
    QPixmap tinted(source.size());
    // A new pixmap has undefined content, which would show through the transparent parts of the
    // icon.
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, source);
    // SourceIn keeps the fill only where the icon has already been drawn, scaled by its alpha, so
    // soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), colour);
    return tinted;
}

QPixmap MapEntityPixmapRenderer::pixmap(const QString& path, int width) const
{
    const QString key = cacheKey(path, width);
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    // Runs before the load because paths starting with ":/" are looked up in Qt's resource system.
    zarvoRegisterResources();
    QPixmap loaded(path);
    if (!loaded.isNull() && width > 0)
        loaded = loaded.scaledToWidth(width, Qt::SmoothTransformation);
    cache.insert(key, loaded);
    return loaded;
}

QRectF MapEntityPixmapRenderer::bottomAnchoredRect(QPointF anchor, const QString& path,
                                                   int width) const
{
    const QSize size = pixmap(path, width).size();
    // Screen y grows downwards, so the top is the anchor minus the height. A 20 by 30 icon
    // anchored at (100, 200) covers x 100 to 120 and y 170 to 200. A failed load gives an empty
    // rectangle at the anchor.
    return {anchor.x(), anchor.y() - size.height(), double(size.width()), double(size.height())};
}

QRectF MapEntityPixmapRenderer::centeredRect(QPointF centre, const QString& path, int width) const
{
    const QSize size = pixmap(path, width).size();
    return {centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0,
            double(size.width()), double(size.height())};
}

bool MapEntityPixmapRenderer::hitTest(const QString& path, int width, const QRectF& rect,
                                      QPointF point) const
{
    // The whole rectangle counts as a hit, transparent corners included, but an icon that failed
    // to load is not hit.
    return !pixmap(path, width).isNull() && rect.contains(point);
}

void MapEntityPixmapRenderer::paint(QPainter& painter, const QString& path, int width,
                                    const QRectF& target, Highlight highlight) const
{
    const QPixmap icon = pixmap(path, width);
    if (icon.isNull())
        return;
    switch (highlight) {
    case Highlight::None:
        break;
    case Highlight::SelectedError:
    case Highlight::SelectedStaleError:
        // The wider selection ring goes first, so the error or stale glow lies over it near the
        // icon and the selection colour stays visible outside.
        drawGlow(painter, tintedPixmap(icon, MapEntityGlow::selectedColour()), target, MapEntityGlow::kOuterOffsets);
        drawGlow(painter,
                 tintedPixmap(icon, highlight == Highlight::SelectedError ? MapEntityGlow::errorColour()
                                                                           : MapEntityGlow::staleColour()),
                 target, MapEntityGlow::kInnerOffsets);
        break;
    case Highlight::Selected:
        drawGlow(painter, tintedPixmap(icon, MapEntityGlow::selectedColour()), target, MapEntityGlow::kInnerOffsets);
        break;
    case Highlight::StaleError:
        drawGlow(painter, tintedPixmap(icon, MapEntityGlow::staleColour()), target, MapEntityGlow::kInnerOffsets);
        break;
    default:
        drawGlow(painter, tintedPixmap(icon, MapEntityGlow::errorColour()), target, MapEntityGlow::kInnerOffsets);
        break;
    }
    // Drawn last, so the icon covers the middle of its glow.
    painter.drawPixmap(target, icon, QRectF(icon.rect()));
}

void MapEntityPixmapRenderer::clearCache()
{
    // Also forgets failed loads, so the next request for such a path tries it again.
    cache.clear();
}
