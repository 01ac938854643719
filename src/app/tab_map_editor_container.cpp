/*
 * Assembles the map editor page and passes input and state between its layers. The bgfx surface
 * draws on top, but the canvas widget keeps the keyboard focus and receives the mouse and key
 * events that the surface forwards, after eventFilter has seen them. Network data travels the
 * other way, as snapshots from HydraulicData to the surface, together with the state of a running
 * move. The surface starts behind a status text; onRendererReady then enables HUD input and full
 * screen, and onRendererFailed withdraws them.
 */
#include "app/tab_map_editor_container.h"

#include "app/map_editor_menu_widget.h"
#include "app/map_editor_symbology.h"
#include "app/map_page_fullscreen.h"
#include "app/map_page_hud_inputs.h"
#include "app/map_page_status.h"
#include "config/gui_shortcut_registry.h"
#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/map_navigation_widget.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>

namespace {

constexpr int kMenuWidth = 230;
// The texts in onWatchdog spell this out as 10 s, so change them together.
constexpr int kWatchdogMs = 10000;

} // namespace

MapEditorContainer::MapEditorContainer(MapModel* mapModel, MapTileRepository* tileRepository,
                                       HydraulicData* hydraulicData, GpsProvider* gpsProvider,
                                       EntityInspectorDock* inspectorDock, QWidget* parent)
    : QWidget(parent), hydraulicData(hydraulicData), gpsProvider(gpsProvider),
      inspectorDock(inspectorDock), mapModel(mapModel), tileRepository(tileRepository)
{
    // The map layers share this one host, so full screen can take the map out of the page while
    // the menu stays behind.
    mapHost = new QWidget(this);
    mapStack = new QStackedLayout(mapHost);
    mapWidget = new MapWidget(mapModel, tileRepository, gpsProvider, mapHost);
    canvasWidget = new MapCanvasWidget(mapModel, mapWidget, hydraulicData, mapHost);

    // The controller works on the canvas's entities, so the canvas is built first and learns of
    // the controller afterwards through setEditorController. The menu comes last because it takes
    // all three.
    editorController =
        new MapEditorController(mapModel, canvasWidget->mapCanvasEntities(), this);
    menuWidget = new MapEditorMenuWidget(mapWidget, canvasWidget, editorController,
                                         CanvasMode::Editor, this);
    pageLayout = new QHBoxLayout(this);
    canvasWidget->setEditorController(editorController);

    setContentsMargins(0, 0, 0, 0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* scrollArea = new QScrollArea(this);
    // Equal minimum and maximum pin the column to 230 pixels, and the map gets all remaining
    // width.
    scrollArea->setMinimumWidth(kMenuWidth);
    scrollArea->setMaximumWidth(kMenuWidth);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    scrollArea->setWidget(menuWidget);

    mapStack->setContentsMargins(0, 0, 0, 0);
    mapStack->setSpacing(0);
    // StackAll keeps every layer visible, and the current widget is merely raised above the
    // others.
    mapStack->setStackingMode(QStackedLayout::StackAll);
    mapStack->addWidget(mapWidget);
    mapStack->addWidget(canvasWidget);
    mapStack->setCurrentWidget(canvasWidget);
    statusLabel = addMapStatusLabel(mapHost, mapStack);

    // From here on events can arrive while renderSurface is still null, which is why eventFilter
    // tests the pointer first.
    canvasWidget->installEventFilter(this);
    mapHost->installEventFilter(this);
    // Needs the canvas, controller, menu and status label, so it runs after all of them exist.
    setupBgfxEditor();
    pageLayout->addWidget(scrollArea);
    pageLayout->addWidget(mapHost);

    connect(menuWidget, &MapEditorMenuWidget::signalSlideOpacityChanged, canvasWidget,
            &MapCanvasWidget::setBackgroundOpacity);
    connect(menuWidget->mapNavigationWidget(), &MapNavigationWidget::signalIconSizeChanged,
            canvasWidget, &MapCanvasWidget::setIconSizePercent);
    connect(menuWidget, &MapEditorMenuWidget::signalMapEditorGuideVisibilityChanged, this,
            &MapEditorContainer::signalMapEditorGuideVisibilityChanged);
    connect(menuWidget, &MapEditorMenuWidget::signalEditNetworkSectionActive, this,
            &MapEditorContainer::signalEditNetworkSectionActive);
    canvasWidget->setFocusPolicy(Qt::StrongFocus);
    // Waits for the event loop, when the constructor has finished; with the canvas as context, the
    // call is dropped if the canvas is destroyed first.
    QTimer::singleShot(0, canvasWidget,
                       [this] { canvasWidget->setFocus(Qt::OtherFocusReason); });
}

MapEditorContainer::~MapEditorContainer()
{
    // The map host must be back inside the page before the page goes.
    if (fullscreen)
        setBgfxFullscreen(false);
}

MapNavigationWidget* MapEditorContainer::mapNavigationWidget() const
{
    return menuWidget->mapNavigationWidget();
}

bool MapEditorContainer::isEditNetworkSectionActive() const
{
    return menuWidget->isEditNetworkSectionActive();
}

void MapEditorContainer::setMapEditorGuideChecked(bool checked)
{
    menuWidget->setMapEditorGuideChecked(checked);
}

// Wires the surface in both directions before it is shown: handlers lead its input back to the
// canvas and the map widget, and the first network state is handed over, so both are in place when
// the renderer reports ready.
void MapEditorContainer::setupBgfxEditor()
{
    renderSurface = new MapBgfxSurface(mapModel, mapHost);
    renderSurface->setGlobeEnabled(false);
    renderSurface->setObjectName(QStringLiteral("zarvo-bgfx-editor-surface"));
    renderSurface->setHudViewSwitchVisible(true);
    renderSurface->setHudActionHandler(
        [this](const MapBgfxHud::Command& command) { handleBgfxHudCommand(command); });
    connectMapPageHudInputs(mapWidget, renderSurface, gpsProvider,
                            menuWidget->mapNavigationWidget());
    renderSurface->setKeyboardFocusWidget(canvasWidget);
    renderSurface->setNodeDeclutteringEnabled(false);
    // sendEvent delivers at once and runs this page's eventFilter before the canvas, so joystick
    // and HUD get their turn on forwarded events too.
    const auto forwardMouse = [this](QMouseEvent* event) {
        return QCoreApplication::sendEvent(canvasWidget, event);
    };
    renderSurface->setNavigationMouseHandlers(forwardMouse, forwardMouse, forwardMouse);
    // Reports the event's accepted flag rather than the result of sendEvent, so the surface learns
    // whether the key was really taken.
    const auto forwardKey = [this](QKeyEvent* event) {
        QCoreApplication::sendEvent(canvasWidget, event);
        return event->isAccepted();
    };
    renderSurface->setNavigationHandlers(forwardKey, forwardKey,
                                         [this] { mapWidget->clearKeyboardPanInput(); });
    renderSurface->setNavigationWheelHandler(
        [this](QWheelEvent* event) { mapWidget->handleWheelEvent(event); });
    renderSurface->setNavigationFrameHandler(
        [this](double seconds) { mapWidget->advanceNavigationFrame(seconds); });
    renderSurface->setTileRepository(tileRepository);
    renderSurface->setBackgroundOpacity(canvasWidget->backgroundOpacity());
    connect(menuWidget, &MapEditorMenuWidget::signalSlideOpacityChanged, renderSurface,
            &MapBgfxSurface::setBackgroundOpacity);
    installLabelSymbolRects();
    installOverlayBuilder();
    // Only marks the visual state as stale and asks for a redraw; nothing is computed in the
    // handler itself.
    connect(canvasWidget, &MapCanvasWidget::signalRenderUpdateRequested, renderSurface, [this] {
        visualStateDirty = true;
        renderSurface->requestRedraw();
    });
    // Unlike the handler above, this one raises its flag without asking for a redraw.
    connect(canvasWidget, &MapCanvasWidget::signalCameraChanged, this,
            [this] { cameraDirty = true; });
    connect(editorController, &MapEditorController::signalStateChanged, this,
            &MapEditorContainer::applyEditorCursor);
    setupFullscreenShortcut();
    if (hydraulicData) {
        handOverSnapshot();
        applyRenderSurfaceEditorSymbology();
        syncRenderSurfaceEditorState();
    }
    connectRenderSurfaceSync();
    // Connected before show(), so a result reported as soon as the surface appears is not missed.
    connect(renderSurface, &MapBgfxSurface::signalRendererReady, this,
            &MapEditorContainer::onRendererReady);
    connect(renderSurface, &MapBgfxSurface::signalRendererFailed, this,
            &MapEditorContainer::onRendererFailed);
    mapStack->addWidget(renderSurface);
    renderSurface->show();
    showRendererStatus(tr("Starting map renderer…"));
    // A coarse timer may be 5 % off, so this fires between about 9.5 and 10.5 s. It is dropped if
    // the surface is destroyed earlier.
    QTimer::singleShot(kWatchdogMs, Qt::CoarseTimer, renderSurface, [this] { onWatchdog(); });
}

void MapEditorContainer::setupFullscreenShortcut()
{
    fullscreenShortcut = createMapFullscreenShortcut(mapHost, [this] { return rendererReady; });
    connect(fullscreenShortcut, &QShortcut::activated, this,
            &MapEditorContainer::toggleFullscreenFromShortcut);
}

// Without hydraulic data nothing is connected, and the surface gets no network from this page.
void MapEditorContainer::connectRenderSurfaceSync()
{
    if (!hydraulicData)
        return;
    connect(hydraulicData, &HydraulicData::signalNetworkLoaded, this,
            &MapEditorContainer::syncRenderSurfaceNetworkSnapshot);
    connect(hydraulicData, &HydraulicData::signalNetworkGeometryChanged, this,
            &MapEditorContainer::syncRenderSurfaceNetworkSnapshot);
    // A single changed node, link or demand point replaces the snapshot but leaves the symbology
    // as it was last set; only a load or a geometry change recomputes that.
    connect(hydraulicData, &HydraulicData::signalNodeChanged, this,
            &MapEditorContainer::handOverSnapshot);
    connect(hydraulicData, &HydraulicData::signalLinkChanged, this,
            &MapEditorContainer::handOverSnapshot);
    connect(hydraulicData, &HydraulicData::signalDemandPointChanged, this,
            &MapEditorContainer::handOverSnapshot);
    connect(canvasWidget->mapCanvasEntities(), &MapCanvasEntities::signalVisualStateChanged, this,
            &MapEditorContainer::syncRenderSurfaceEditorState);
    // The move state is synced first, so that the update requested next already finds the current
    // translation and hidden entities.
    connect(editorController, &MapEditorController::signalStateChanged, this, [this] {
        syncRenderSurfaceEditorState();
        canvasWidget->requestRenderUpdate();
    });
}

void MapEditorContainer::syncRenderSurfaceNetworkSnapshot()
{
    handOverSnapshot();
    applyRenderSurfaceEditorSymbology();
    syncRenderSurfaceEditorState();
}

void MapEditorContainer::handOverSnapshot()
{
    if (renderSurface && hydraulicData)
        renderSurface->setNetworkSnapshot(hydraulicData->networkRenderSnapshot());
}

void MapEditorContainer::applyRenderSurfaceEditorSymbology()
{
    if (renderSurface && hydraulicData)
        renderSurface->setSymbology(mapEditorSymbology(hydraulicData->networkRenderSnapshot()));
}

// Runs on network, entity and controller changes alike. moveMirror compares them with the move
// under way, and an empty result leaves the surface untouched.
void MapEditorContainer::syncRenderSurfaceEditorState()
{
    if (!renderSurface || !hydraulicData)
        return;
    const std::optional<MapEditorMoveMirror::Update> update =
        moveMirror.sync(canvasWidget->mapCanvasEntities()->isMoveActive(),
                        canvasWidget->visualState(), hydraulicData->networkRenderSnapshot());
    if (!update)
        return;
    // An update without a hidden set keeps the entities hidden so far; the translation is set with
    // every update.
    if (update->hidden)
        renderSurface->setHiddenEntityUuids(*update->hidden);
    renderSurface->setNetworkScreenTranslation(update->translation);
}

// Picks the cursor by priority: the HUD's shape, then the controller's, then the default. With
// hudCursorShape 13 (PointingHandCursor) and a controller asking for a cross, the hand wins; with
// 0 the cross does. An arrow from the controller counts as no wish.
void MapEditorContainer::applyEditorCursor()
{
    std::optional<Qt::CursorShape> shape;
    if (hudCursorShape != 0)
        shape = Qt::CursorShape(hudCursorShape);
    else if (const std::optional<Qt::CursorShape> wanted = editorController->cursorShape();
             wanted && *wanted != Qt::ArrowCursor)
        shape = wanted;
    // Unsetting lets the canvas inherit its parent's cursor, while the surface needs an explicit
    // shape and gets the arrow.
    if (shape)
        canvasWidget->setCursor(*shape);
    else
        canvasWidget->unsetCursor();
    if (renderSurface)
        renderSurface->setMapCursor(shape.value_or(Qt::ArrowCursor));
}

void MapEditorContainer::onRendererReady()
{
    rendererReady = true;
    statusLabel->hide();
    // Navigation now advances with the surface's frames, through the handler that calls
    // advanceNavigationFrame.
    mapWidget->setNavigationFrameDriver(true);
    // Stays off while a shortcut is being recorded, so that the key press goes to the recording
    // and not to full screen.
    fullscreenShortcut->setEnabled(!guiShortcutRegistry()->shortcutCaptureActive());
    mapStack->setCurrentWidget(renderSurface);
    mapWidget->setOrbitPointerLockWindow(renderSurface->nativeInputWindow());
    // The surface is now on top, but keys are still handled by the canvas, so the focus goes back
    // there.
    canvasWidget->setFocus(Qt::OtherFocusReason);
    visualStateDirty = true;
    applyEditorCursor();
    qInfo() << "Editor map renderer: bgfx (" << renderSurface->graphicsApiName()
            << ") with imagery, network, editor overlay, labels and HUD";
}

void MapEditorContainer::onRendererFailed(const QString& error)
{
    qWarning().noquote() << "Editor bgfx surface failed; no map renderer is available:" << error;
    // Brings the map host back into the page before the surface is hidden. This works whatever
    // rendererReady says, since only entering full screen depends on it.
    if (fullscreen)
        setBgfxFullscreen(false);
    fullscreenShortcut->setEnabled(false);
    mapWidget->setOrbitPointerLockWindow(nullptr);
    // The HUD goes with the surface, so its cursor must not outrank the editor's the next time
    // applyEditorCursor runs.
    hudCursorShape = 0;
    rendererReady = false;
    mapWidget->setNavigationFrameDriver(false);
    renderSurface->hide();
    showRendererStatus(tr("The bgfx map renderer could not start:\n%1").arg(error));
}

void MapEditorContainer::onWatchdog()
{
    // After a failure the surface is hidden, so the error text shown then is not overwritten. A
    // page that is not on screen at this moment reports nothing either.
    if (rendererReady || !renderSurface->isVisible())
        return;
    const QString diagnostics = renderSurface->startupDiagnostics();
    qWarning().noquote() << "bgfx map editor did not start within 10 s:" << diagnostics;
    // The renderer is not stopped: if it becomes ready later, onRendererReady hides this text and
    // carries on.
    showRendererStatus(
        tr("The bgfx map renderer has not presented a frame after 10 s.\n%1").arg(diagnostics));
}

void MapEditorContainer::showRendererStatus(const QString& text)
{
    showMapStatus(statusLabel, mapStack, text);
}

void MapEditorContainer::toggleFullscreenFromShortcut()
{
    if (!rendererReady)
        return;
    // Leaving is possible even when the page is not visible; entering requires that it is.
    if (fullscreen)
        setBgfxFullscreen(false);
    else if (isVisible() && renderSurface)
        setBgfxFullscreen(true);
}

void MapEditorContainer::setBgfxFullscreen(bool on)
{
    // A repeated request does nothing. Leaving skips the renderer test, so the destructor and the
    // failure path can always restore the page.
    if (on == fullscreen || (on && (!rendererReady || !renderSurface)))
        return;
    // Changed before the switch, so events raised during it already see the new state.
    fullscreen = on;
    switchMapHostFullScreen(on, mapHost, this, pageLayout, renderSurface);
}

bool MapEditorContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the full-screen map means returning to the page. The event is ignored and swallowed
    // so that the host, which the page still needs, does not close.
    if (watched == mapHost && event->type() == QEvent::Close && fullscreen) {
        setBgfxFullscreen(false);
        event->ignore();
        return true;
    }
    if (watched != canvasWidget)
        return QWidget::eventFilter(watched, event);
    // Comes before the HUD test, so a joystick drag released over a HUD control still reaches the
    // map widget that started it.
    if (event->type() == QEvent::MouseButtonRelease && mapWidget->joystickPanActive()) {
        mapWidget->handleMouseReleaseEvent(static_cast<QMouseEvent*>(event));
        event->accept();
        return true;
    }
    if (renderSurface && rendererReady && renderSurface->isVisible() && routeBgfxHudEvent(event))
        return true;
    // In full screen the menu stays behind in the page, so key presses are offered to its buttons
    // by hand. A key the canvas claims, or one no button takes, goes on to the canvas.
    if (event->type() == QEvent::KeyPress && fullscreen
        && !canvasWidget->claimsKeyBeforeShortcuts(static_cast<QKeyEvent*>(event))
        && menuWidget->triggerButtonShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
