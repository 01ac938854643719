// Navigation and status controls of the HUD: crosshair, GPS marker, scale
// bars, progress panels, view buttons, joystick, zoom, globe controls,
// compass and the tooltip box.

#include "map/render/map_bgfx_hud.h"

#include "map/render/map_bgfx_hud_text_cache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace MapBgfxHudDraw;
using Element = MapBgfxHud::Element;

namespace {

// Lays out and paints the HUD's controls anew from the current state, mostly in fixed pixel
// offsets from the viewport edges. The drawing methods add their shapes to the frame's canvas and,
// through the shared button and panel helpers or directly, record the rectangles and hit boxes
// that pointer handling needs. Several panels are measured first and drawn second, so the two
// calculations must stay in step. The tooltip step reads the hit boxes back, so it has to run
// after the controls that register them, and its box then also lies on top of them.
constexpr double pi = std::numbers::pi;

// Sweeps 0..1 and back every 2.5 s.
double indeterminatePhase(double t)
{
    // Negative times count as 0. At t = 1.25 the value is 1.0, the far end; at t = 2.0 the product
    // is 1.6, which folds back to 0.4.
    const double p = std::fmod(std::max(0.0, t) * 0.8, 2.0);
    return p >= 1.0 ? 2.0 - p : p;
}

// Places the visible content of the image at x, y: the sprite may carry a border, so its content
// offset is subtracted first. The key names the image in the cache, so callers use different keys
// for different pictures, such as the two fullscreen icons.
void drawImage(MapBgfxHudCanvas& canvas, MapBgfxHudTextCache& cache, const QString& key, const QImage& image,
               const QSizeF& size, double x, double y)
{
    if (image.isNull())
        return;
    const MapBgfxHudSprite sprite = cache.image(key, image, size);
    canvas.sprite({x - sprite.contentOffset.x(), y - sprite.contentOffset.y(), sprite.size.width(),
                   sprite.size.height()},
                  sprite, 0xFFFFFFFFu);
}

// Turns the map's rotation into the compass direction at the top of the screen, which is the
// negated heading: a heading of 90 gives bearing 270 and the text "W  270°".
QString headingText(double headingDeg)
{
    static const char* const cardinals[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into 0..360
    // before it is used to pick a sector.
    double bearing = std::fmod(-headingDeg, 360.0);
    if (bearing < 0.0)
        bearing += 360.0;
    // Sectors are 45° wide and centred on their direction, hence the half sector of 22.5. A
    // bearing of 350 gives floor(372.5 / 45) = 8, which the modulo wraps to 0, "N".
    const int sector = int(std::floor((bearing + 22.5) / 45.0)) % 8;
    // The modulo is applied after rounding, so 359.7 shows as 0° and not 360°.
    const int degrees = int(std::round(bearing)) % 360;
    return QStringLiteral("%1  %2°").arg(QLatin1String(cardinals[sector])).arg(degrees);
}

} // namespace

void MapBgfxHud::drawCrosshair(const Frame& frame)
{
    if (crosshairImage.isNull())
        return;
    // Fits the image into 60 by 60 without distortion, so 120 by 80 becomes 60 by 40. The size is
    // then rounded and the position floored, which keeps the crosshair on whole logical pixels.
    const QSizeF size = QSizeF(crosshairImage.size()).scaled(60.0, 60.0, Qt::KeepAspectRatio);
    const QSizeF whole(std::round(size.width()), std::round(size.height()));
    drawImage(frame.canvas, frame.cache, QStringLiteral("crosshair"), crosshairImage, whole,
              std::floor((frame.width() - whole.width()) / 2.0), std::floor((frame.height() - whole.height()) / 2.0));
}

void MapBgfxHud::drawGpsMarker(const Frame& frame)
{
    const MapBgfx2d::Camera& camera = frame.inputs.camera;
    // Written as a negated comparison so that a NaN scale is rejected along with zero and negative
    // ones.
    if (!frame.inputs.map2d || !gpsValid || !(camera.scale > 0.0))
        return;
    const MapBgfx2d::WorldPoint world = MapBgfx2d::worldFromWgs84(gpsLongitude, gpsLatitude);
    // World x repeats with period 1, so this picks the copy of the marker nearest to the view
    // centre. With centerX 0.98 and world.x 0.02, k is 1 and the marker lands 0.04 world units
    // right of the centre instead of 0.96 to its left.
    const double k = std::round(camera.centerX - world.x);
    const double sx = (k + world.x - camera.centerX) * camera.scale + camera.viewportWidth / 2.0;
    const double sy = (world.y - camera.centerY) * camera.scale + camera.viewportHeight / 2.0;
    disc(frame.canvas, sx, sy, 5.0, 15, 0xFFFF0000u);
    ring(frame.canvas, sx, sy, 5.5, 4.5, 17, 0xFF000000u);
}

// Asks the provider for a bar that suits the ground between two points 104 px apart on the middle
// row of the viewport. Sampling there matters because the ground length of a pixel changes with
// latitude in this projection.
void MapBgfxHud::drawScaleBar(const Frame& frame)
{
    const MapBgfx2d::Camera& camera = frame.inputs.camera;
    if (!frame.inputs.map2d || !scaleBarProvider || !(camera.scale > 0.0))
        return;
    const double w = frame.width();
    const double h = frame.height();
    const double x1 = std::max(0.0, std::floor((w - 104.0) / 2.0));
    const double row = std::floor(h / 2.0);
    // Inverts the mapping used for drawing: pixel to world x by way of the camera, then world 0..1
    // to -180..180 degrees.
    const auto longitude = [&](double sx) { return ((sx - w / 2.0) / camera.scale + camera.centerX) * 360.0 - 180.0; };
    const double worldY = (row - h / 2.0) / camera.scale + camera.centerY;
    // Inverse Web Mercator: world y 0.5 gives sinh(0) and so latitude 0, and smaller y values lie
    // further north.
    const double latitude = std::atan(std::sinh(pi * (1.0 - 2.0 * worldY))) * 180.0 / pi;
    const ScaleBar bar = scaleBarProvider(longitude(x1), latitude, longitude(x1 + 104.0), latitude, 104.0);
    drawScalePanel(frame, 12.0, std::max(12.0, h - 42.0 - 12.0), bar);
}

// The shown panels go left to right, centred, 8 px apart, in rows that end
// before the joystick: a panel that a row cannot take beside the others
// starts the next one. Rows beside the top-left panel, which would hide a
// title, start right of it; a panel too wide for that room starts the rows
// below it.
void MapBgfxHud::drawTopCentre(const Frame& frame)
{
    QList<SizedTopPanel> shown;
    // Measuring passes draw = false, so the panel methods return their size without touching the
    // canvas, the panel list or the hit boxes.
    const auto measure = [&](TopPanel panel) { shown.append({panel, topPanel(frame, panel, {}, false)}); };
    if (tilesActive >= 1 || tilesQueued >= 1)
        measure(TopPanel::Tiles);
    if (terrainActive >= 1 || terrainQueued >= 1)
        measure(TopPanel::Terrain);
    if (globe.active && meshPanelVisible)
        measure(TopPanel::Mesh);
    topCentreRect = {};
    // The first term is the joystick's left edge as joystick() computes it, less a gap of 8. For a
    // width of 800 that is 712 - 8 = 704.
    const double right = std::max(12.0, frame.width() - 12.0 - 76.0) - 8.0;
    const double besideTopLeft = topLeftRight() + 8.0;
    const double belowTopLeft = 12.0 + buttonHeight() + 12.0 + 8.0;
    // drawPanel appends to panelRects, so the entries from this index on are the ones added by the
    // rows below; the union at the end covers just those.
    const qsizetype firstPanel = panelRects.size();
    double y = 12.0;
    // There is no increment here because drawTopRow advances first by reference. It takes at least
    // one panel per call, so the loop ends.
    for (qsizetype first = 0; first < shown.size();) {
        if (y < belowTopLeft && shown[first].second.width() > right - besideTopLeft)
            y = belowTopLeft;
        // Decided anew for each row. With a button height of 22 the limit is 54; a first row 32
        // high puts the next one at 12 + 32 + 8 = 52, so that row still starts beside the top-left
        // panel.
        const double left = y < belowTopLeft ? besideTopLeft : 12.0;
        y += drawTopRow(frame, shown, first, y, left, right - left) + 8.0;
    }
    for (qsizetype i = firstPanel; i < panelRects.size(); ++i)
        topCentreRect = topCentreRect.united(panelRects[i]);
}

// Draws one row from index first, moves first past the panels it used and returns the height of
// the tallest, from which the caller derives the next row's y.
double MapBgfxHud::drawTopRow(const Frame& frame, const QList<SizedTopPanel>& panels, qsizetype& first, double y,
                              double left, double room)
{
    // The first panel is taken without a width check. Otherwise one wider than the room would
    // never be drawn and the caller's loop would not advance.
    qsizetype end = first + 1;
    double width = panels[first].second.width();
    double height = panels[first].second.height();
    for (; end < panels.size() && width + 8.0 + panels[end].second.width() <= room; ++end) {
        width += 8.0 + panels[end].second.width();
        height = std::max(height, panels[end].second.height());
    }
    // Centres on the whole viewport, then shifts the row into its room. In a frame of 800 with
    // left 300 and room 404, a row 300 wide would start at 250 and is moved to 300. The inner max
    // keeps the clamp's upper bound from falling below its lower one when the row is too wide.
    double x = std::clamp(std::floor((frame.width() - width) / 2.0), left, left + std::max(0.0, room - width));
    for (; first < end; ++first) {
        topPanel(frame, panels[first].first, {x, y}, true);
        x += panels[first].second.width() + 8.0;
    }
    return height;
}

QSizeF MapBgfxHud::topPanel(const Frame& frame, TopPanel panel, QPointF at, bool draw)
{
    if (panel == TopPanel::Mesh)
        return meshPanel(frame, at, draw);
    return downloadPanel(frame, at, draw, panel == TopPanel::Tiles);
}

// Returns the panel's size and paints it only when draw is set. The width sum repeats the
// horizontal steps of the drawing part, so a changed gap or track width must be changed in both.
QSizeF MapBgfxHud::downloadPanel(const Frame& frame, QPointF at, bool draw, bool tiles)
{
    const QString title = tiles ? QStringLiteral("Map tiles") : QStringLiteral("Terrain");
    const int active = tiles ? tilesActive : terrainActive;
    const int queued = tiles ? tilesQueued : terrainQueued;
    const QString status = queued < 1 ? QStringLiteral("%1 active").arg(active)
                                      : QStringLiteral("%1 active · %2 queued").arg(active).arg(queued);
    const QSizeF titleSize = textSize(title, boldFont);
    const QSizeF statusSize = textSize(status, font);
    const double cancelWidth = buttonWidth(QStringLiteral("Cancel"));
    // The minimum of 82 keeps the panel and its Cancel button from shifting as the counts change,
    // until the status text outgrows it.
    const double column = std::max(82.0, std::ceil(statusSize.width()));
    const double width = std::ceil(titleSize.width() + 8.0 + 7.0 + 54.0 + 7.0 + column + 7.0 + cancelWidth + 6.0);
    const double bh = buttonHeight();
    const double height =
        std::ceil(std::max({bh, 10.0, statusSize.height(), titleSize.height()}) + 10.0);
    if (!draw)
        return {width, height};
    const Palette& p = frame.palette;
    const double ratio = frame.cache.devicePixelRatio;
    const double x = at.x();
    const double y = at.y();
    drawPanel(frame, {x, y, width, height});
    text(frame.canvas, frame.cache, x + 8.0, y + (height - titleSize.height()) / 2.0, title, boldFont, p.text);
    const double tx = snap(x + 8.0 + titleSize.width() + 7.0, ratio);
    const double ty = snap(y + (height - 10.0) / 2.0, ratio);
    frame.canvas.fillRoundedRect({tx, ty, 54.0, 10.0}, 2.0, withAlpha(p.outline, 0x6E));
    // The moving segment is 21.6 wide and travels 32.4, which together make up the 54 of the
    // track, so it touches both ends without leaving it.
    frame.canvas.fillRoundedRect({tx + indeterminatePhase(frame.inputs.timeSeconds) * 32.4, ty, 21.6, 10.0}, 2.0,
                                 p.highlight);
    text(frame.canvas, frame.cache, tx + 61.0, y + (height - statusSize.height()) / 2.0, status, font, p.text);
    const bool requested = tiles ? tilesCancelRequested : terrainCancelRequested;
    const MapBgfxHudRect cancel{snap(tx + 61.0 + column + 7.0, ratio), snap(y + (height - bh) / 2.0, ratio),
                                cancelWidth, bh};
    // Once cancelling has been requested the button is drawn disabled.
    drawButton(frame, cancel, QStringLiteral("Cancel"),
               Target{tiles ? Element::CancelTiles : Element::CancelTerrain, -1, -1}, !requested, false, {});
    return {width, height};
}

// Has the same measure-or-draw contract as downloadPanel, but shows real progress once a total is
// known.
QSizeF MapBgfxHud::meshPanel(const Frame& frame, QPointF at, bool draw)
{
    const int ready = std::max(0, globe.meshReady);
    // Raising the total to at least ready keeps the bar fraction at 1 or below and, as ready is
    // not negative, makes 0 the one case without a known total.
    const int total = std::max(ready, globe.meshTotal);
    const QString title = QStringLiteral("Terrain mesh");
    const QString status = total > 0 ? QStringLiteral("%1 / %2").arg(ready).arg(total) : QStringLiteral("building…");
    const QSizeF titleSize = textSize(title, boldFont);
    const QSizeF statusSize = textSize(status, font);
    const double width =
        std::ceil(titleSize.width() + 8.0 + 7.0 + 72.0 + 7.0 + std::max(52.0, std::ceil(statusSize.width())) + 8.0);
    const double tallest = std::max(titleSize.height(), statusSize.height());
    const double height = tallest < 10.0 ? 20.0 : std::ceil(tallest + 10.0);
    if (!draw)
        return {width, height};
    const Palette& p = frame.palette;
    const double ratio = frame.cache.devicePixelRatio;
    const double x = at.x();
    const double y = at.y();
    drawPanel(frame, {x, y, width, height});
    text(frame.canvas, frame.cache, x + 8.0, y + (height - titleSize.height()) / 2.0, title, boldFont, p.text);
    const double tx = snap(x + 8.0 + titleSize.width() + 7.0, ratio);
    const double ty = snap(y + (height - 10.0) / 2.0, ratio);
    frame.canvas.fillRoundedRect({tx, ty, 72.0, 10.0}, 2.0, withAlpha(p.outline, 0x6E));
    // Without a total a segment slides along the track: 43.2 of travel plus 28.8 of width make 72.
    // With a total, 30 of 120 fills 72 * 30 / 120 = 18 px; the product starts with a double, so
    // nothing is lost to integer division. With none ready the track stays empty.
    if (total == 0)
        frame.canvas.fillRoundedRect({tx + indeterminatePhase(frame.inputs.timeSeconds) * 43.2, ty, 28.8, 10.0}, 2.0,
                                     p.highlight);
    else if (ready > 0)
        frame.canvas.fillRoundedRect({tx, ty, 72.0 * ready / total, 10.0}, 2.0, p.highlight);
    text(frame.canvas, frame.cache, tx + 79.0, y + (height - statusSize.height()) / 2.0, status, font, p.text);
    return {width, height};
}

// Gives the x of the top-left panel's right edge from the labels alone, so drawTopCentre can use
// it whether or not that panel has been drawn. It adds up the same widths and gaps that
// drawTopLeft steps through, and the two must change together. The closing 12 is the inner padding
// of 6 on both sides.
double MapBgfxHud::topLeftRight() const
{
    const double h = buttonHeight();
    double content = h;
    if (viewSwitchVisible)
        content += 8.0 + std::max(36.0, buttonWidth(QStringLiteral("2D")))
                   + std::max(36.0, buttonWidth(QStringLiteral("3D")));
    if (viewSwitchVisible && globe.active)
        content += 8.0 + buttonWidth(QStringLiteral("wireframe")) + 4.0 + buttonWidth(QStringLiteral("map"));
    return 12.0 + content + 12.0;
}

void MapBgfxHud::drawTopLeft(const Frame& frame)
{
    const double h = buttonHeight();
    const double u = std::max(36.0, buttonWidth(QStringLiteral("2D")));
    const double v = std::max(36.0, buttonWidth(QStringLiteral("3D")));
    const bool toggles = viewSwitchVisible && globe.active;
    const double m = toggles ? buttonWidth(QStringLiteral("wireframe")) : 0.0;
    drawPanel(frame, {12.0, 12.0, topLeftRight() - 12.0, h + 12.0});
    drawButton(frame, {18.0, 18.0, h, h}, {}, Target{Element::Fullscreen, -1, -1}, true, false,
               fullscreen ? QStringLiteral("Leave the map fullscreen") : QStringLiteral("Show the map fullscreen"));
    const double side = std::floor(h - 4.0);
    const double ratio = frame.cache.devicePixelRatio;
    // The button is square and starts at 18 on both axes, so one coordinate serves for x and y.
    // With a height of 22 the icon is 18 wide and starts at 20.
    const double at = snap((h - side) / 2.0 + 18.0, ratio);
    drawImage(frame.canvas, frame.cache,
              fullscreen ? QStringLiteral("fullscreen-exit") : QStringLiteral("fullscreen"),
              fullscreen ? leaveFullscreenImage : fullscreenImage, QSizeF(side, side), at, at);
    if (!viewSwitchVisible)
        return;
    const double x2d = 18.0 + h + 8.0;
    // The two view buttons share an edge and act as a pair: map2d highlights one or the other. The
    // 3D one is disabled while no globe is available.
    drawButton(frame, {x2d, 18.0, u, h}, QStringLiteral("2D"), Target{Element::View2d, -1, -1}, true, map2d, {});
    drawButton(frame, {x2d + u, 18.0, v, h}, QStringLiteral("3D"), Target{Element::View3d, -1, -1}, globeAvailable,
               !map2d, {});
    if (!toggles)
        return;
    const double xw = x2d + u + v + 8.0;
    drawButton(frame, {xw, 18.0, m, h}, QStringLiteral("wireframe"), Target{Element::TerrainWireframe, -1, -1}, true,
               globe.wireframe, QStringLiteral("Draw the 3D globe terrain mesh as a wireframe."));
    drawButton(frame, {xw + m + 4.0, 18.0, buttonWidth(QStringLiteral("map")), h}, QStringLiteral("map"), Target{Element::GlobeMapTiles, -1, -1},
               true, globe.mapTiles, QStringLiteral("Draw map tiles as textures on the 3D globe surface."));
}

void MapBgfxHud::joystick(const Frame& frame)
{
    const Palette& p = frame.palette;
    MapBgfxHudCanvas& canvas = frame.canvas;
    const double jx = std::max(12.0, frame.width() - 12.0 - 76.0);
    joystickRect = {jx, 12.0, 76.0, 76.0};
    // The joystick is built from discs and does not go through drawPanel, so its rectangle is
    // recorded by hand.
    panelRects.append(joystickRect);
    const double cx = jx + 38.0;
    const double cy = 50.0;
    disc(canvas, cx, cy + 1.5, 35.5, 64, 0x55000000u);
    disc(canvas, cx, cy, 35.5, 64, p.panel);
    ring(canvas, cx, cy, 35.5, 34.3, 64, p.outline);

    // A leftover offset is ignored once the joystick is released, which puts the knob back in the
    // centre. Keyboard panning lights the arrows but does not move the knob.
    const QPointF j = joystickActive ? joystickOffset : QPointF();
    const QPointF k = keyboardPan;
    // Each arrow takes the stronger of the two inputs along its own direction, with y pointing
    // down. An offset of (0.5, -0.2) lights the right arrow; the up arrow, at 0.2, stays below the
    // 0.3 threshold.
    const struct {
        double dx, dy, strength;
    } arrows[] = {{0, -1, std::max(-j.y(), -k.y())},
                  {1, 0, std::max(j.x(), k.x())},
                  {0, 1, std::max(j.y(), k.y())},
                  {-1, 0, std::max(-j.x(), -k.x())}};
    for (const auto& a : arrows) {
        const double across = 6.0;
        // The tip lies 31.5 from the centre and the base 24.5, with the base corners 6 to either
        // side along the perpendicular (-dy, dx). For the up arrow the base therefore runs from cx
        // - 6 to cx + 6.
        canvas.fillTriangle({cx + 31.5 * a.dx, cy + 31.5 * a.dy},
                            {cx + 24.5 * a.dx - across * a.dy, cy + 24.5 * a.dy + across * a.dx},
                            {cx + 24.5 * a.dx + across * a.dy, cy + 24.5 * a.dy - across * a.dx},
                            a.strength > 0.3 ? p.highlight : p.outline);
    }
    const Target target{Element::Joystick, -1, -1};
    quint32 knob = p.button;
    if (joystickActive)
        knob = darker(p.button, 112);
    else if (hovers(target))
        knob = lighter(p.button, 106);
    // A full push moves the knob 18 px; with its radius of 13 it reaches 31, inside the 35.5 disc,
    // as long as the offset is no longer than 1.
    const double kx = cx + 18.0 * j.x();
    const double ky = cy + 18.0 * j.y();
    disc(canvas, kx, ky + 1.0, 13.0, 39, 0x46000000u);
    disc(canvas, kx, ky, 13.0, 39, knob);
    ring(canvas, kx, ky, 13.0, 11.8, 39, joystickActive ? p.highlight : p.outline);
    ring(canvas, kx, ky, 8.0, 7.0, 24, withAlpha(p.outline, 0x6E));

    QString tip = QStringLiteral(
        "Pan joystick\nPress and push the mouse: the map pans in that direction,\nfaster the further you push. "
        "Release to stop. Mouse wheel: zoom.\n\nKeys:");
    const struct {
        const char* word;
        const QString& key;
        const char* arrow;
    } lines[] = {{"Up", navigationKeys.panUp, "↑"},
                 {"Down", navigationKeys.panDown, "↓"},
                 {"Left", navigationKeys.panLeft, "←"},
                 {"Right", navigationKeys.panRight, "→"}};
    for (const auto& line : lines) {
        const QString word = QString::fromUtf8(line.word);
        const QString arrow = QString::fromUtf8(line.arrow);
        // The arg overload with several strings fills the places in one pass, so a percent sign in
        // a key name is not taken for another place marker.
        tip += line.key.isEmpty() ? QStringLiteral("\n%1: %2").arg(word, arrow)
                                  : QStringLiteral("\n%1: %2, %3").arg(word, line.key, arrow);
    }
    tip += QStringLiteral("\nFaster: hold Shift");
    addHitBox(joystickRect, target, true, Cursor::PointingHand, tip);
}

void MapBgfxHud::zoomButtons(const Frame& frame)
{
    // Centres the 46 px panel under the 76 px joystick: (76 - 46) / 2 = 15. Its top, 96, is the
    // joystick's bottom at 88 plus a gap of 8.
    const double zx = std::floor(std::max(12.0, frame.width() - 12.0 - 76.0) + 15.0);
    zoomPanelRect = {zx, 96.0, 46.0, 84.0};
    drawPanel(frame, zoomPanelRect);
    const auto tip = [](const char* action, const QString& key) {
        return QStringLiteral("%1\nMouse wheel over the joystick or here: zoom\n\nKey: %2")
            .arg(QLatin1String(action), key.isEmpty() ? QStringLiteral("none") : key);
    };
    const double ratio = frame.cache.devicePixelRatio;
    const struct {
        double y;
        Element element;
        const char* action;
        const QString& key;
        const char* sprite;
        const QImage& image;
    } buttons[] = {{102.0, Element::ZoomIn, "Zoom in", navigationKeys.zoomIn, "zoom-in", zoomInImage},
                   {140.0, Element::ZoomOut, "Zoom out", navigationKeys.zoomOut, "zoom-out", zoomOutImage}};
    for (const auto& b : buttons) {
        drawButton(frame, {zx + 6.0, b.y, 34.0, 34.0}, {}, Target{b.element, -1, -1}, true, false,
                   tip(b.action, b.key));
        // Drawn after the button so that its face does not cover the icon; the inset of 3 on each
        // side centres 28 px in 34.
        drawImage(frame.canvas, frame.cache, QLatin1String(b.sprite), b.image, QSizeF(28.0, 28.0),
                  snap(zx + 9.0, ratio), snap(b.y + 3.0, ratio));
    }
}

void MapBgfxHud::globeControls(const Frame& frame)
{
    // Cleared before the early return, so no compass area from an earlier frame remains when the
    // globe is off.
    compassRect = {};
    if (!globe.active)
        return;
    const double w = frame.width();
    const double hgt = frame.height();
    const double l = std::ceil(lineHeight());
    // Height of a slider column: three text lines, the 74 px track and the small gaps that
    // drawSlider puts between them. A line height of 14 gives 125. Changing the steps there means
    // changing this sum.
    const double f = 3.0 * l + 6.0 + 74.0 + 3.0;
    const double ys = std::max(12.0, hgt - 12.0 - f - 6.0);
    drawPanel(frame, {12.0, ys, 230.0, f + 6.0});
    for (int i = 0; i < 4; ++i)
        drawSlider(frame, {15.0 + 56.0 * i, ys + 3.0, 56.0, f}, i, l);

    double t = 0.0;
    const QString modes[] = {QStringLiteral("Solid"), QStringLiteral("Hide"), QStringLiteral("X-Ray")};
    // The three mode buttons share the width of the widest label, which also sets where the
    // compass column begins.
    for (const QString& mode : modes)
        t = std::max(t, buttonWidth(mode));
    const double h = buttonHeight();
    const double yu = std::max(12.0, hgt - 12.0 - (3.0 * h + 12.0));
    drawPanel(frame, {246.0, yu, t + 8.0, 3.0 * h + 12.0});
    const QString modeTip = QStringLiteral(
        "Underground network display\nX-Ray: show actual underground pipe sections with a distinct pattern.\n"
        "Hide: let terrain hide the network normally.\nSolid: show the network through terrain without an "
        "underground pattern.");
    for (int i = 0; i < 3; ++i) {
        // Button i stands for mode 2 - i.
        drawButton(frame, {250.0, yu + 4.0 + i * (h + 2.0), t, h}, modes[i], Target{Element::UndergroundMode, -1, i},
                   true, 2 - i == globe.undergroundMode, modeTip);
    }

    const QString heading = headingText(globe.headingDeg);
    const double xc = 246.0 + t + 8.0 + 8.0;
    // The column is as wide as the compass, 82, unless the heading text with its padding needs
    // more; the compass is then centred in it.
    const double d = std::max(82.0, std::ceil(textSize(heading, font).width() + 12.0));
    const double e = 10.0 + l;
    const double yc = std::max(12.0, hgt - 12.0 - (e + 85.0));
    drawCompass(frame, xc + (d - 82.0) / 2.0, yc);
    const MapBgfxHudRect headingPanel{xc, yc + 85.0, d, e};
    drawPanel(frame, headingPanel);
    const QSizeF headingSize = textSize(heading, font);
    text(frame.canvas, frame.cache, xc + (d - headingSize.width()) / 2.0, yc + 85.0 + (e - headingSize.height()) / 2.0,
         heading, font, frame.palette.text);

    const double j = xc + d + 8.0;
    // The scale panel goes to the right of the compass if its 116 px and the margin fit, otherwise
    // above the tallest of the three columns. With mode buttons 50 wide and a heading column of
    // 82, j is 402, so it fits from a frame width of 530.
    if (j + 116.0 > w - 12.0)
        drawScalePanel(frame, 12.0, std::max(12.0, std::min({yc, yu, ys}) - 42.0 - 8.0), globe.scaleBar);
    else
        drawScalePanel(frame, j, std::max(12.0, hgt - 42.0 - 12.0), globe.scaleBar);
}

void MapBgfxHud::drawSlider(const Frame& frame, const MapBgfxHudRect& rect, int i, double l)
{
    const GlobeSlider& slider = globe.sliders[i];
    const Palette& p = frame.palette;
    const auto centred = [&](const QString& label, double y) {
        text(frame.canvas, frame.cache, rect.x + (rect.width - textSize(label, font).width()) / 2.0, y, label, font,
             p.text);
    };
    centred(slider.maxLabel, rect.y + 3.0);
    const double c = rect.y + 3.0 + l + 1.0;
    // The stored track and the hit box cover just the 74 px between the labels, over the full
    // column width, so the slider can be grabbed beside its narrow groove.
    sliderTracks[i] = {rect.x, c, 56.0, 74.0};
    const Target target{Element::Slider, -1, i};
    addHitBox(sliderTracks[i], target, true, Cursor::Default, slider.toolTip);
    const double mid = std::round(rect.x + 28.0);
    frame.canvas.fillRoundedRect({mid - 2.0, c + 5.0, 4.0, 64.0}, 2.0, withAlpha(p.outline, 0xA0));
    // NaN is caught first because std::clamp would let it through and the knob position would
    // become NaN too.
    const double fraction = std::isnan(slider.fraction) ? 0.0 : std::clamp(slider.fraction, 0.0, 1.0);
    // Fraction 1 is at the top. The 10 px knob moves over 64 px, so its centre runs from c + 5 to
    // c + 69, exactly the ends of the groove; 0.25 puts its top at c + 48.
    const MapBgfxHudRect knob{mid - 9.0, c + (1.0 - fraction) * 64.0, 18.0, 10.0};
    quint32 face = p.button;
    if (pressedTarget == target)
        face = p.highlight;
    else if (hovers(target))
        face = lighter(p.button, 106);
    frame.canvas.fillRoundedRect(knob, 3.0, face);
    frame.canvas.strokeRoundedRect(knob, 3.0, 1.0, p.outline);
    centred(slider.minLabel, c + 75.0);
    centred(slider.valueText, c + 75.0 + l + 1.0);
}

void MapBgfxHud::drawCompass(const Frame& frame, double x, double y)
{
    const Palette& p = frame.palette;
    MapBgfxHudCanvas& canvas = frame.canvas;
    // A positive heading turns the dial clockwise: at 90 the N sits on the right and W at the top,
    // which agrees with headingText.
    const double theta = globe.headingDeg * pi / 180.0;
    const double a = x + 41.0;
    const double b = y + 41.0;
    compassRect = {x, y, 82.0, 82.0};
    panelRects.append(compassRect);
    const Target target{Element::Compass, -1, -1};
    disc(canvas, a, b + 1.5, 38.5, 64, 0x55000000u);
    quint32 face = p.base;
    if (pressedTarget == target)
        face = darker(p.base, 106);
    else if (hovers(target))
        face = lighter(p.base, 103);
    disc(canvas, a, b, 38.5, 64, withAlpha(face, 0xF5));
    ring(canvas, a, b, 38.5, 37.3, 64, p.outline);
    ring(canvas, a, b, 33.5, 32.5, 64, withAlpha(p.outline, 0x82));
    const auto polar = [&](double rho, double phi) { return MapBgfxHudPoint{a + rho * std::sin(phi), b - rho * std::cos(phi)}; };
    for (int k = 0; k < 24; ++k) {
        const double phi = 15.0 * k * pi / 180.0 + theta;
        const bool major = k % 6 == 0;
        // Ticks stand 15° apart and end at radius 32; they are 7 long at the four main directions,
        // 5 at the diagonals and 3 elsewhere.
        const double inner = major ? 25.0 : (k % 3 == 0 ? 27.0 : 29.0);
        const MapBgfxHudPoint from = polar(inner, phi);
        const MapBgfxHudPoint to = polar(32.0, phi);
        canvas.line(from.x, from.y, to.x, to.y, major ? 1.5 : 1.0, major ? p.text : p.outline);
    }
    // Rotates an offset from the centre; with y pointing down, this form turns clockwise as
    // polar() does. For the letters only the centre point is rotated, so they stay upright.
    const auto rotated = [&](double u, double v) {
        return MapBgfxHudPoint{a + u * std::cos(theta) - v * std::sin(theta), b + u * std::sin(theta) + v * std::cos(theta)};
    };
    const struct {
        const char* letter;
        double u, v;
    } letters[] = {{"N", 0, -20.5}, {"E", 23.5, 0}, {"S", 0, 20.5}, {"W", -23.5, 0}};
    for (const auto& letter : letters) {
        const QString label = QLatin1String(letter.letter);
        const QSizeF size = textSize(label, boldFont);
        const MapBgfxHudPoint at = rotated(letter.u, letter.v);
        text(canvas, frame.cache, at.x - size.width() / 2.0, at.y - size.height() / 2.0, label, boldFont,
             letter.letter[0] == 'N' ? p.highlight : p.text);
    }
    canvas.fillTriangle(rotated(0, -11.5), rotated(-5, 4), rotated(5, 4), p.highlight);
    canvas.fillTriangle(rotated(0, 19.5), rotated(-4, -4), rotated(4, -4), p.outline);
    disc(canvas, a, b, 3.5, 12, p.window);
    ring(canvas, a, b, 3.5, 2.5, 12, p.text);
    // This pointer uses fixed coordinates and does not turn with the dial, so the bearing is read
    // against it.
    canvas.fillTriangle({a - 4.0, b - 31.5}, {a + 4.0, b - 31.5}, {a, b - 37.5}, p.text);
    addHitBox(compassRect, target, true, Cursor::PointingHand,
              QStringLiteral("Compass\nClick: animate back to north\nDrag or mouse wheel: rotate map"));
}

void MapBgfxHud::tooltipBox(const Frame& frame)
{
    // Reset first, so the flag ends up true only when the hover delay is what holds the box back.
    tooltipPending = false;
    if (!pointerInside || pressedSinceHoverChange || pressHeld())
        return;
    const HitBox* box = hitBoxAt(pointer.x(), pointer.y());
    // The control under the pointer must still be the one the hover began on, as the layout can
    // change under a pointer at rest.
    if (!box || !(box->target == hoverTarget) || box->toolTip.isEmpty())
        return;
    const double now = frame.inputs.timeSeconds;
    // A negative start time means the delay has not begun; the first call that gets this far
    // starts it. Begun at 10.0, the box appears about 0.7 s later.
    if (hoverStartTime < 0.0)
        hoverStartTime = now;
    if (now - hoverStartTime < 0.7) {
        tooltipPending = true;
        return;
    }
    const QStringList lines = box->toolTip.split(QLatin1Char('\n'));
    const double lh = lineHeight();
    double widest = 0.0;
    for (const QString& line : lines)
        widest = std::max(widest, textSize(line, font).width());
    const double w = std::ceil(widest + 8.0);
    const double h = std::ceil(lines.size() * lh + 8.0);
    const double px = pointer.x();
    const double py = pointer.y();
    double x = px + 2.0 + w > frame.width() - 2.0 ? std::max(2.0, frame.width() - 2.0 - w) : px + 2.0;
    // Below the pointer by preference, above it when the bottom edge is too near: in a frame 600
    // high, with py 570 and h 40, 630 exceeds 598 and y becomes 526. Near the right edge the box
    // is only pushed left.
    double y = py + 20.0 + h > frame.height() - 2.0 ? std::max(2.0, py - h - 4.0) : py + 20.0;
    x = std::round(x);
    y = std::round(y);
    const Palette& p = frame.palette;
    frame.canvas.fillRect({x, y, w, h}, p.toolTipBase);
    frame.canvas.strokeRoundedRect({x, y, w, h}, 0.0, 1.0, p.outline);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blank lines draw nothing but still take up a line, because y follows from the index.
        if (!lines[i].isEmpty())
            text(frame.canvas, frame.cache, x + 4.0, y + 4.0 + i * lh, lines[i], font, p.toolTipText);
    }
}
