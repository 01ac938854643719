#pragma once

// The heads-up display over both map views. Immediate-mode: every drawn
// frame it rebuilds its triangles into a canvas and records one hit box per
// interactive element; mouse input is tested against the boxes of the last
// build and becomes commands for the host page. It changes nothing but its
// own copy of the legend, so that a chosen variable or palette shows at once.

#include "map/render/map_bgfx_2d.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_legend_content.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <utility>

class MapBgfxHudTextCache;
class QPalette;

class MapBgfxHud {
public:
    // Straight ARGB words, opaque unless stated.
    struct Palette {
        quint32 panel = 0xDCF0F0F0u;
        quint32 outline = 0xFFA0A0A0u;
        quint32 text = 0xFF000000u;
        quint32 button = 0xFFF0F0F0u;
        quint32 buttonText = 0xFF000000u;
        quint32 buttonTextDisabled = 0xFF787878u;
        quint32 highlight = 0xFF308CC6u;
        quint32 highlightedText = 0xFFFFFFFFu;
        quint32 window = 0xFFF0F0F0u;
        quint32 base = 0xFFFFFFFFu;
        quint32 alternateBase = 0xFFF7F7F7u;
        quint32 toolTipBase = 0xFFFFFFDCu;
        quint32 toolTipText = 0xFF000000u;

        // The panel colour keeps the window colour at alpha 0xDC.
        static Palette fromQPalette(const QPalette& palette);
    };

    struct FrameInputs {
        QSizeF size;
        bool map2d = true;
        MapBgfx2d::Camera camera;
        double timeSeconds = 0.0;
    };

    // Key texts; empty when the action has no key.
    struct NavigationKeys {
        QString panUp;
        QString panDown;
        QString panLeft;
        QString panRight;
        QString zoomIn;
        QString zoomOut;
    };

    struct ScaleBar {
        bool valid = false;
        double widthPx = 0.0;
        QString label;
    };

    struct GlobeSlider {
        // 1 at the top of the track.
        double fraction = 0.0;
        QString maxLabel;
        QString minLabel;
        QString valueText;
        QString toolTip;
    };

    struct Globe {
        bool active = false;
        double headingDeg = 0.0;
        // Network height lift, camera tilt, distance to focus, vertical
        // exaggeration.
        std::array<GlobeSlider, 4> sliders;
        // 0 X-Ray, 1 Hide, 2 Solid, as the globe renderer counts them.
        int undergroundMode = 0;
        bool wireframe = false;
        bool mapTiles = false;
        ScaleBar scaleBar;
        bool meshBuilding = false;
        int meshReady = 0;
        int meshTotal = 0;
    };

    enum class Element : int {
        None = 0,
        CancelTiles = 1,
        CancelTerrain = 2,
        View2d = 3,
        View3d = 4,
        Fullscreen = 5,
        ZoomIn = 6,
        ZoomOut = 7,
        LegendCombo = 8,
        RampRow = 9,
        RampBar = 10,
        ComboItem = 11,
        ComboScrollBar = 12,
        PaletteChoice = 13,
        PaletteFlip = 14,
        PaletteReset = 15,
        TerrainWireframe = 16,
        GlobeMapTiles = 17,
        UndergroundMode = 18,
        Slider = 19,
        Compass = 20,
        Joystick = 21,
        PopupBackground = 22,
    };

    struct Target {
        Element element = Element::None;
        // Legend row for legend and popup elements, else -1.
        int index = -1;
        // Combo entry, palette position, underground button or slider; for a
        // popup background 0 combo list, 1 palette menu.
        int item = -1;

        friend bool operator==(const Target&, const Target&) = default;
    };

    enum class Cursor : int { Default = 0, PointingHand = 1, Cross = 2 };

    struct HitBox {
        MapBgfxHudRect rect;
        Target target;
        // A disabled box is drawn but never hit.
        bool enabled = true;
        Cursor cursor = Cursor::Default;
        QString toolTip;
    };

    // Kinds 1-12 are clicks returned by mouseRelease; 13-17 are queued.
    struct Command {
        qint32 kind = 0;
        qint32 index = -1;
        qint32 value = 0;
        bool flag = false;
        double amount = 0.0;
        // 0 one-shot, 1 begin, 2 update, 3 end.
        qint32 phase = 0;
        QPointF point;

        friend bool operator==(const Command&, const Command&) = default;
    };

