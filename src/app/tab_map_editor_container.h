/*
 * Holds the editor page's layers and the state its slots share. The constructor builds everything;
 * afterwards signals, the renderer's callbacks and the event filter drive the page. rendererReady
 * and fullscreen decide which input and transitions are accepted, and the dirty flags note what
 * canvas signals have made stale.
 */
#pragma once

#include "app/map_editor_move_mirror.h"
#include "map/canvas/map_editor_visual_state.h"
#include "map/render/map_bgfx_hud.h"

#include <QPointer>
#include <QWidget>

class EntityInspectorDock;
class GpsProvider;
class HydraulicData;
class MapBgfxSurface;
class MapCanvasWidget;
class MapEditorController;
class MapEditorMenuWidget;
class MapModel;
class MapNavigationWidget;
class MapTileRepository;
class MapWidget;
class QHBoxLayout;
class QLabel;
class QShortcut;
class QStackedLayout;

// The "Map Editor" page: the side menu beside the map, where the navigation
// layer, the editing layer and a 2D render surface are stacked. Starts the
// renderer and reports when it cannot, keeps the surface in step with the
// network and with entities being moved, and takes the map into and out of
// full screen.
class MapEditorContainer : public QWidget {
    Q_OBJECT

public:
    // The pointers passed in are kept but not deleted by the page, so they must stay valid while
    // it lives.
    MapEditorContainer(MapModel* mapModel, MapTileRepository* tileRepository,
                       HydraulicData* hydraulicData, GpsProvider* gpsProvider,
                       EntityInspectorDock* inspectorDock, QWidget* parent = nullptr);
    ~MapEditorContainer() override;

    MapWidget* getMap() const { return mapWidget; }
    MapNavigationWidget* mapNavigationWidget() const;
    bool isEditNetworkSectionActive() const;
    // Does nothing if the state is already the one asked for, or when entering before the renderer
    // is ready.
    void setBgfxFullscreen(bool on);
    // Watches the canvas for input and the map host for a Close in full screen.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void setMapEditorGuideChecked(bool checked);

signals:
    void signalMapEditorGuideVisibilityChanged(bool visible);
    void signalEditNetworkSectionActive(bool active);

private:
    friend struct MapEditorContainerTestAccess;

    void setupBgfxEditor();
    void setupFullscreenShortcut();
    void connectRenderSurfaceSync();
    void syncRenderSurfaceNetworkSnapshot();
    void handOverSnapshot();
    void applyRenderSurfaceEditorSymbology();
    void syncRenderSurfaceEditorState();
    void applyEditorCursor();
    void onRendererReady();
    void onRendererFailed(const QString& error);
    void onWatchdog();
    void showRendererStatus(const QString& text);
    void toggleFullscreenFromShortcut();
    void installOverlayBuilder();
    void installLabelSymbolRects();
    bool routeBgfxHudEvent(QEvent* event);
    void handleBgfxHudCommand(const MapBgfxHud::Command& command);
    void handleBgfxHudAction(int kind);
    void refreshFloatingMarkerCoordinate();

    // May be null; the surface then receives no snapshot, symbology or move state.
    HydraulicData* hydraulicData;
    GpsProvider* gpsProvider;
    EntityInspectorDock* inspectorDock;
    MapModel* mapModel;
    MapTileRepository* tileRepository;
    QHBoxLayout* pageLayout = nullptr;
    QWidget* mapHost = nullptr;
    QStackedLayout* mapStack = nullptr;
    MapWidget* mapWidget = nullptr;
    MapCanvasWidget* canvasWidget = nullptr;
    QLabel* statusLabel = nullptr;
    MapBgfxSurface* renderSurface = nullptr;
    MapEditorController* editorController = nullptr;
    MapEditorMenuWidget* menuWidget = nullptr;
    QShortcut* fullscreenShortcut = nullptr;
    // Set by onRendererReady and cleared by onRendererFailed; until it is true, HUD input and
    // entering full screen are refused.
    bool rendererReady = false;
    bool fullscreen = false;
    // A Qt::CursorShape as a number. 0 means the HUD asks for none, and since ArrowCursor is also
    // 0, a HUD arrow gives way to the editor's cursor.
    int hudCursorShape = 0;
    MapEditorVisualState cachedVisualState;
    // Starts true because cachedVisualState is still empty.
    bool visualStateDirty = true;
    bool cameraDirty = false;
    MapEditorMoveMirror moveMirror;
};
