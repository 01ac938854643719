/*
 * Appends the overlay's lower layers to the shared canvas: the selected map tiles, the dragged
 * rectangle, the icons and bend handles of the network, and the leaders from demand points to
 * their attachments. World x repeats with period 1, so each drawing path first picks a
 * whole-number shift that brings its object to the copy of the world nearest the camera, and uses
 * that one shift for all parts of the object. staticDetails reads the geometry cache, so
 * synchronizeGeometry has to have run for the current snapshot. Later calls append later vertices,
 * which makes the call order part of the result.
 */
#include "map/render/map_bgfx_editor_overlay.h"

#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_visual_state.h"
#include "model/network_render_snapshot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr quint32 kTileGrid = 0x6968FF68u;

// Colour of the tile fill at position t (0..1) along the rectangle's diagonal.
quint32 tileFillColour(double t)
{
    // Two ramps meet at t = 0.5 in the shared middle colour, each stretched to 0..1: t = 0.25 is
    // halfway along the first, t = 0.75 halfway along the second.
    if (t <= 0.5)
        return MapBgfxHudCanvas::interpolateArgb(0x365CFF52u, 0x4220E03Au, 2.0 * t);
    return MapBgfxHudCanvas::interpolateArgb(0x4220E03Au, 0x4C088426u, 2.0 * (t - 0.5));
}

// Liang-Barsky clipping of p + s d (s in 0..1) against lo <= p + s d <= hi on one axis.
bool clipAxis(double p, double d, double lo, double hi, double& s0, double& s1)
{
    // A segment parallel to the axis never crosses its limits, so it lies wholly inside or
    // outside; this also keeps the divisions below away from zero.
    if (d == 0.0)
        return p >= lo && p <= hi;
    double a = (lo - p) / d;
    double b = (hi - p) / d;
    // A negative d meets hi before lo, so the two crossings are put in travel order.
    if (a > b)
        std::swap(a, b);
    // The caller's interval is only ever narrowed, so one call per axis with the same s0 and s1
    // leaves the part inside both. With p = -50, d = 200, lo = -16 and hi = 100 the crossings are
    // 0.17 and 0.75. Both values may have changed even when the result is false.
    s0 = std::max(s0, a);
    s1 = std::min(s1, b);
    return s0 <= s1;
}

} // namespace

