/*
 * Gives the overlay tests a small map scene and reads back the vertices the overlay writes for it.
 * Tests place nodes and links by screen pixel; these become geographic coordinates through the
 * inverse of the camera, so a correct overlay puts them back on the same pixels. The inputs point
 * at the fixture's own snapshot, editor and viewport state, so a change to these shows at the next
 * build. Icons come from a stand-alone provider that logs its requests, and vertices are found by
 * colour.
 */
#pragma once

#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_visual_state.h"
#include "map/render/map_bgfx_editor_overlay.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "model/network_render_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// Reaches the overlay's private transforms and primitives, lent the
// fixture's canvas, cache and inputs as a build would lend them.
struct MapBgfxEditorOverlayTestAccess {
    using O = MapBgfxEditorOverlay;

    // Only raw pointers are stored, so canvas, cache and inputs must outlive every later call
    // through this struct. The white texel's position is copied to the canvas as well, because
    // solid shapes take their texture coordinates from there.
    static void lend(O& o, MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const O::Inputs* inputs)
    {
        o.canvas = canvas;
        o.textCache = cache;
        o.inputs = inputs;
        canvas->whiteUv = cache->whiteUv;
    }
    static const O::Geometry& geometry(const O& o) { return o.geometry; }
    static void synchronize(O& o, const NetworkRenderSnapshot& s) { o.synchronizeGeometry(s); }
    static MapBgfxHudPoint screen(const O& o, const MapBgfx2d::WorldPoint& p) { return o.screen(p); }
    // Drops the three points and passes on only whether the link could be placed on screen.
    static bool deviceLinkScreen(const O& o, int link)
    {
        MapBgfxHudPoint first, anchor, last;
        return o.deviceLinkScreen(link, &first, &anchor, &last);
    }
    static void disc(O& o, double x, double y, double r, double w) { o.disc(x, y, r, w, 0xFFFFFFFFu, 0xFF000000u); }
    static void dashedSegment(O& o, MapBgfxHudPoint a, MapBgfxHudPoint b, double w, double dash, double gap,
                              double phase)
    {
        o.dashedSegment(a, b, w, dash, gap, phase, 0xFF112233u);
    }
    static O::DashStrip dashStrip(O& o, double w, double dash, double gap) { return o.dashStrip(w, dash, gap); }
    static void bottomAnchoredIcon(O& o, MapBgfxHudPoint p, int size, bool snap)
    {
        o.bottomAnchoredIcon(p, InfrastructureEntity::Junction, QString(), size, O::Highlight::None, snap);
    }
    static void polyline(O& o, const QList<MapBgfxHudPoint>& points, double width)
    {
        o.polyline(points, width, 0xFF000000u);
    }
};

// An overlay over an 800 x 600 view centred on longitude 0, latitude 0, at
// 100 px per degree of longitude, with a recording icon provider whose icons
// are size x size without glow.
class MapBgfxEditorOverlayFixture : public ::testing::Test {
protected:
    using O = MapBgfxEditorOverlay;
    using Access = MapBgfxEditorOverlayTestAccess;

    struct IconCall {
        InfrastructureEntity entity;
        QString path;
        int size;
        O::Highlight highlight;
    };

    MapBgfxEditorOverlayFixture()
    {
        inputs.viewport = QSizeF(800, 600);
        // The scale is in pixels per world width: 36000 / 360 degrees gives 100 px per degree.
        // Camera and viewport sizes must agree, as at() takes the middle of the view from the
        // camera.
        inputs.camera = MapBgfx2d::Camera{0.5, 0.5, 36000.0, 800.0, 600.0};
        inputs.snapshot = &snapshot;
        inputs.editor = &editor;
        inputs.viewportState = &viewportState;
        snapshot.geometryRevision = 1;
        overlay.iconProvider = [this](MapBgfxHudTextCache*, InfrastructureEntity entity, const QString& path,
                                      int size, O::Highlight highlight) {
            calls.append({entity, path, size, highlight});
            // Runs after the request is logged and before an icon is handed back, so a test can
            // disturb the cache in the middle of a build.
            if (onIconRequest)
                onIconRequest();
            O::Icon icon;
            // The texture coordinates are fixed and take no room in the atlas, so cache.sprites
            // counts no icons.
            icon.sprite = MapBgfxHudSprite{true, 0.25f, 0.25f, 0.5f, 0.5f, QSizeF(size, size), {}};
            icon.width = size;
            icon.height = size;
            return icon;
        };
    }

    // The geographic point shown at screen pixel (x, y).
    CoordinateWGS84 at(double x, double y) const
    {
        // Undoes the camera, then the Web Mercator projection. With the default camera, x = 500
        // gives 100 / 36000 + 0.5 = 0.50278 of the world, which is longitude 1.
        const MapBgfx2d::Camera& c = inputs.camera;
        const double wx = (x - c.viewportWidth / 2.0) / c.scale + c.centerX;
        const double wy = (y - c.viewportHeight / 2.0) / c.scale + c.centerY;
        const double latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * wy))) * 180.0 / std::numbers::pi;
        return CoordinateWGS84{wx * 360.0 - 180.0, latitude, std::nullopt};
    }

    // Leaves geometryRevision alone: the overlay notices a new node by the changed count. A test
    // that edits an existing coordinate between builds must raise the revision itself.
    QUuid addNode(InfrastructureEntity kind, double x, double y)
    {
        NetworkRenderNode node;
        node.uuid = QUuid::createUuid();
        node.entityType = kind;
        node.coordinate = at(x, y);
        snapshot.nodes.append(node);
        return node.uuid;
    }

    QUuid addLink(InfrastructureEntity kind, const QList<QPointF>& screenVertices)
    {
        NetworkRenderLink link;
        link.uuid = QUuid::createUuid();
        link.entityType = kind;
        for (const QPointF& p : screenVertices)
            link.vertices.append(at(p.x(), p.y()));
        snapshot.links.append(link);
        return link.uuid;
    }

    void build() { overlay.build(&canvas, &cache, inputs); }

    // Vertices of one straight colour, in canvas order.
    QList<MapBgfxHudVertex> verticesOf(quint32 argb) const
    {
        // The canvas stores premultiplied colours, so the straight colour is converted before
        // comparing. Two faint colours that premultiply to the same value cannot be told apart
        // here.
        QList<MapBgfxHudVertex> result;
        for (const MapBgfxHudVertex& v : canvas.vertices) {
            if (v.abgr == MapBgfxHudCanvas::premultipliedAbgr(argb))
                result.append(v);
        }
        return result;
    }

    // The index counts all canvas vertices, not just those of this colour, so two results can be
    // compared for paint order. It is -1 when the colour is absent.
    qsizetype firstIndexOf(quint32 argb) const
    {
        for (qsizetype i = 0; i < canvas.vertices.size(); ++i) {
            if (canvas.vertices[i].abgr == MapBgfxHudCanvas::premultipliedAbgr(argb))
                return i;
        }
        return -1;
    }

    O overlay;
    // Holds the addresses of members declared further down; they are taken in the constructor's
    // body, when those members already exist.
    O::Inputs inputs;
    NetworkRenderSnapshot snapshot;
    MapEditorVisualState editor;
    MapCanvasViewportRenderState viewportState;
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache{1024};
    QList<IconCall> calls;
    // Empty unless a test sets it, and therefore tested before each call, since calling an empty
    // std::function throws.
    std::function<void()> onIconRequest;
};
