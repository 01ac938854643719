/*
 * Draws the background map tiles for one frame and keeps their textures supplied. A layout built
 * from the 2D camera lists the quads to draw and the tiles to ask for. Tiles the repository
 * already holds become textures, and the rest are remembered in imageryMissing and requested.
 * Control returns through the repository's signals, which mark the surface for redraw, reopen
 * requesting after a deletion or trigger a retry.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/map_model.h"
#include "map/map_tile_repository.h"

#include <QPalette>

#include <algorithm>

// The 2D imagery pass and the tile repository it feeds from. Missing tiles
// are requested once per layout signature, cached ones uploaded a few per
// frame.

namespace {

constexpr int kMinTileLevel = 1;
constexpr int kMaxTileLevel = 19;
constexpr int kMaxUploadsPerFrame = 8;

} // namespace

void MapBgfxSurface::renderImagery(const QSizeF& logical)
{
    imageryTileCount = 0;
    imageryUploadsDeferred = false;
    const MapBgfx2dImagery::Camera camera =
        MapBgfx2dImagery::cameraAt(cameraState.centerLon, cameraState.centerLat, cameraState.view2dContinuousZoom,
                                   logical.width(), logical.height());
    // Lets the layout ask which tiles have a texture right now, so the same camera can give
    // different quads before and after an upload.
    const MapBgfx2dImagery::HasTileFn resident = [this](const MapBgfx2dImagery::TileId& tile) {
        return imageryGpu.hasTexture(tile);
    };
    MapBgfx2dImagery::Layout layout = MapBgfx2dImagery::buildLayout(camera, kMinTileLevel, kMaxTileLevel, resident);
    imageryZoom = layout.zoom;

    if (tileRepository && !layout.requests.empty()) {
        // A new signature opens a new batch and allows one round of requests. While the view stays
        // the same, later frames still upload cached tiles but ask for nothing.
        if (layout.signature != imageryRequestSignature) {
            imageryRequestSignature = layout.signature;
            const QString scope =
                QStringLiteral("bgfx|%1|%2").arg(model->tileCachePrefix(layout.zoom)).arg(layout.signature);
            imageryBatch = tileRepository->beginTileRequestBatch(this, scope);
            imageryRequestsAllowed = true;
        }
        imageryGpu.markUsed(layout);
        // Emptied only when it is about to be refilled; otherwise the list from the last round
        // must survive, because a retry reads it.
        if (imageryRequestsAllowed)
            imageryMissing.clear();
        int uploads = 0;
        for (const MapBgfx2dImagery::Request& request : layout.requests) {
            const MapBgfx2dImagery::TileId& tile = request.tile;
            const QString key = model->tileCacheKey(tile.x, tile.y, tile.z);
            if (const QImage* image = tileRepository->tile(key)) {
                // With 20 cached tiles in the list and every upload succeeding, eight are uploaded
                // and the ninth sets the deferred flag. A failed upload does not use up the
                // budget.
                if (uploads >= kMaxUploadsPerFrame)
                    imageryUploadsDeferred = true;
                else if (imageryGpu.uploadTexture(tile, *image))
                    ++uploads;
            } else if (imageryRequestsAllowed) {
                imageryMissing.push_back(
                    {model->tileEndpoint(tile.x, tile.y, tile.z), key, tile.x, tile.y, request.priority});
            }
        }
        if (imageryRequestsAllowed)
            requestMissingImagery();
        imageryRequestsAllowed = false;
        // Built again so that textures uploaded just now can already appear in this frame's quads.
        if (uploads > 0)
            layout = MapBgfx2dImagery::buildLayout(camera, kMinTileLevel, kMaxTileLevel, resident);
    }

    imageryTileCount = int(layout.quads.size());
    imageryGpu.draw(0, layout, logical.width(), logical.height(),
                    palette().brush(QPalette::Current, QPalette::Window).color(), backgroundOpacity / 100.0);
    imageryGpu.endFrame();
}

// Also what a retry asks for: the tiles the view lacked when it last asked,
// without a frame of its own, so that an offline map rests between retries.
void MapBgfxSurface::requestMissingImagery()
{
    if (!tileRepository)
        return;
    for (const ImageryRequest& request : imageryMissing)
        tileRepository->requestTile(request.endpoint, request.key, request.x, request.y, request.priority,
                                    imageryBatch, true);
}

void MapBgfxSurface::setBackgroundOpacity(int percent)
{
    redrawRequested = true;
    backgroundOpacity = std::clamp(percent, 0, 100);
}

void MapBgfxSurface::setTileRepository(MapTileRepository* repository)
{
    redrawRequested = true;
    if (repository == tileRepository)
        return;
    // The old repository must stop signalling this surface before the pointer is replaced.
    if (tileRepository)
        disconnect(tileRepository, nullptr, this, nullptr);
    tileRepository = repository;
    // Forgetting the signature and the missing list keeps the old repository's batch and requests
    // from carrying over to the new one.
    imageryRequestSignature = 0;
    imageryRequestsAllowed = true;
    imageryMissing.clear();
    globeSurface->setTileRepository(repository);
    if (!repository)
        return;
    connect(repository, &MapTileRepository::signalTileRetryReady, this, &MapBgfxSurface::onTileRetryReady);
    connect(repository, &MapTileRepository::signalTileAvailable, this,
            [this](const QString&) { redrawRequested = true; });
    connect(repository, &MapTileRepository::signalTilesDeleted, this, &MapBgfxSurface::onTilesDeleted);
}

void MapBgfxSurface::onTilesDeleted()
{
    if (backendRunning)
        imageryGpu.clearTextures();
    // The signature has not changed, so without this flag the deleted tiles would not be requested
    // again until the view moved to another layout.
    imageryRequestsAllowed = true;
    globeSurface->requestAgain();
    redrawRequested = true;
}
