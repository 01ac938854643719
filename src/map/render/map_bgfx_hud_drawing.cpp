// Drawing routines that every HUD panel shares.

#include "map/render/map_bgfx_hud.h"

#include "map/render/map_bgfx_hud_text_cache.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace MapBgfxHudDraw {

// Supplies the text, colour, snapping and circle helpers and the shared panel, button and scale
// bar painting. Layout code measures with the same text function that centres labels here, so
// sizes and drawing agree. Painting a panel or button also records it, in panelRects or as a hit
// box, and other HUD code builds on those records. Text positions are snapped to device pixels
// before the sprite's content offset is removed.
void text(MapBgfxHudCanvas& canvas, MapBgfxHudTextCache& cache, double x, double y, const QString& text,
          const QFont& font, quint32 argb)
{
    const MapBgfxHudSprite sprite = cache.text(text, font);
    if (!sprite.valid || !(sprite.size.width() > 0.0) || !(sprite.size.height() > 0.0))
        return;
    const double ratio = cache.devicePixelRatio;
    const double left = snap(x, ratio) - sprite.contentOffset.x();
    const double top = snap(y, ratio) - sprite.contentOffset.y();
    canvas.sprite({left, top, sprite.size.width(), sprite.size.height()}, sprite, argb);
}

QSizeF textSize(const QString& text, const QFont& font)
{
    return MapBgfxHudTextCache::measure(text, font);
}

// The factor is a percentage, so 106 is slightly brighter. Going through fromRgba keeps the alpha,
// which a plain QRgb constructor would drop.
quint32 lighter(quint32 argb, int factor)
{
    return QColor::fromRgba(argb).lighter(factor).rgba();
}

quint32 darker(quint32 argb, int factor)
{
    return QColor::fromRgba(argb).darker(factor).rgba();
}

// Replaces the alpha instead of scaling it: 0xFF102030 with 0x6E gives 0x6E102030.
quint32 withAlpha(quint32 argb, quint32 alpha)
{
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

// Rounds to the device pixel grid: 10.3 at ratio 1.5 is 15.45, so 15 / 1.5 = 10. A ratio that is
// not positive leaves the value as it is.
double snap(double value, double ratio)
{
    return ratio > 0.0 ? std::round(value * ratio) / ratio : value;
}

void disc(MapBgfxHudCanvas& canvas, double cx, double cy, double radius, int segments, quint32 argb)
{
    // Must be read before the points are appended, since the indices count from the first new
    // vertex. The fan from that vertex needs segments - 2 triangles, 13 for 15 points.
    const auto base = quint32(canvas.vertices.size());
    canvas.appendCirclePoints(cx, cy, radius, segments, MapBgfxHudCanvas::premultipliedAbgr(argb));
    for (int i = 1; i + 1 < segments; ++i)
        canvas.indices.append({base, base + quint32(i), base + quint32(i + 1)});
}

void ring(MapBgfxHudCanvas& canvas, double cx, double cy, double outer, double inner, int segments, quint32 argb)
{
    // Also protects the modulo below from a zero divisor.
    if (segments < 1)
        return;
    const auto base = quint32(canvas.vertices.size());
    const quint32 abgr = MapBgfxHudCanvas::premultipliedAbgr(argb);
    canvas.appendCirclePoints(cx, cy, outer, segments, abgr);
    canvas.appendCirclePoints(cx, cy, inner, segments, abgr);
    const auto n = quint32(segments);
    for (quint32 k = 0; k < n; ++k) {
        // Joins the last segment to the first: with n = 17, k = 16 leads to 0. Outer points take
        // indices 0 to n - 1 after base, inner ones the n that follow.
        const quint32 next = (k + 1) % n;
        canvas.indices.append({base + k, base + next, base + n + next, base + k, base + n + next, base + n + k});
    }
}

} // namespace MapBgfxHudDraw

using namespace MapBgfxHudDraw;

double MapBgfxHud::lineHeight() const
{
    return textSize(QStringLiteral("Ag"), font).height();
}

double MapBgfxHud::buttonHeight() const
{
    return std::ceil(6.0 + lineHeight());
}

double MapBgfxHud::buttonWidth(const QString& label) const
{
    return std::ceil(textSize(label, font).width() + 20.0);
}

void MapBgfxHud::drawPanel(const Frame& frame, const MapBgfxHudRect& rect)
{
    frame.canvas.fillRoundedRect(rect, 4.0, frame.palette.panel);
    frame.canvas.strokeRoundedRect(rect, 4.0, 1.0, frame.palette.outline);
    panelRects.append(rect);
}

void MapBgfxHud::drawButton(const Frame& frame, const MapBgfxHudRect& rect, const QString& label,
                            const Target& target, bool enabled, bool active, const QString& toolTip)
{
    const Palette& p = frame.palette;
    quint32 face = p.button;
    quint32 ink = p.buttonText;
    // Active wins over disabled, and hover counts only for an enabled button that is not active.
    // The pressed shade needs the pointer to be still over the button.
    if (active) {
        face = p.highlight;
        ink = p.highlightedText;
    } else if (!enabled) {
        ink = p.buttonTextDisabled;
    } else if (hovers(target)) {
        face = pressedTarget == target ? darker(p.button, 112) : lighter(p.button, 106);
    }
    frame.canvas.fillRoundedRect(rect, 3.0, face);
    frame.canvas.strokeRoundedRect(rect, 3.0, 1.0, p.outline);
    if (!label.isEmpty()) {
        const QSizeF size = textSize(label, font);
        text(frame.canvas, frame.cache, rect.x + (rect.width - size.width()) / 2.0,
             rect.y + (rect.height - size.height()) / 2.0, label, font, ink);
    }
    // Disabled buttons get a hit box too, with the flag passed along.
    addHitBox(rect, target, enabled, Cursor::PointingHand, toolTip);
}

void MapBgfxHud::drawScalePanel(const Frame& frame, double x, double y, const ScaleBar& bar)
{
    if (!bar.valid || !(bar.widthPx > 0.0))
        return;
    const Palette& p = frame.palette;
    const MapBgfxHudRect panel{x, y, 116.0, 42.0};
    frame.canvas.fillRoundedRect(panel, 4.0, p.panel);
    frame.canvas.strokeRoundedRect(panel, 4.0, 1.0, p.outline);
    const QSizeF size = textSize(bar.label, scaleFont);
    text(frame.canvas, frame.cache, x + (116.0 - size.width()) / 2.0, y + 2.0 + (18.0 - size.height()) / 2.0,
         bar.label, scaleFont, p.text);
    // Limited to 104, which leaves 6 px on each side of the 116 px panel. A width of 80.4 becomes
    // 80 and starts at x + 18.
    const double length = std::clamp(std::round(bar.widthPx), 1.0, 104.0);
    const double x0 = x + std::floor((116.0 - length) / 2.0);
    // Runs 1 px past both ends to meet the outer edges of the 2 px end marks.
    frame.canvas.line(x0 - 1.0, y + 36.0, x0 + length + 1.0, y + 36.0, 2.0, p.text);
    frame.canvas.line(x0, y + 30.0, x0, y + 37.0, 2.0, p.text);
    frame.canvas.line(x0 + length, y + 30.0, x0 + length, y + 37.0, 2.0, p.text);
}
