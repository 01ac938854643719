/*
 * Provides a HUD together with the canvas, text cache, palette and frame inputs it is built with,
 * and helpers to read the result back. Tests change the HUD or the inputs, call build(), and only
 * then query hit boxes, texts or colour bounds, which describe what has been built. Time is a
 * plain argument, so delays are tested without waiting.
 */
#pragma once

#include "map/render/map_bgfx_hud.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

// A HUD with a fixed font and distinct palette colours, built into its own
// canvas and cache; number texts under the C locale.
class MapBgfxHudFixture : public ::testing::Test {
protected:
    using Hud = MapBgfxHud;
    using E = MapBgfxHud::Element;
    using Target = MapBgfxHud::Target;

    MapBgfxHudFixture()
    {
        // The default locale belongs to the whole process and is not restored afterwards.
        QLocale::setDefault(QLocale::c());
        testFont.setFamily(QStringLiteral("DejaVu Sans"));
        testFont.setPixelSize(12);
        hud.setFont(testFont);
        // Different values let colourBounds() tell the parts of the HUD apart by colour alone.
        palette.text = 0xFF101010u;
        palette.outline = 0xFF707070u;
        palette.highlight = 0xFF2060C0u;
        palette.button = 0xFFE0E0E0u;
        inputs.size = QSizeF(1000, 700);
    }

    void build(double time = 0.0)
    {
        inputs.timeSeconds = time;
        hud.build(canvas, cache, inputs, palette);
    }

    double lineHeight() const { return MapBgfxHudTextCache::measure(QStringLiteral("Ag"), testFont).height(); }

    // The result points into hud.hitBoxes, so fetch it again after a build instead of keeping it.
    const Hud::HitBox* box(const Target& target) const
    {
        for (const Hud::HitBox& hit : hud.hitBoxes) {
            if (hit.target == target)
                return &hit;
        }
        return nullptr;
    }

    static QPointF centre(const MapBgfxHudRect& rect)
    {
        return QPointF(rect.x + rect.width / 2.0, rect.y + rect.height / 2.0);
    }

    QPointF centreOf(const Target& target) const
    {
        const Hud::HitBox* hit = box(target);
        // A missing control yields a point outside the window.
        return hit ? centre(hit->rect) : QPointF(-100, -100);
    }

    // Whether a text sprite was rasterised in the fixture's cache.
    bool drewText(const QString& text) const
    {
        // Cache keys end in the text itself. The cache outlives a single build, so a text drawn by
        // an earlier one can match too.
        const QString suffix = QLatin1Char('|') + text;
        return std::any_of(cache.sprites.keyBegin(), cache.sprites.keyEnd(),
                           [&](const QString& key) { return key.startsWith(u"T|") && key.endsWith(suffix); });
    }

    // Bounds of the solid vertices of one colour inside a rectangle.
    MapBgfxHudRect colourBounds(quint32 argb, const MapBgfxHudRect& within) const
    {
        const quint32 abgr = MapBgfxHudCanvas::premultipliedAbgr(argb);
        // Starts with reversed limits, so when no vertex matches right stays below left and the
        // result is empty.
        double left = std::numeric_limits<double>::max(), top = left, right = -left, bottom = -left;
        for (const MapBgfxHudVertex& v : canvas.vertices) {
            // The white texel test leaves out sprites tinted in the same colour. Only vertices
            // inside the rectangle count, so a shape that crosses its edge is measured by the
            // corners within.
            if (v.abgr != abgr || v.u != canvas.whiteUv.u || v.v != canvas.whiteUv.v || v.x < within.x ||
                v.y < within.y || v.x > within.x + within.width || v.y > within.y + within.height)
                continue;
            left = std::min(left, double(v.x));
            right = std::max(right, double(v.x));
            top = std::min(top, double(v.y));
            bottom = std::max(bottom, double(v.y));
        }
        return right < left ? MapBgfxHudRect{} : MapBgfxHudRect{left, top, right - left, bottom - top};
    }

    void click(const QPointF& at, MapBgfxHud::Command* command = nullptr, int* kind = nullptr)
    {
        // Press and release happen at the same point, which makes this a click and not a drag.
        hud.mousePress(at.x(), at.y());
        const int result = hud.mouseRelease(at.x(), at.y(), nullptr, command);
        if (kind)
            *kind = result;
    }

    QFont testFont;
    MapBgfxHud hud;
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache{1024};
    MapBgfxHud::Palette palette;
    MapBgfxHud::FrameInputs inputs;
};
