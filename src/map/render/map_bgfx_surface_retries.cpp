#include "map/render/map_bgfx_surface.h"

#include "map/map_model.h"

#include <QTimer>

#include <utility>

// The answers to the repositories' retry signals. A retry comes as one
// signal per tile, and the tiles that failed together come back together:
// the signals of one turn of the event loop share one request pass over
// the view, so that a wave costs the view once, not once per tile.

void MapBgfxSurface::onTileRetryReady()
{
    globeSurface->requestAgain();
    imageryRequestsAllowed = true;
    tileRetryPending = true;
    scheduleRetryPass();
}

void MapBgfxSurface::scheduleRetryPass()
{
    if (std::exchange(retryPassScheduled, true))
        return;
    QTimer::singleShot(0, this, &MapBgfxSurface::answerRetries);
}

// A shown map asks at once, without a frame; a hidden one, or a globe not
// drawn yet, at its next frame. Terrain is drawn by the globe alone: in 2D
// it waits for the switch, which asks again.
void MapBgfxSurface::answerRetries()
{
    retryPassScheduled = false;
    ++retryPasses;
    const bool tiles = std::exchange(tileRetryPending, false);
    if (tiles && lastViewMode == MapViewMode::Map2d && backendRunning && isVisible())
        requestMissingImagery();
    else if (!requestMissingGlobeData() && (tiles || model->viewMode() == MapViewMode::Globe))
        redrawRequested = true;
}
