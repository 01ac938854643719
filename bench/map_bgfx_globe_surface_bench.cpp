// The globe ground over about 100 tiles (94 at this view), every tile with its own imagery and
// a heat map of one stamp per tile, steady after the bakes: the frame time
// as a ratio to an empty frame.

#include "gfx_bench_renderer.h"

#include "config/geo_web_mercator.h"
#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_2d_imagery_gpu.h"
#include "map/render/map_bgfx_globe_surface.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using zarvo::bench::kGfxHeight;
using zarvo::bench::kGfxWidth;

// Steps the hue by 37 degrees per index and wraps it to 0..359, the range fromHsv accepts: index 9
// gives 333, index 10 gives 370 % 360 = 10. As 37 and 360 share no factor, a hue comes back only
// after 360 tiles.
QImage tileImage(int index)
{
    QImage image(256, 256, QImage::Format_RGBA8888);
    image.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    return image;
}

// Every window tile's image resident and one marker at every tile centre.
void fillWindow(MapBgfxGlobeSurface& surface, MapBgfx2dImageryGpu& imagery)
{
    QList<MapGlobeHeatmapMarker> markers;
    for (const MapGlobeSurfaceTile& tile : surface.preparation.windowTiles()) {
        // The marker count serves as the tile index. It is read before the append below, so a
        // tile's image and its marker get the same number, starting at 0.
        imagery.uploadTexture({tile.zoom, tile.wrappedX, tile.y}, tileImage(int(markers.size())));
        // Adding 0.5 to the tile coordinates moves the marker from the tile's corner to its
        // centre.
        markers.append({quint32(markers.size()), GeoWebMercator::tileXToLon(tile.wrappedX + 0.5, tile.zoom),
                        GeoWebMercator::tileYToLat(tile.y + 0.5, tile.zoom), true, QColor(220, 60, 30)});
    }
    surface.setHeatmapOverlay(markers, 300.0, 0.3);
}

void BM_MapBgfxGlobeSurfaceFrame(benchmark::State& state)
{
    using namespace zarvo::bench;
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const double empty = emptyGfxFrameSeconds();
    const QSize viewport(kGfxWidth, kGfxHeight);
    MapModel model;
    model.setViewMode(MapViewMode::Globe, viewport);
    model.setViewGlobeFocusAnchor(13.4, 52.5, 0.0, 20.0, 45.0, 30000.0, 0.0, QSize());
    MapGlobeCamera camera;
    camera.setViewportSize(viewport);
    camera.syncFromMapModel(model);
    camera.updateRenderOrigin();
    MapBgfxGlobeSurface surface(&model);
    MapBgfx2dImageryGpu imagery;
    if (!surface.initialize() || !imagery.initialize()) {
        state.SkipWithError("globe surface did not start");
        surface.release();
        imagery.release();
        return;
    }
    MapBgfxGlobeSurface::FrameInputs inputs;
    inputs.viewportSize = viewport;
    inputs.backgroundColor = QColor(40, 40, 40);
    inputs.backgroundOpacity = 0.1;
    inputs.heatmapOpacity = 0.8;
    // One whole frame, shared by warm-up and measurement. The imagery's endFrame comes after the
    // surface has rendered with it and before the frame is submitted.
    const auto frame = [&] {
        beginGfxFrame();
        const MapBgfxGlobeSurface::FrameResult result = surface.render(0, camera, &imagery, inputs);
        imagery.endFrame();
        zgfx::frame();
        return result;
    };
    // Runs before fillWindow, which reads the window tiles from the surface's preparation.
    frame();
    fillWindow(surface, imagery);
    // Imagery, meshes and bakes settle over a few frames.
    for (int i = 0; i < 16; ++i) {
        // Stops at the first frame with nothing pending. After 16 frames the measurement starts
        // even if work is still pending.
        if (!frame().pending)
            break;
    }

    uint64_t frames = 0;
    double seconds = 0;
    MapBgfxGlobeSurface::FrameResult result;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        result = frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    // Mean frame time over the empty frame's: 0.008 s in 4 frames against 0.001 s gives 2. Without
    // frames or an empty time it reports 0 instead of dividing by zero.
    state.counters["ratio_to_empty_frame"] = frames > 0 && empty > 0 ? seconds / double(frames) / empty : 0;
    // These counters describe the last measured frame, not a sum or a mean.
    state.counters["tiles"] = result.tilesDrawn;
    state.counters["heatmap_tiles"] = result.heatmapTilesBound;
    state.counters["cells_baked"] = result.heatmapCellsBaked;
    surface.release();
    imagery.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfxGlobeSurfaceFrame)->Unit(benchmark::kMillisecond);

} // namespace