    using Legend = MapBgfxHudLegend;
    using LegendGroup = MapBgfxHudLegendGroup;
    using LegendRamp = MapBgfxHudLegendRamp;
    using LegendPaletteChoice = MapBgfxHudLegendPaletteChoice;
    // (longitude 1, latitude 1, longitude 2, latitude 2, pixel distance).
    using ScaleBarProvider = std::function<ScaleBar(double, double, double, double, double)>;

    static bool isClickable(Element element);
    static bool isPopupElement(Element element);
    static int actionFor(Element element);

    void setFont(const QFont& font);
    void setImages(const QImage& crosshair, const QImage& fullscreen, const QImage& leaveFullscreen,
                   const QImage& zoomIn, const QImage& zoomOut);
    void setGps(bool shown, double longitude, double latitude);
    void setDownloadActivity(int tilesActive, int tilesQueued, int terrainActive, int terrainQueued);
    void setViewMode(bool map2d, bool globeAvailable);
    void setGlobe(const Globe& globe);
    void setFullscreen(bool fullscreen);
    void setJoystick(const QPointF& offset, bool active);
    void setLegend(const Legend& legend);

    void build(MapBgfxHudCanvas& canvas, MapBgfxHudTextCache& cache, const FrameInputs& inputs,
               const Palette& palette);
    void updateMeshPanel(double now);

    bool mousePress(double x, double y);
    bool mousePressRight(double x, double y);
    bool mouseMove(double x, double y, bool* pointingHand = nullptr);
    int mouseRelease(double x, double y, bool* held = nullptr, Command* command = nullptr);
    bool mouseWheel(double x, double y, int angleDelta);
    bool wheelZoomsAtCrosshair(double x, double y) const;
    bool blocksInput(double x, double y) const;
    Cursor cursor() const;
    bool closePopup();
    void clearHover();
    QList<Command> takeCommands();

    const HitBox* hitBoxAt(double x, double y) const;
    Target targetAt(double x, double y) const;
    bool hitBoxLive(const HitBox& box) const;
    Command commandFor(const Target& target);
    void openCombo(int row);
    void openPaletteMenu(int row);
    void addHitBox(const MapBgfxHudRect& rect, const Target& target, bool enabled, Cursor cursor,
                   const QString& toolTip);

    static QString formatLegendValue(double value);
    // Opaque; grey without colours.
    static quint32 rampColor(const LegendRamp& ramp, double t);
    QString rampTooltip(const LegendRamp& ramp) const;
    int rampLabelCount(MapBgfxHudTextCache& cache, const LegendRamp& ramp, double width) const;
    static bool rampFinite(const LegendRamp& ramp);
    static bool rampUniform(const LegendRamp& ramp);

    // Written directly by the render surface.
    bool viewSwitchVisible = true;
    QPointF keyboardPan;
    NavigationKeys navigationKeys;
    ScaleBarProvider scaleBarProvider;

    // Fonts derived by setFont.
    QFont font;
    QFont boldFont;
    QFont scaleFont;
    QFont smallFont;
    QFont emphasisFont;

    QImage crosshairImage;
    QImage fullscreenImage;
    QImage leaveFullscreenImage;
    QImage zoomInImage;
    QImage zoomOutImage;

    bool gpsValid = false;
    double gpsLongitude = 0.0;
    double gpsLatitude = 0.0;

    int tilesActive = 0;
    int tilesQueued = 0;
    int terrainActive = 0;
    int terrainQueued = 0;
    bool tilesCancelRequested = false;
    bool terrainCancelRequested = false;

    bool map2d = true;
    bool globeAvailable = false;
    bool fullscreen = false;

    QPointF joystickOffset;
    bool joystickActive = false;

    Globe globe;
    Legend legend;

    // Legend layout of the last build, cleared to zero every frame.
    MapBgfxHudRect legendRect;
    std::array<MapBgfxHudRect, 3> comboRects{};
    std::array<MapBgfxHudRect, 3> rampBarRects{};

    // Layout of the last build kept for input.
    MapBgfxHudRect joystickRect;
    MapBgfxHudRect zoomPanelRect;
    std::array<MapBgfxHudRect, 4> sliderTracks{};
    MapBgfxHudRect compassRect;
    MapBgfxHudRect comboPopupRect;
    MapBgfxHudRect comboTrackRect;
    MapBgfxHudRect comboThumbRect;

    int openComboRow = -1;
    int openPaletteRow = -1;
    int comboFirstItem = 0;
    bool comboScrollToSelection = false;
    int comboVisibleCount = 0;
    double thumbGrabOffset = 0.0;
    int wheelRemainder = 0;