void MapBgfxEditorOverlay::tileSelection()
{
    const MapCanvasViewportRenderState& state = *inputs->viewportState;
    const int z = state.tileZoom;
    if (!state.tileSelectionValid || z < 0 || state.tileXMax < state.tileXMin || state.tileYMax < state.tileYMin)
        return;
    const MapBgfx2d::Camera& camera = inputs->camera;
    // There are 2^z tiles along each axis, and the maximum index is inclusive, hence the + 1 on
    // far edges: at z = 3, columns 2 to 3 span 0.25 to 0.5.
    const double n = std::ldexp(1.0, z);
    // Shift in whole worlds that puts the selection's centre nearest the camera: a centre at 0.95
    // seen from 0.05 gives -1 and is drawn around -0.05. Both side edges share it, so the
    // rectangle cannot be torn apart.
    const double k = std::round(camera.centerX - (state.tileXMin / n + (state.tileXMax + 1) / n) / 2.0);
    const auto screenX = [&](double worldX) {
        return (worldX + k - camera.centerX) * camera.scale + camera.viewportWidth / 2.0;
    };
    const auto screenY = [&](double worldY) {
        return (worldY - camera.centerY) * camera.scale + camera.viewportHeight / 2.0;
    };
    const double left = screenX(state.tileXMin / n);
    const double top = screenY(state.tileYMin / n);
    const MapBgfxHudRect r{left, top, screenX((state.tileXMax + 1) / n) - left,
                           screenY((state.tileYMax + 1) / n) - top};
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(r.width > 0.0) || !(r.height > 0.0) || !onScreen(r.x, r.y, r.width, r.height))
        return;

    // Indices are absolute positions in the canvas's vertex list, so the base is taken before the
    // corners are appended.
    const auto base = quint32(canvas->vertices.size());
    // This is the squared diagonal; dividing the dot product by it projects a corner onto the
    // diagonal. A 300 by 100 rectangle gets t = 0, 0.9, 1 and 0.1 for its four corners.
    const double diagonal = r.width * r.width + r.height * r.height;
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {r.width, 0.0}, {r.width, r.height}, {0.0, r.height}}) {
        const double t = std::clamp((dx * r.width + dy * r.height) / diagonal, 0.0, 1.0);
        canvas->vertices.append(MapBgfxHudVertex{float(r.x + dx), float(r.y + dy), canvas->whiteUv.u,
                                                 canvas->whiteUv.v,
                                                 MapBgfxHudCanvas::premultipliedAbgr(tileFillColour(t))});
    }
    canvas->indices.append({base, base + 1, base + 2, base, base + 2, base + 3});
    // Widest and faintest first, so that each narrower stroke lies on top of the wider one and the
    // border fades outwards.
    strokeRectCentered(r, 0.0, 12.0, 0x363CFF4Eu);
    strokeRectCentered(r, 0.0, 5.0, 0x785CFF60u);
    strokeRectCentered(r, 0.0, 1.5, 0xE69BFF91u);

    // Only the tile boundaries inside the camera's view.
    const double hw = camera.viewportWidth / (2.0 * camera.scale);
    // Inner boundaries run from XMin + 1 to XMax, as the outer edges are stroked already; a single
    // column gives first > last and no line. Cutting the range to the view bounds the loop by what
    // is visible rather than by the size of the selection.
    const auto firstColumn = std::max(double(state.tileXMin + 1), std::ceil((camera.centerX - hw - k) * n));
    const auto lastColumn = std::min(double(state.tileXMax), std::floor((camera.centerX + hw - k) * n));
    for (double c = firstColumn; c <= lastColumn; ++c) {
        const double x = screenX(c / n);
        canvas->line(x, r.y, x, r.y + r.height, 1.0, kTileGrid);
    }
    const double hh = camera.viewportHeight / (2.0 * camera.scale);
    // Rows take no shift k, because the world does not repeat vertically.
    const auto firstRow = std::max(double(state.tileYMin + 1), std::ceil((camera.centerY - hh) * n));
    const auto lastRow = std::min(double(state.tileYMax), std::floor((camera.centerY + hh) * n));
    for (double row = firstRow; row <= lastRow; ++row) {
        const double y = screenY(row / n);
        canvas->line(r.x, y, r.x + r.width, y, 1.0, kTileGrid);
    }
}

void MapBgfxEditorOverlay::rectangleSelection()
{
    const MapCanvasViewportRenderState& state = *inputs->viewportState;
    const QRect& dragged = state.rectangle;
    if (!state.rectangleDragging || dragged.right() < dragged.left() || dragged.bottom() < dragged.top())
        return;
    // QRect::right() is left + width - 1, hence the + 1. The inset of 2.5 lets the stroke of width
    // 5 end exactly at the dragged edge: left 10 and right 109 give 12.5 to 107.5, and the stroke
    // covers 10 to 110.
    const MapBgfxHudRect r{dragged.left() + 2.5, dragged.top() + 2.5, dragged.right() - dragged.left() + 1.0 - 5.0,
                           dragged.bottom() - dragged.top() + 1.0 - 5.0};
    // Drags of 5 pixels or less in either direction leave nothing to draw after the inset.
    if (!(r.width > 0.0) || !(r.height > 0.0))
        return;
    // The corner radius is an eighth of the shorter side, reaching its cap of 2 at 16 pixels.
    const double c = std::min(std::min(r.width, r.height) * 0.125, 2.0);
    const double bottom = r.y + r.height;
    canvas->fillLinearGradient(r, c, true, r.y, bottom, {0.0, 0.45, 1.0}, {0x182397D3u, 0x200091D7u, 0x2600416Eu});
    strokeRectCentered(r, c, 18.0, 0x340095E6u);
    strokeRectCentered(r, c, 9.0, 0x7017BEFFu);
    strokeRectCentered(r, c, 5.0, 0xCD0A0F12u);

    const QList<double> frameStops{0.0, 0.24, 0.52, 0.78, 1.0};
    const QList<quint32> frameColours{0xF5F5FAFCu, 0xF0819399u, 0xF5303D42u, 0xF0B1BEC2u, 0xF51F2A2Eu};
    // The side bands fit between the top and bottom ones. The colours are translucent, so
    // overlapping corners would show up darker or lighter than the frame.
    QList<MapBgfxHudRect> bands{{r.x - 1.5, r.y - 1.5, r.width + 3.0, 3.0},
                                {r.x - 1.5, bottom - 1.5, r.width + 3.0, 3.0}};
    const bool tall = r.height - 3.0 > 0.0;
    if (tall) {
        bands.append({r.x - 1.5, r.y + 1.5, 3.0, r.height - 3.0});
        bands.append({r.x + r.width - 1.5, r.y + 1.5, 3.0, r.height - 3.0});
    }
    // Every band uses the gradient range of the whole rectangle, so the colours agree where bands
    // meet.
    for (const MapBgfxHudRect& band : bands)
        canvas->fillLinearGradient(band, 0.0, true, r.y, bottom, frameStops, frameColours);
    if (!tall)
        return;
    if (r.width - 3.0 > 0.0)
        strokeRectCentered({r.x + 1.5, r.y + 1.5, r.width - 3.0, r.height - 3.0}, std::max(c - 1.0, 0.0), 1.0,
                           0xB456D7FFu);
    // The path repeats its first point to close the loop. Dash, gap and phase are 4, 2 and 1.5
    // times the width in both passes, which keeps the thin dashes centred on the wide ones only in
    // proportion, not in position.
    if (r.width - 6.0 > 0.0 && r.height - 6.0 > 0.0) {
        const double left = r.x + 3.0;
        const double top = r.y + 3.0;
        const double right = left + r.width - 6.0;
        const double lower = top + r.height - 6.0;
        const QList<MapBgfxHudPoint> path{{left, top}, {right, top}, {right, lower}, {left, lower}, {left, top}};
        dashedPolyline(path, 5.0, 20.0, 10.0, 7.5, 0x6024C4FFu);
        dashedPolyline(path, 1.5, 6.0, 3.0, 2.25, 0xF566E0FFu);
    }
}

