/*
 * Turns the surface's own state into text for a person: a name for the graphics API, a one-line
 * account of how far startup got, and debug rows drawn over the map. The first two change nothing
 * and can be asked for at any stage. The debug rows are written by renderFrameAt after the map and
 * HUD are drawn and before zgfx::frame, so the figures of the current frame are complete by then.
 */
#include "map/render/map_bgfx_surface.h"

#include <algorithm>
#include <numeric>

QString MapBgfxSurface::graphicsApiName() const
{
    if (!backendRunning)
        return QStringLiteral("bgfx (not initialized)");
    return QStringLiteral("bgfx / %1").arg(QLatin1String(zgfx::getRendererName(zgfx::getRendererType())));
}

QString MapBgfxSurface::startupDiagnostics() const
{
    // The tests run from the earliest obstacle to the latest, and the first match wins. A surface
    // that has presented 50 frames but whose loop was stopped thus reports the stopped loop, not
    // "presenting frames".
    QString state;
    if (failed)
        state = QStringLiteral("failed");
    else if (!initializationStarted)
        state = isVisible() ? QStringLiteral("not initialized yet (waiting for the event loop)")
                            : QStringLiteral("not initialized: map surface not visible");
    else if (!backendRunning)
        state = QStringLiteral("initialization did not complete (stuck in: %1)").arg(QLatin1String(stageText));
    else if (!frameLoopActive)
        state = QStringLiteral("initialized, frame loop not running");
    else if (framesPresented > 0)
        state = QStringLiteral("presenting frames");
    else
        state = QStringLiteral("initialized, no frame presented yet");
    const QSize size = physicalSize();
    // The two-argument arg fills %1 and %2 together, then each later call fills the lowest marker
    // left, so the order of calls must match the numbering. Callbacks count ticks that reached
    // renderFrameAt, drawn or not: 600 callbacks with 3 frames can be an idle map, while ticks of
    // an unexposed window appear in neither.
    return QStringLiteral("%1; visible %2, size %3x%4 px, frame callbacks %5, frames %6")
        .arg(state, isVisible() ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(size.width())
        .arg(size.height())
        .arg(frameCallbacks)
        .arg(framesPresented);
}

void MapBgfxSurface::renderDebugOverlay()
{
    constexpr uint16_t kColumn = 2;
    constexpr uint8_t kWhite = 0x0f;
    constexpr uint8_t kYellow = 0x0e;
    // The two views write different rows, so without clearing, a switch to the globe could leave
    // 2D rows standing.
    zgfx::dbgTextClear();
    zgfx::dbgTextPrintf(kColumn, 2, kWhite, "ZARVO bgfx map");
    zgfx::dbgTextPrintf(kColumn, 4, kYellow, "2D network, imagery, heatmap, picking, HUD active");
    zgfx::dbgTextPrintf(kColumn, 6, kWhite, "Camera lon %.5f lat %.5f", cameraState.centerLon, cameraState.centerLat);
    if (cameraState.viewMode == MapViewMode::Globe) {
        zgfx::dbgTextPrintf(kColumn, 8, kWhite, "Globe distance %.2f m", cameraState.distanceM);
        // The second count stands still while these rows are shown, because debugTextEnabled makes
        // sceneFrameNeeded ask for the whole scene.
        zgfx::dbgTextPrintf(kColumn, 9, kWhite, "Frames %llu, the HUD alone in %llu",
                            (unsigned long long)framesPresented, (unsigned long long)hudOnlyFramesPresented);
        return;
    }
    zgfx::dbgTextPrintf(kColumn, 8, kWhite, "Continuous zoom %.4f", cameraState.view2dContinuousZoom);
    // A run of n points has n - 1 segments, and the clamp keeps an empty run from subtracting one:
    // runs of 5, 1 and 0 points add 4, 0 and 0.
    const long long segments = std::accumulate(
        scene2d.polylines.cbegin(), scene2d.polylines.cend(), 0LL,
        [](long long sum, const MapBgfx2dPolyline& run) { return sum + std::max<long long>(0, run.points.size() - 1); });
    zgfx::dbgTextPrintf(kColumn, 10, kWhite, "Links %lld (%lld segments) Nodes %lld Attachments %lld",
                        (long long)scene2d.polylines.size(), segments, (long long)scene2d.points.size(),
                        (long long)scene2d.segments.size());
    zgfx::dbgTextPrintf(kColumn, 11, kWhite, "Preparations %llu GPU uploads %llu (%llu bytes) Frames %llu",
                        (unsigned long long)scene2d.prepareCount, (unsigned long long)gpu2d.meshUploads,
                        (unsigned long long)gpu2d.uploadedBytes, (unsigned long long)framesPresented);
    zgfx::dbgTextPrintf(kColumn, 12, kWhite, "Imagery z%d quads %d draw calls %d tiles %d uploads %llu", imageryZoom,
                        imageryTileCount, imageryGpu.drawCallCount, int(imageryGpu.atlas.tileSlots.size()),
                        (unsigned long long)imageryGpu.uploadCount);
    zgfx::dbgTextPrintf(kColumn, 13, kWhite, "Network chunks %d/%d drawn, %d draw calls",
                        int(frameStats2d.visibleChunkCount), int(frameStats2d.chunkCount),
                        int(frameStats2d.drawCalls));
    zgfx::dbgTextPrintf(kColumn, 14, kWhite, "Symbology colour uploads %llu, flow chevrons %lld, label layouts %llu",
                        (unsigned long long)gpu2d.colorUploads, (long long)gpu2d.mesh.chevronCount(),
                        (unsigned long long)labelLayoutsBuilt);
}
