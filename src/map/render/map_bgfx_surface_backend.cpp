/*
 * Starts, restarts and tears down the rendering back end of a map surface, and lets one surface of
 * the process at a time hold the device. A first start goes through beginInitialization, a later
 * one through scheduleBackendRestart; both are deferred to the event loop and meet in
 * initializeBackend, which tries the renderer candidates in turn. If another visible surface holds
 * the device, the start is retried on a timer instead of failing. Every teardown releases the GPU
 * parts before zgfx::shutdown and then clears backendRunning and the ownership.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/globe/map_icon_atlas.h"
#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_renderer_candidates.h"

#include <QDebug>
#include <QWindow>

namespace {

constexpr int kDeviceRetryMs = 250;
// Used for both the start and each later reset, so that a resize does not change vsync or
// multisampling.
constexpr uint32_t kResetFlags = zgfx::RESET_VSYNC | zgfx::RESET_MSAA_X4;
// 16u << 20 is 16,777,216 bytes, or 16 MiB; the index buffer gets half of that.
constexpr uint32_t kTransientVertexBytes = 16u << 20;
constexpr uint32_t kTransientIndexBytes = 8u << 20;

// The one surface whose back end holds the device.
MapBgfxSurface* g_bgfx_device_owner = nullptr;

const char* candidateName(zgfx::RendererType::Enum candidate)
{
    return candidate == zgfx::RendererType::Count ? "automatic selection" : zgfx::getRendererName(candidate);
}

} // namespace

void MapBgfxSurface::releaseDeviceOwnership()
{
    if (g_bgfx_device_owner == this)
        g_bgfx_device_owner = nullptr;
}

void MapBgfxSurface::beginInitialization()
{
    // The start runs once the show event has returned to the event loop. By then the widget may be
    // hidden again or started by another queued call, hence the second look at the state. With
    // this as context, the timer dies with the surface.
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
        if (!isVisible() || failed || initializationStarted || backendRunning)
            return;
        initializationStarted = true;
        qInfo() << "bgfx map: initializing at" << physicalSize() << "physical pixels";
        if (initializeBackend()) {
            qInfo() << "bgfx map: initialized, waiting for the first frame";
            startFrameLoop();
        } else if (waitingForDevice) {
            // A busy device is no failure: lowering the flag lets the retry, or the next
            // showEvent, pass the check above. After a successful start it stays up, and later
            // starts take the restart path.
            initializationStarted = false;
            QTimer::singleShot(kDeviceRetryMs, Qt::PreciseTimer, this, [this] { beginInitialization(); });
        } else {
            fail(QStringLiteral("bgfx initialization failed (%1)").arg(startupDiagnostics()));
        }
    });
}

bool MapBgfxSurface::initializeBackend()
{
    waitingForDevice = false;
    if (MapBgfxSurface* owner = g_bgfx_device_owner; owner && owner != this) {
        if (owner->isVisible()) {
            qInfo() << "bgfx map: the device is in use by another visible map; waiting";
            waitingForDevice = true;
            return false;
        }
        // A hidden owner gives way. Its shutdownBackend sets its own restartPending, so it tries
        // to start again when it is next shown.
        if (owner->backendRunning)
            owner->shutdownBackend();
    }

    stageText = "preparing the render target";
    if (nativeWindow->winId() == 0)
        return false;
    zgfx::Init init;
    init.platformData.nwh = nativeWindow;
    const QSize size = physicalSize();
    init.resolution.width = uint32_t(size.width());
    init.resolution.height = uint32_t(size.height());
    init.resolution.reset = kResetFlags;
    init.limits.transientVbSize = kTransientVertexBytes;
    init.limits.transientIbSize = kTransientIndexBytes;

    // The first candidate that starts wins. One that fails leaves no device behind, so the next
    // begins from a clean shutdown.
    for (const zgfx::RendererType::Enum candidate : MapBgfxRendererCandidates::fromEnvironment()) {
        if (startRenderer(init, candidate))
            return true;
    }
    return false;
}

bool MapBgfxSurface::startRenderer(zgfx::Init init, zgfx::RendererType::Enum candidate)
{
    stageText = "bgfx::init()";
    init.type = candidate;
    qInfo() << "bgfx map: bgfx::init() for" << candidateName(candidate);
    if (!zgfx::init(init)) {
        qWarning() << "bgfx init failed for" << candidateName(candidate);
        return false;
    }
    // The renderer is asked for again because automatic selection names none in advance; the
    // shader check needs the one really chosen.
    const zgfx::RendererType::Enum renderer = zgfx::getRendererType();
    if (!MapBgfxRendererCandidates::hasEmbeddedShaders(renderer)) {
        qWarning() << "bgfx selected" << zgfx::getRendererName(renderer)
                   << "but this build has no shaders for it; trying the next renderer";
        zgfx::shutdown();
        return false;
    }
    backendRunning = true;
    stageText = "creating shaders and GPU resources";
    g_bgfx_device_owner = this;
    // The capabilities are read for the message before the shutdown below ends the device.
    if (const char* failedPart = initializeGpuParts()) {
        globeSurfaceReady = false;
        globeNetworkReady = false;
        const zgfx::Caps* caps = zgfx::getCaps();
        qWarning().nospace() << "bgfx map shader initialization failed on " << zgfx::getRendererName(renderer)
                             << " in " << failedPart << " - max texture size "
                             << (caps ? qint64(caps->limits.maxTextureSize) : -1) << " RGBA8 caps "
                             << (caps ? QStringLiteral("0x%1").arg(caps->formats[zgfx::TextureFormat::RGBA8], 0, 16)
                                      : QStringLiteral("-1"));
        // Undone by hand, since shutdownBackend would also set restartPending although the next
        // candidate is about to be tried. Parts that initializeGpuParts never reached are released
        // too, so their release() must cope with that.
        releaseGpuResources();
        zgfx::shutdown();
        backendRunning = false;
        g_bgfx_device_owner = nullptr;
        return false;
    }
    // A globe that does not start does not fail the back end: the ready flags stay false and the
    // surface goes on without it.
    if (globeEnabled)
        initializeGlobeRenderers();
    stageText = "running";
    qInfo() << "Map Monitor renderer:" << graphicsApiName();
    zgfx::setDebug(debugTextEnabled ? zgfx::DEBUG_TEXT : zgfx::DEBUG_NONE);
    // The size may have changed while the parts were created. The two syncs come after the globe
    // start, because the height sync returns at once while globeSurfaceReady is false.
    synchronizeGeometry();
    syncGlobeCameraHeight(true);
    syncGlobeHeatmap();
    return true;
}

const char* MapBgfxSurface::initializeGpuParts()
{
    // Stops at the first part that fails; the three canvas renderers share one name in the
    // message.
    if (!gpu2d.initialize(mapIconAtlasImage()))
        return "network";
    if (!imageryGpu.initialize())
        return "imagery";
    if (!hudGpu.initialize() || !overlayGpu.initialize() || !labelGpu.initialize())
        return "HUD";
    return nullptr;
}

void MapBgfxSurface::initializeGlobeRenderers()
{
    globeSurfaceReady = globeSurface->initialize();
    // The network is only tried on a working globe surface, so it is never ready alone.
    globeNetworkReady = globeSurfaceReady && globeNetwork.initialize();
}

void MapBgfxSurface::synchronizeGeometry()
{
    if (!backendRunning)
        return;
    const QSize size = physicalSize();
    if (size == lastResetSize)
        return;
    lastResetSize = size;
    zgfx::reset(uint32_t(size.width()), uint32_t(size.height()), kResetFlags);
}

void MapBgfxSurface::releaseGpuResources()
{
    globeNetwork.release();
    globeNetworkReady = false;
    globeSurface->release();
    globeSurfaceReady = false;
    imageryGpu.release();
    gpu2d.release();
    hudGpu.release();
    overlayGpu.release();
    labelGpu.release();
    // What had been uploaded is gone, so highlights, labels and imagery are marked to be produced
    // again for the next device. The size of -1 by -1 never equals physicalSize, which is at least
    // 1 by 1, and so forces a reset after the next start.
    highlightsDirty = true;
    labelsDirty = true;
    imageryRequestSignature = 0;
    imageryRequestsAllowed = true;
    lastResetSize = QSize(-1, -1);
}

void MapBgfxSurface::shutdownBackend()
{
    // A surface that never started leaves here without restartPending, so showEvent still sends it
    // through the first start.
    if (!backendRunning)
        return;
    // The loop stops first, so that no frame tick can draw with resources already released.
    stopFrameLoop();
    releaseGpuResources();
    zgfx::shutdown();
    backendRunning = false;
    releaseDeviceOwnership();
    restartPending = true;
}

void MapBgfxSurface::scheduleBackendRestart()
{
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
        // Leaving here keeps restartPending set, so a later call can try again once the window has
        // a platform handle and is exposed. If several calls are queued, the first success clears
        // the flag and the rest do nothing.
        if (!restartPending || backendRunning || failed || !isVisible() || !nativeWindow || !nativeWindow->handle()
            || !nativeWindow->isExposed())
            return;
        restartPending = false;
        if (initializeBackend()) {
            startFrameLoop();
        } else if (waitingForDevice) {
            restartPending = true;
            QTimer::singleShot(kDeviceRetryMs, Qt::PreciseTimer, this, [this] { scheduleBackendRestart(); });
        } else {
            fail(QStringLiteral("bgfx could not restart on the recreated map window"));
        }
    });
}

void MapBgfxSurface::fail(const QString& text)
{
    // Set first, because showEvent and both deferred starts check it and stay away from then on.
    // The signal goes out last, when the teardown is complete.
    failed = true;
    stopFrameLoop();
    if (backendRunning) {
        releaseGpuResources();
        zgfx::shutdown();
        backendRunning = false;
        releaseDeviceOwnership();
    }
    qWarning().noquote() << text;
    emit signalRendererFailed(text);
}

void MapBgfxSurface::suspendForNativeWindowChange()
{
    shutdownBackend();
}

void MapBgfxSurface::resumeAfterNativeWindowChange()
{
    redrawRequested = true;
    // Has an effect only if restartPending is set, as it is after suspendForNativeWindowChange
    // stopped a running back end.
    scheduleBackendRestart();
}