// With translated false, items in the moving sets are left out, since movingNetwork draws those
// from the editor's own coordinates, and nothing is highlighted. With translated true everything
// is drawn and the selected items are highlighted.
void MapBgfxEditorOverlay::staticDetails(bool translated)
{
    const NetworkRenderSnapshot& snapshot = *geometry.snapshot;
    const int entityWidth = inputs->editor->entityWidth;
    // One set for all pipes, so handles are thinned across the whole layer and not just within a
    // pipe.
    QSet<quint64> handleCells;
    for (qsizetype i = 0; i < snapshot.nodes.size(); ++i) {
        const NetworkRenderNode& node = snapshot.nodes[i];
        if (!translated && movingMarkerSet.contains(node.uuid))
            continue;
        const Highlight highlight =
            translated && selectedMarkerSet.contains(node.uuid) ? Highlight::Selected : Highlight::None;
        bottomAnchoredIcon(screen(geometry.nodes[i]), node.entityType, QString(), entityWidth, highlight, true);
    }
    for (qsizetype i = 0; i < snapshot.links.size(); ++i) {
        const NetworkRenderLink& link = snapshot.links[i];
        if (!translated && movingLinkSet.contains(link.uuid))
            continue;
        if (link.entityType == InfrastructureEntity::Pipe) {
            // A pipe of two points has no bends and so no handles. The margin of 4 is the handle's
            // radius.
            if (geometry.links[i].size() <= 2 || !boundsOnScreen(geometry.linkBounds[i], 4.0))
                continue;
            const quint32 colour = translated && selectedPipeSet.contains(link.uuid) ? 0xFF00BEFFu : 0xFF000000u;
            vertexHandles(screenPolyline(geometry.links[i]), colour, &handleCells);
        } else if (link.entityType == InfrastructureEntity::Pump || link.entityType == InfrastructureEntity::Valve) {
            MapBgfxHudPoint first, anchor, last;
            if (link.vertices.size() <= 1 || !deviceLinkScreen(int(i), &first, &anchor, &last))
                continue;
            const Highlight highlight =
                translated && selectedMarkerSet.contains(link.uuid) ? Highlight::Selected : Highlight::None;
            centeredIcon(anchor, link.entityType, QString(), entityWidth, highlight);
        }
    }
    demandPointAttachments();
}