    QPointF pointer{-1.0, -1.0};
    bool pointerInside = false;
    Target hoverTarget;
    Target pressedTarget;
    bool pointerCaptured = false;
    bool pressedSinceHoverChange = false;
    double hoverStartTime = -1.0;
    bool tooltipPending = false;
    QPointF compassLast;
    double compassTravel = 0.0;

    double meshShowSince = -1.0;
    double meshHideSince = -1.0;
    bool meshPanelVisible = false;

    QList<HitBox> hitBoxes;
    QList<MapBgfxHudRect> panelRects;
    // The rows of download and mesh panels at the top, as the last build drew
    // them; empty without one.
    MapBgfxHudRect topCentreRect;
    QList<Command> commands;

private:
    // One frame's drawing context.
    struct Frame {
        MapBgfxHudCanvas& canvas;
        MapBgfxHudTextCache& cache;
        const FrameInputs& inputs;
        const Palette& palette;
        double width() const { return inputs.size.width(); }
        double height() const { return inputs.size.height(); }
    };

    void buildOnce(const Frame& frame);
    void closePopups();
    bool popupOpen() const { return openComboRow >= 0 || openPaletteRow >= 0; }
    double sliderFraction(int slider, double y) const;
    void dragComboThumbTo(double y);
    void pageComboTowards(double y);
    int openComboEntries() const;
    bool pressHeld() const { return pressedTarget.element != Element::None; }
    bool hovers(const Target& target) const { return pointerInside && hoverTarget == target; }

    // Shared drawing (controls source).
    double lineHeight() const;
    double buttonHeight() const;
    double buttonWidth(const QString& text) const;
    void drawPanel(const Frame& frame, const MapBgfxHudRect& rect);
    void drawButton(const Frame& frame, const MapBgfxHudRect& rect, const QString& text, const Target& target,
                    bool enabled, bool active, const QString& toolTip);
    void drawScalePanel(const Frame& frame, double x, double y, const ScaleBar& bar);

    // Navigation controls.
    void drawCrosshair(const Frame& frame);
    void drawGpsMarker(const Frame& frame);
    void drawScaleBar(const Frame& frame);
    enum class TopPanel { Tiles, Terrain, Mesh };
    using SizedTopPanel = std::pair<TopPanel, QSizeF>;
    void drawTopCentre(const Frame& frame);
    // Draws the panels from first on that the room takes, at least one, in
    // a row at y, and moves first past them; returns the row's height.
    double drawTopRow(const Frame& frame, const QList<SizedTopPanel>& panels, qsizetype& first, double y,
                      double left, double room);
    // The size of a panel of the top row, drawn at that point when asked.
    QSizeF topPanel(const Frame& frame, TopPanel panel, QPointF at, bool draw);
    QSizeF downloadPanel(const Frame& frame, QPointF at, bool draw, bool tiles);
    QSizeF meshPanel(const Frame& frame, QPointF at, bool draw);
    void drawTopLeft(const Frame& frame);
    // Where the top-left panel ends on the right.
    double topLeftRight() const;
    void joystick(const Frame& frame);
    void zoomButtons(const Frame& frame);
    void globeControls(const Frame& frame);
    void drawSlider(const Frame& frame, const MapBgfxHudRect& rect, int slider, double l);
    void drawCompass(const Frame& frame, double x, double y);
    void tooltipBox(const Frame& frame);

    // Legend panel.
    void legendPanel(const Frame& frame);
    void drawCombo(const Frame& frame, const MapBgfxHudRect& rect, int row);
    void drawRampRow(const Frame& frame, const MapBgfxHudRect& rect, int row);
    void drawRampLabels(const Frame& frame, const MapBgfxHudRect& bar, const LegendRamp& ramp, bool uniform);
    void drawHoverSwatch(const Frame& frame);
    void comboPopup(const Frame& frame);
    void paletteMenu(const Frame& frame);
};

// Shared drawing helpers of the HUD sources.
namespace MapBgfxHudDraw {
void text(MapBgfxHudCanvas& canvas, MapBgfxHudTextCache& cache, double x, double y, const QString& text,
          const QFont& font, quint32 argb);
QSizeF textSize(const QString& text, const QFont& font);
quint32 lighter(quint32 argb, int factor);
quint32 darker(quint32 argb, int factor);
quint32 withAlpha(quint32 argb, quint32 alpha);
double snap(double value, double ratio);
void disc(MapBgfxHudCanvas& canvas, double cx, double cy, double radius, int segments, quint32 argb);
void ring(MapBgfxHudCanvas& canvas, double cx, double cy, double outer, double inner, int segments, quint32 argb);
} // namespace MapBgfxHudDraw
