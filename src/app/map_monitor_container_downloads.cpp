// The monitor page's download counters: the repositories' answers go to the
// HUD, and a poll asks for them while the renderer runs.

#include "app/map_monitor_container.h"

#include "map/map_terrain_repository.h"
#include "map/map_tile_repository.h"
#include "map/render/map_bgfx_surface.h"

#include <QTimer>

namespace {

constexpr int download_poll_ms = 400;

} // namespace

// Either repository may be null; its counters then keep their initial values. Each answer is
// stored before the push, which reads the stored copies.
void MapMonitorContainer::connectDownloadActivity()
{
    if (tileRepository_) {
        connect(tileRepository_, &MapTileRepository::signalUpstreamActivityChanged, this,
                [this](const MapUpstreamActivity& activity) {
                    tileActivity_ = activity;
                    pushBgfxDownloadActivity();
                });
    }
    if (terrainRepository_) {
        connect(terrainRepository_, &MapTerrainRepository::signalUpstreamActivityChanged, this,
                [this](const MapUpstreamActivity& activity) {
                    terrainActivity_ = activity;
                    pushBgfxDownloadActivity();
                });
    }
}

// Sets up the timer without starting it; until it is started no timeout asks for counters.
void MapMonitorContainer::createDownloadPoll()
{
    downloadPoll_ = new QTimer(this);
    downloadPoll_->setInterval(download_poll_ms);
    connect(downloadPoll_, &QTimer::timeout, this, [this] { refreshBgfxDownloadActivity(); });
}

// Only sends the requests; the numbers come back later through the signals connected above.
void MapMonitorContainer::refreshBgfxDownloadActivity()
{
    if (tileRepository_)
        tileRepository_->requestUpstreamActivity();
    if (terrainRepository_)
        terrainRepository_->requestUpstreamActivity();
}

void MapMonitorContainer::pushBgfxDownloadActivity()
{
    // The surface takes both pairs of counts in one call, so news from one repository resends the
    // last known counts of the other. The pointer turns null once the surface is destroyed, and
    // the push is then skipped.
    if (surface_)
        surface_->setHudDownloadActivity(tileActivity_.active, tileActivity_.queued,
                                         terrainActivity_.active, terrainActivity_.queued);
}
