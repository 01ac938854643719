// The monitor page's HUD: the command handler the surface calls after the
// click that produced a command, and what each command does.

#include "app/map_monitor_container.h"

#include "app/map_monitor_menu_widget.h"
#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map/map_tile_repository.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_globe_hud_controller.h"
#include "map/render/map_bgfx_surface.h"

#include <QTimer>

namespace {

constexpr int cancel_refresh_ms = 100;

} // namespace

// Needs the surface, so the constructor calls it after createSurface().
void MapMonitorContainer::createHud()
{
    globeHud_ = new MapBgfxGlobeHudController(model_, this);
    surface_->setHudActionHandler([this](const MapBgfxHud::Command& command) { handleBgfxHudCommand(command); });
    // A unit profile change re-pushes legend and label formats in the new units.
    new zarvo::units::UnitAwareView(surface_, zarvo::units::UnitProfileManager::instance().context,
                                    [this] { refreshBgfxLegend(); });
}

// Sorts commands by kind: 13 to 16 go to the globe controller, 17 starts a joystick pan,
// everything else goes on to handleBgfxHudAction(). The pan is started here because it needs the
// command's point, which that method is not given.
void MapMonitorContainer::handleBgfxHudCommand(const MapBgfxHud::Command& command)
{
    if (command.kind >= 13 && command.kind <= 16)
        globeHud_->handleCommand(command);
    else if (command.kind == 17)
        mapWidget_->beginJoystickPan(command.point);
    else
        handleBgfxHudAction(command.kind, command.index, command.value, command.flag);
}

void MapMonitorContainer::handleBgfxHudAction(int kind, int index, int value, bool flag)
{
    switch (kind) {
    // Kind 1 cancels tile downloads and kind 2 terrain downloads; both then share the delayed
    // refresh.
    case 1:
    case 2:
        if (kind == 1 && tileRepository_)
            tileRepository_->cancelUpstreamDownloads();
        if (kind == 2 && terrainRepository_)
            terrainRepository_->cancelUpstreamDownloads();
        // Asks for the counters shortly after the cancel, without relying on the 400 ms poll. The
        // container is the context object, so nothing fires once it is gone.
        QTimer::singleShot(cancel_refresh_ms, this, [this] { refreshBgfxDownloadActivity(); });
        break;
    case 3:
        // The map's own height, as on the way to the globe: a visit keeps the 2D zoom.
        if (model_->viewMode() != MapViewMode::Map2d)
            model_->setViewMode(MapViewMode::Map2d, mapWidget_->size());
        break;
    case 4:
        // The globe is entered only while its renderer runs, and a repeated command in globe mode
        // changes nothing.
        if (surface_ && surface_->globeRendererRunning() && model_->viewMode() != MapViewMode::Globe)
            model_->setViewMode(MapViewMode::Globe, mapWidget_->size());
        break;
    case 5:
        // No check is needed here, as setBgfxFullscreen() itself refuses to enter before the
        // renderer is ready.
        setBgfxFullscreen(!fullscreen_);
        break;
    case 6:
        mapWidget_->zoomIn();
        break;
    case 7:
        mapWidget_->zoomOut();
        break;
    case 8:
        // The index picks nodes, links or heatmap, and the value is the visual's enum number.
        // Index 1 with value 2, for instance, stores link visual 2, selects it in the menu and
        // shows its legend.
        if (index == 0) {
            settings_.nodeVisual = static_cast<VisualNode>(value);
            menu_->setNodeVisualSelection(settings_.nodeVisual);
            showMapLegendNode(settings_.nodeVisual);
        } else if (index == 1) {
            settings_.linkVisual = static_cast<VisualLink>(value);
            menu_->setLinkVisualSelection(settings_.linkVisual);
            showMapLegendLink(settings_.linkVisual);
        } else if (index == 2) {
            settings_.heatmapVisual = static_cast<VisualHeatmap>(value);
            menu_->setHeatmapVisualSelection(settings_.heatmapVisual);
            showMapLegendHeatmap(settings_.heatmapVisual);
        } else {
            // Returns so that an unknown index does not reach applySymbology() with nothing
            // changed.
            return;
        }
        applySymbology();
        break;
    case 9: {
        // The index has the same meaning as for kind 8, and the flag says whether the palette is
        // flipped. Other indexes are ignored.
        const auto palette = static_cast<NetworkSymbologyPalette>(value);
        if (index == 0)
            setNodePalette(palette, flag);
        else if (index == 1)
            setLinkPalette(palette, flag);
        else if (index == 2)
            setHeatmapPalette(palette, flag);
        break;
    }
    case 10:
        // The current state is read back from the surface, so no second copy here can drift from
        // it; the map tiles below work the same way.
        surface_->setTerrainWireframeVisible(!surface_->terrainWireframeVisible());
        break;
    case 11:
        surface_->setMapTilesVisible(!surface_->mapTilesVisible());
        break;
    case 12:
        surface_->setUndergroundMode(static_cast<MapUndergroundMode>(value));
        break;
    default:
        // Unknown kinds are ignored.
        break;
    }
}