void MapBgfxEditorOverlay::demandPointAttachments()
{
    constexpr quint32 kActive = 0xFF0078BEu;
    constexpr quint32 kOther = 0xBE46697Du;
    const MapBgfx2d::Camera& camera = inputs->camera;
    for (const MapEditorDemandPointAttachmentVisualState& record : inputs->editor->demandPointAttachments) {
        const CoordinateWGS84& marker = record.markerCoordinate;
        if (!record.visible || !std::isfinite(marker.longitude) || !std::isfinite(marker.latitude))
            continue;
        // Without an attachment there is no leader; the marker gets a dashed ring only while a
        // target is being chosen.
        if (!record.attachmentCoordinate) {
            if (!record.selectingTarget)
                continue;
            const MapBgfxHudPoint d = screen(marker);
            if (onScreen(d.x - 16.0, d.y - 16.0, 32.0, 32.0))
                dashedCircle(d.x, d.y, 11.0, 1.5, 6.0, 3.0, kActive);
            continue;
        }
        const MapBgfx2d::WorldPoint m = MapBgfx2d::worldFromWgs84(marker.longitude, marker.latitude);
        MapBgfx2d::WorldPoint a =
            MapBgfx2d::worldFromWgs84(record.attachmentCoordinate->longitude, record.attachmentCoordinate->latitude);
        // Moves the attachment to the copy nearest the marker, so the leader takes the short way
        // over the antimeridian: with m.x = 0.98, a.x = 0.03 becomes 1.03.
        a.x += std::round(m.x - a.x);
        const double k = std::round(camera.centerX - (m.x + a.x) / 2.0);
        const MapBgfxHudPoint d = worldToScreenUnwrapped(m.x + k, m.y);
        const MapBgfxHudPoint p = worldToScreenUnwrapped(a.x + k, a.y);
        if (!onScreen(std::min(d.x, p.x) - 16.0, std::min(d.y, p.y) - 16.0, std::abs(p.x - d.x) + 32.0,
                      std::abs(p.y - d.y) + 32.0))
            continue;
        const bool active = record.selected || record.selectingTarget || record.movingAttachment;
        const double length = std::hypot(p.x - d.x, p.y - d.y);
        if (length > 0.0) {
            double s0 = 0.0;
            double s1 = 1.0;
            // The box test above passes diagonals that miss the view. Clipping here drops those
            // and bounds the number of dashes when a leader is far longer than the screen.
            if (clipAxis(d.x, p.x - d.x, -16.0, inputs->viewport.width() + 16.0, s0, s1)
                && clipAxis(d.y, p.y - d.y, -16.0, inputs->viewport.height() + 16.0, s0, s1) && s0 < s1) {
                const MapBgfxHudPoint from{d.x + s0 * (p.x - d.x), d.y + s0 * (p.y - d.y)};
                const MapBgfxHudPoint to{d.x + s1 * (p.x - d.x), d.y + s1 * (p.y - d.y)};
                // The cut-off length s0 * length is passed as the phase, so dashes stay fixed to
                // the marker while panning: a leader of 400 cut at s0 = 0.25 starts 100 into its
                // pattern.
                if (active)
                    dashedSegment(from, to, 1.5, 6.0, 3.0, s0 * length, kActive);
                else
                    dashedSegment(from, to, 1.0, 4.0, 2.0, s0 * length, kOther);
            }
        }
        if (active) {
            const double radius = record.movingAttachment ? 7.0 : record.selected ? 6.0 : 4.5;
            // The extent is the disc's full width with its margin of 2 on each side: 2 * (7 + 2) =
            // 18, 2 * (6 + 2) = 16 and 2 * (4.5 + 2) = 13.
            const double extent = record.movingAttachment ? 18.0 : record.selected ? 16.0 : 13.0;
            if (onScreen(p.x - radius - 2.0, p.y - radius - 2.0, extent, extent))
                disc(p.x, p.y, radius, 2.0, 0xE6FFFFFFu, kActive);
        } else if (length >= 12.0 && onScreen(p.x - 4.5 - 1.5, p.y - 4.5 - 1.5, 12.0, 12.0)) {
            // On a leader shorter than 12 pixels an inactive end disc would crowd the marker, so
            // it is left out.
            disc(p.x, p.y, 4.5, 1.5, 0xBEFFFFFFu, kOther);
        }
        if (record.selectingTarget && onScreen(d.x - 16.0, d.y - 16.0, 32.0, 32.0))
            dashedCircle(d.x, d.y, 10.0, 1.0, 1.0, 2.0, kActive);
    }
}
