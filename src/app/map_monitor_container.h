#pragma once

#include "config/network_symbology_settings.h"
#include "map/map_click_gesture.h"
#include "map/map_upstream_activity.h"
#include "map/render/map_bgfx_hud.h"
#include "model/entity_metadata.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class GpsProvider;
class HydraulicData;
class MapBgfxGlobeHudController;
class MapBgfxSurface;
class MapModel;
class MapMonitorMenuWidget;
class MapNavigationWidget;
class MapTerrainRepository;
class MapTileRepository;
class MapWidget;
class QLabel;
class QMouseEvent;
class QScrollArea;
class QShortcut;
class QStackedLayout;
class QTimer;

// The map monitor page: the network with the colours of the current result
// on the render surface, and the symbology side menu. It owns no model data;
// it turns model signals and menu choices into calls on the surface.
class MapMonitorContainer : public QWidget {
    Q_OBJECT

public:
    // Repositories and GPS provider may be null; model and data may not.
    MapMonitorContainer(MapModel* model, MapTileRepository* tileRepository,
                        MapTerrainRepository* terrainRepository, HydraulicData* data,
                        GpsProvider* gpsProvider, QWidget* parent);
    ~MapMonitorContainer() override;

    MapWidget* getMap() const { return mapWidget_; }
    MapNavigationWidget* mapNavigationWidget() const;
    const NetworkSymbologySettings& symbologySettings() const { return settings_; }
    bool isRendererReady() const { return rendererReady_; }

    void setNetworkBackgroundOpacity(int percent);
    void showMapLegendNode(VisualNode visual);
    void showMapLegendLink(VisualLink visual);
    void showMapLegendHeatmap(VisualHeatmap visual);

    void applySymbology();
    void applyVisualControlSymbology();
    void refreshBgfxLegend();
    void pushBgfxLegend(const NetworkSymbologyRanges& ranges);
    void handleBgfxHudAction(int kind, int index, int value, bool flag);

    // Click selection: true when an entity was selected.
    bool selectNetworkEntity(unsigned index, InfrastructureEntity kind, const QUuid& uuid);
    bool selectBgfxNetworkEntityAt(const QPointF& point);

    // Hover feedback and the cursor the HUD asks for.
    void updateNetworkHover(const QPointF& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void setNetworkHovered(bool hovered);
    void setBgfxHudCursor(Qt::CursorShape shape);
    void applyMapHoverCursor();
    bool routeBgfxHudMouseEvent(QMouseEvent* event, bool* overHud);

    void refreshBgfxDownloadActivity();
    void pushBgfxDownloadActivity();
    void showRendererStatus(const QString& text);
    void setBgfxFullscreen(bool on);
    bool isBgfxFullscreen() const { return fullscreen_; }

public slots:
    void setNodePalette(NetworkSymbologyPalette palette, bool flipped);
    void setLinkPalette(NetworkSymbologyPalette palette, bool flipped);
    void setHeatmapPalette(NetworkSymbologyPalette palette, bool flipped);

signals:
    void signalShowMapLegendNode(VisualNode visual);
    void signalShowMapLegendLink(VisualLink visual);
    void signalShowMapLegendHeatmap(VisualHeatmap visual);
    void signalNodePaletteChanged(NetworkSymbologyPalette palette, bool flipped);
    void signalLinkPaletteChanged(NetworkSymbologyPalette palette, bool flipped);
    void signalHeatmapPaletteChanged(NetworkSymbologyPalette palette, bool flipped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct MapMonitorContainerTestAccess;

    void buildMenuScrollArea();
    void connectToolStrip();
    void createSurface(GpsProvider* gpsProvider);
    void connectModel();
    void createHud();
    void connectDownloadActivity();
    void createDownloadPoll();
    void connectMenu();
    void connectMenuSizes();
    void runLightOrFullUpdate();
    void onRendererReady();
    void onRendererFailed(const QString& message);
    void checkStartup();
    void createFullscreenShortcut();
    void handleBgfxHudCommand(const MapBgfxHud::Command& command);
    bool filterMapWidgetEvent(QEvent* event);
    bool filterMapMouseEvent(QMouseEvent* event);
    // The UUID of a hit entity, null when it cannot be selected.
    QUuid selectableUuid(unsigned index, InfrastructureEntity kind, const QUuid& uuid) const;
    // A left press or release on the map, and the moves between; true when
    // the event belongs to a click on an entity.
    bool pressBgfxNetworkEntityAt(const QPointF& point);
    bool releaseBgfxClickAt(const QPointF& point);
    bool filterNativeMapEvent(QEvent* event);

    MapModel* model_ = nullptr;
    MapTileRepository* tileRepository_ = nullptr;
    MapTerrainRepository* terrainRepository_ = nullptr;
    HydraulicData* data_ = nullptr;
    QWidget* mapHost_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    MapWidget* mapWidget_ = nullptr;
    QLabel* status_ = nullptr;
    MapMonitorMenuWidget* menu_ = nullptr;
    QScrollArea* menuScroll_ = nullptr;
    QPointer<MapBgfxSurface> surface_;
    MapBgfxGlobeHudController* globeHud_ = nullptr;
    QTimer* downloadPoll_ = nullptr;
    QShortcut* fullscreenShortcut_ = nullptr;

    NetworkSymbologySettings settings_;
    NetworkSymbologySettings applied_;
    bool appliedValid_ = false;
    bool fullForced_ = false;
    bool updatePending_ = false;
    int backgroundOpacity_ = 0;
    bool rendererReady_ = false;
    bool fullscreen_ = false;
    MapUpstreamActivity tileActivity_;
    MapUpstreamActivity terrainActivity_;
    Qt::CursorShape hudCursor_ = Qt::ArrowCursor;
    bool networkHovered_ = false;
    // Where the HUD saw the pointer last, for the hover that follows.
    bool pointerOverHud_ = false;
    // A left press on an entity, which selects it at its release unless
    // the pointer went a drag distance away in between, which pans instead.
    MapClickGesture click_;
};
