// HUD state, input routing, commands and the frame build.

#include "map/render/map_bgfx_hud.h"

#include "map/render/map_bgfx_hud_text_cache.h"

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <utility>

using Element = MapBgfxHud::Element;

namespace {

quint32 rgbOf(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return palette.color(group, role).rgb();
}

bool contains(const MapBgfxHudRect& rect, double x, double y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

bool isLegendRow(int row)
{
    return row >= 0 && row < 3;
}

} // namespace

MapBgfxHud::Palette MapBgfxHud::Palette::fromQPalette(const QPalette& palette)
{
    const auto current = QPalette::Current;
    Palette result;
    result.panel = (rgbOf(palette, current, QPalette::Window) & 0x00FFFFFFu) | 0xDC000000u;
    result.outline = rgbOf(palette, current, QPalette::Mid);
    result.text = rgbOf(palette, current, QPalette::Text);
    result.button = rgbOf(palette, current, QPalette::Button);
    result.buttonText = rgbOf(palette, current, QPalette::ButtonText);
    result.buttonTextDisabled = rgbOf(palette, QPalette::Disabled, QPalette::ButtonText);
    result.highlight = rgbOf(palette, current, QPalette::Highlight);
    result.highlightedText = rgbOf(palette, current, QPalette::HighlightedText);
    result.window = rgbOf(palette, current, QPalette::Window);
    result.base = rgbOf(palette, current, QPalette::Base);
    result.alternateBase = rgbOf(palette, current, QPalette::AlternateBase);
    result.toolTipBase = rgbOf(palette, current, QPalette::ToolTipBase);
    result.toolTipText = rgbOf(palette, current, QPalette::ToolTipText);
    return result;
}

bool MapBgfxHud::isClickable(Element element)
{
    const int e = int(element);
    return (e >= 1 && e <= 7) || e == 11 || (e >= 13 && e <= 18);
}

bool MapBgfxHud::isPopupElement(Element element)
{
    const int e = int(element);
    return (e >= 11 && e <= 15) || e == 22;
}

int MapBgfxHud::actionFor(Element element)
{
    static constexpr int actions[] = {1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 8, 0, 9, 9, 9, 10, 11, 12};
    const int e = int(element);
    return e >= 1 && e <= 18 ? actions[e - 1] : 0;
}

void MapBgfxHud::setFont(const QFont& base)
{
    font = base;
    boldFont = base;
    boldFont.setWeight(QFont::Bold);
    scaleFont = base;
    scaleFont.setPixelSize(11);
    smallFont = base;
    emphasisFont = boldFont;
    if (base.pointSizeF() > 0.0) {
        smallFont.setPointSizeF(std::max(6.0, base.pointSizeF() - 3.0));
        emphasisFont.setPointSizeF(base.pointSizeF() + 1.0);
    } else if (base.pixelSize() > 0) {
        smallFont.setPixelSize(std::max(8, base.pixelSize() - 4));
        emphasisFont.setPixelSize(base.pixelSize() + 1);
    }
}

void MapBgfxHud::setImages(const QImage& crosshair, const QImage& fullscreenIcon, const QImage& leaveFullscreen,
                           const QImage& zoomIn, const QImage& zoomOut)
{
    crosshairImage = crosshair;
    fullscreenImage = fullscreenIcon;
    leaveFullscreenImage = leaveFullscreen;
    zoomInImage = zoomIn;
    zoomOutImage = zoomOut;
}

void MapBgfxHud::setGps(bool shown, double longitude, double latitude)
{
    gpsValid = shown && std::isfinite(longitude) && std::isfinite(latitude);
    gpsLongitude = longitude;
    gpsLatitude = latitude;
}

void MapBgfxHud::setDownloadActivity(int tilesActiveCount, int tilesQueuedCount, int terrainActiveCount,
                                     int terrainQueuedCount)
{
    tilesActive = std::max(0, tilesActiveCount);
    tilesQueued = std::max(0, tilesQueuedCount);
    terrainActive = std::max(0, terrainActiveCount);
    terrainQueued = std::max(0, terrainQueuedCount);
    tilesCancelRequested = false;
    terrainCancelRequested = false;
}

void MapBgfxHud::setViewMode(bool map2dShown, bool available)
{
    map2d = map2dShown;
    globeAvailable = available;
}

void MapBgfxHud::setGlobe(const Globe& state)
{
    globe = state;
    if (!globe.active) {
        meshPanelVisible = false;
        meshShowSince = -1.0;
        meshHideSince = -1.0;
    }
}

void MapBgfxHud::setFullscreen(bool shown)
{
    fullscreen = shown;
}

void MapBgfxHud::setJoystick(const QPointF& offset, bool active)
{
    joystickOffset = offset;
    joystickActive = active;
}

void MapBgfxHud::closePopups()
{
    openComboRow = -1;
    openPaletteRow = -1;
    wheelRemainder = 0;
}

bool MapBgfxHud::closePopup()
{
    const bool wasOpen = popupOpen();
    closePopups();
    if (isPopupElement(pressedTarget.element))
        pressedTarget = Target{};
    return wasOpen;
}

void MapBgfxHud::clearHover()
{
    hoverTarget = Target{};
    pointerInside = false;
    hoverStartTime = -1.0;
}

QList<MapBgfxHud::Command> MapBgfxHud::takeCommands()
{
    return std::exchange(commands, {});
}

void MapBgfxHud::openCombo(int row)
{
    openComboRow = row;
    openPaletteRow = -1;
    comboFirstItem = 0;
    comboScrollToSelection = true;
    wheelRemainder = 0;
}

void MapBgfxHud::openPaletteMenu(int row)
{
    openComboRow = -1;
    openPaletteRow = row;
}

void MapBgfxHud::addHitBox(const MapBgfxHudRect& rect, const Target& target, bool enabled, Cursor cursor,
                           const QString& toolTip)
{
    hitBoxes.append(HitBox{rect, target, enabled, cursor, toolTip});
}

bool MapBgfxHud::hitBoxLive(const HitBox& box) const
{
    const Target& t = box.target;
    switch (t.element) {
    case Element::ComboItem:
    case Element::ComboScrollBar:
        return openComboRow == t.index;
    case Element::PaletteChoice:
    case Element::PaletteFlip:
    case Element::PaletteReset:
        return openPaletteRow == t.index;
    case Element::PopupBackground:
        return (t.item == 1 ? openPaletteRow : openComboRow) == t.index;
    default:
        return true;
    }
}

const MapBgfxHud::HitBox* MapBgfxHud::hitBoxAt(double x, double y) const
{
    for (qsizetype i = hitBoxes.size() - 1; i >= 0; --i) {
        const HitBox& box = hitBoxes[i];
        if (box.enabled && contains(box.rect, x, y) && hitBoxLive(box))
            return &box;
    }
    return nullptr;
}

MapBgfxHud::Target MapBgfxHud::targetAt(double x, double y) const
{
    const HitBox* box = hitBoxAt(x, y);
    return box ? box->target : Target{};
}

bool MapBgfxHud::blocksInput(double x, double y) const
{
    for (const MapBgfxHudRect& rect : panelRects) {
        if (contains(rect, x, y))
            return true;
    }
    for (const HitBox& box : hitBoxes) {
        if (box.target.element == Element::PopupBackground && contains(box.rect, x, y) && hitBoxLive(box))
            return true;
    }
    return false;
}

bool MapBgfxHud::wheelZoomsAtCrosshair(double x, double y) const
{
    return !popupOpen() && (contains(joystickRect, x, y) || contains(zoomPanelRect, x, y));
}

MapBgfxHud::Cursor MapBgfxHud::cursor() const
{
    if (!pointerInside || pressedTarget.element == Element::ComboScrollBar)
        return Cursor::Default;
    const HitBox* box = hitBoxAt(pointer.x(), pointer.y());
    return box && box->target == hoverTarget ? box->cursor : Cursor::Default;
}

double MapBgfxHud::sliderFraction(int slider, double y) const
{
    if (slider < 0 || slider >= int(sliderTracks.size()))
        return 0.0;
    const MapBgfxHudRect& track = sliderTracks[slider];
    const double travel = track.height - 10.0;
    if (travel <= 0.0)
        return 0.0;
    return std::clamp((track.y + track.height - 5.0 - y) / travel, 0.0, 1.0);
}

bool MapBgfxHud::mousePress(double x, double y)
{
    const HitBox* box = hitBoxAt(x, y);
    pointer = QPointF(x, y);
    pointerInside = true;
    pressedTarget = Target{};
    pressedSinceHoverChange = true;
    hoverTarget = box ? box->target : Target{};
    const Element element = box ? box->target.element : Element::None;
    if (!popupOpen()) {
        switch (element) {
        case Element::LegendCombo:
            openCombo(box->target.index);
            break;
        case Element::RampBar:
            openPaletteMenu(box->target.index);
            break;
        case Element::Slider:
            pressedTarget = box->target;
            commands.append(Command{13, box->target.item, 0, false, sliderFraction(box->target.item, y), 1, {}});
            break;
        case Element::Compass:
            compassLast = QPointF(x, y);
            compassTravel = 0.0;
            pressedTarget = box->target;
            commands.append(Command{15, -1, 0, false, 0.0, 1, {}});
            break;
        case Element::Joystick:
            commands.append(Command{17, -1, 0, false, 0.0, 1, QPointF(x, y)});
            // The map view takes the pan over.
            pointerCaptured = false;
            return true;
        default:
            if (!isClickable(element)) {
                pointerCaptured = blocksInput(x, y);
                return pointerCaptured;
            }
            pressedTarget = box->target;
        }
        pointerCaptured = true;
        return true;
    }
    switch (element) {
    case Element::ComboItem:
    case Element::PaletteChoice:
    case Element::PaletteFlip:
    case Element::PaletteReset:
        pressedTarget = box->target;
        break;
    case Element::ComboScrollBar:
        if (contains(comboThumbRect, x, y)) {
            thumbGrabOffset = y - comboThumbRect.y;
            pressedTarget = box->target;
        } else {
            pageComboTowards(y);
        }
        break;
    case Element::PopupBackground:
        pointerCaptured = blocksInput(x, y);
        return pointerCaptured;
    default:
        // A press outside the popup only closes it.
        closePopups();
    }
    pointerCaptured = true;
    return true;
}

bool MapBgfxHud::mousePressRight(double x, double y)
{
    const HitBox* box = hitBoxAt(x, y);
    if (box && box->target.element == Element::Slider && !popupOpen()) {
        commands.append(Command{14, box->target.item, 0, false, 0.0, 0, {}});
        return true;
    }
    return blocksInput(x, y);
}

bool MapBgfxHud::mouseMove(double x, double y, bool* pointingHand)
{
    pointerInside = true;
    pointer = QPointF(x, y);
    switch (pressedTarget.element) {
    case Element::ComboScrollBar:
        dragComboThumbTo(y);
        break;
    case Element::Slider:
        commands.append(Command{13, pressedTarget.item, 0, false, sliderFraction(pressedTarget.item, y), 2, {}});
        break;
    case Element::Compass: {
        const double dx = x - compassLast.x();
        const double dy = y - compassLast.y();
        compassLast = QPointF(x, y);
        compassTravel += std::abs(dx) + std::abs(dy);
        if (dx != 0.0)
            commands.append(Command{15, -1, 0, false, dx, 2, {}});
        break;
    }
    default:
        break;
    }
    const Target target = targetAt(x, y);
    if (!(target == hoverTarget)) {
        hoverTarget = target;
        pressedSinceHoverChange = false;
        hoverStartTime = -1.0;
    }
    if (pointingHand) {
        const HitBox* box = hitBoxAt(x, y);
        *pointingHand = pressedTarget.element != Element::ComboScrollBar && box && box->target == hoverTarget &&
                        box->cursor == Cursor::PointingHand;
    }
    return pointerCaptured;
}

int MapBgfxHud::mouseRelease(double x, double y, bool* held, Command* command)
{
    const bool captured = pointerCaptured;
    const Target pressed = pressedTarget;
    pointerCaptured = false;
    pressedTarget = Target{};
    if (held)
        *held = captured;
    if (command)
        *command = Command{};
    switch (pressed.element) {
    case Element::Slider:
        commands.append(Command{13, pressed.item, 0, false, sliderFraction(pressed.item, y), 3, {}});
        return 0;
    case Element::Compass:
        // Less than 4 px of travel is a click.
        commands.append(Command{15, -1, compassTravel < 4.0 ? 1 : 0, false, 0.0, 3, {}});
        return 0;
    case Element::None:
    case Element::ComboScrollBar:
        return 0;
    default:
        break;
    }
    const HitBox* box = hitBoxAt(x, y);
    if (!box || !(box->target == pressed))
        return 0;
    if (pressed.element == Element::CancelTiles)
        tilesCancelRequested = true;
    if (pressed.element == Element::CancelTerrain)
        terrainCancelRequested = true;
    const Command click = commandFor(pressed);
    if (command)
        *command = click;
    return click.kind;
}

MapBgfxHud::Command MapBgfxHud::commandFor(const Target& target)
{
    const int e = int(target.element);
    if (e < 1 || e > 18)
        return Command{};
    const int kind = actionFor(target.element);
    if (!isLegendRow(target.index)) {
        // The buttons read Solid, Hide, X-Ray; the mode counts the other way.
        const int value = target.element == Element::UndergroundMode ? 2 - target.item : 0;
        return Command{kind, -1, value, false, 0.0, 0, {}};
    }
    LegendGroup& group = legend.groups[target.index];
    const QList<LegendPaletteChoice>& palettes = legend.palettes;
    const int item = target.item;
    const bool inPalettes = item >= 0 && item < palettes.size();
    int value = 0;
    bool flag = false;
    switch (target.element) {
    case Element::ComboItem:
        if (item < 0 || item >= group.values.size())
            return Command{};
        group.current = item;
        value = group.values[item];
        break;
    case Element::PaletteChoice:
        if (!inPalettes)
            return Command{};
        value = int(palettes[item].palette);
        break;
    case Element::PaletteFlip:
        if (!inPalettes)
            return Command{};
        value = int(palettes[item].palette);
        flag = palettes[item].palette == group.ramp.palette ? !group.ramp.flipped : true;
        break;
    case Element::PaletteReset:
        value = int(group.ramp.defaultPalette);
        flag = group.ramp.defaultFlipped;
        break;
    default:
        return Command{};
    }
    if (kind == 9) {
        group.ramp.palette = NetworkSymbologyPalette(value);
        group.ramp.flipped = flag;
    }
    closePopup();
    return Command{kind, target.index, value, flag, 0.0, 0, {}};
}

int MapBgfxHud::openComboEntries() const
{
    return isLegendRow(openComboRow) ? int(legend.groups[openComboRow].choices.size()) : 0;
}

bool MapBgfxHud::mouseWheel(double x, double y, int angleDelta)
{
    const bool comboOpen = openComboRow >= 0;
    if (!comboOpen) {
        if (globe.active && contains(compassRect, x, y)) {
            if (openPaletteRow >= 0)
                return blocksInput(x, y);
            commands.append(Command{16, -1, 0, false, angleDelta / 120.0, 0, {}});
            return true;
        }
        if (openPaletteRow < 0 && (contains(joystickRect, x, y) || contains(zoomPanelRect, x, y)))
            return false;
        return blocksInput(x, y);
    }
    if (!contains(comboPopupRect, x, y))
        return blocksInput(x, y);
    const int accumulated = angleDelta + wheelRemainder;
    const int steps = accumulated / 40;
    const int maxFirst = std::max(0, openComboEntries() - comboVisibleCount);
    comboFirstItem = std::clamp(comboFirstItem - steps, 0, maxFirst);
    wheelRemainder = accumulated - 40 * steps;
    return true;
}

void MapBgfxHud::dragComboThumbTo(double y)
{
    if (openComboRow < 0 || comboVisibleCount < 1)
        return;
    const int maxFirst = openComboEntries() - comboVisibleCount;
    const double room = comboTrackRect.height - 4.0 - comboThumbRect.height;
    if (maxFirst <= 0 || room <= 0.0)
        return;
    const double t = std::clamp((y - thumbGrabOffset - comboTrackRect.y - 2.0) / room, 0.0, 1.0);
    comboFirstItem = std::clamp(int(std::round(t * maxFirst)), 0, maxFirst);
}

void MapBgfxHud::pageComboTowards(double y)
{
    if (openComboRow < 0 || comboVisibleCount < 1)
        return;
    const int maxFirst = openComboEntries() - comboVisibleCount;
    const int page = std::max(1, comboVisibleCount - 1);
    const int first = y < comboThumbRect.y ? comboFirstItem - page : comboFirstItem + page;
    comboFirstItem = std::clamp(first, 0, std::max(0, maxFirst));
}

void MapBgfxHud::updateMeshPanel(double now)
{
    if (globe.active && globe.meshBuilding) {
        meshHideSince = -1.0;
        if (meshShowSince < 0.0)
            meshShowSince = now;
        if (now - meshShowSince >= 0.6)
            meshPanelVisible = true;
        return;
    }
    meshShowSince = -1.0;
    if (!meshPanelVisible)
        return;
    if (meshHideSince < 0.0) {
        meshHideSince = now;
    } else if (now - meshHideSince >= 0.4) {
        meshPanelVisible = false;
        meshHideSince = -1.0;
    }
}

void MapBgfxHud::build(MapBgfxHudCanvas& canvas, MapBgfxHudTextCache& cache, const FrameInputs& inputs,
                       const Palette& palette)
{
    updateMeshPanel(inputs.timeSeconds);
    const Frame frame{canvas, cache, inputs, palette};
    cache.atlasReset = false;
    canvas.clear();
    buildOnce(frame);
    if (cache.atlasReset) {
        // Sprites of the first pass point into the lost atlas.
        cache.atlasReset = false;
        canvas.clear();
        buildOnce(frame);
    }
}

void MapBgfxHud::buildOnce(const Frame& frame)
{
    hitBoxes.resize(0);
    panelRects.resize(0);
    frame.canvas.whiteUv = frame.cache.whiteUv;
    drawCrosshair(frame);
    drawGpsMarker(frame);
    drawScaleBar(frame);
    drawTopCentre(frame);
    drawTopLeft(frame);
    joystick(frame);
    zoomButtons(frame);
    globeControls(frame);
    legendPanel(frame);
    comboPopup(frame);
    paletteMenu(frame);
    tooltipBox(frame);
}
