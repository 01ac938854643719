// Label layout of a view with 3,000 and 30,000 nodes on screen: the cost per
// node should stay flat, and a repeated build of an unchanged view should
// rasterise nothing (the "rasterised" counter). The density on screen is the
// same for both, so the larger network fills a larger view.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_hud_text_cache.h"
#include "map/render/map_bgfx_labels.h"
#include "model/network_render_snapshot.h"

#include <QFont>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double kLabelWorldScale = 65536.0;
constexpr double kLabelSpacing = 40.0;

struct View {
    MapBgfx2dScene scene;
    NetworkRenderSnapshot snapshot;
};

int columnsFor(int nodes)
{
    return int(std::ceil(std::sqrt(double(nodes))));
}

// Junctions on a square grid filling a square view, every tenth a tank.
View gridView(int nodes, double side)
{
    View view;
    const int columns = columnsFor(nodes);
    for (int i = 0; i < nodes; ++i) {
        const auto kind = i % 10 == 0 ? InfrastructureEntity::Tank : InfrastructureEntity::Junction;
        const double x = (i % columns + 0.5) * kLabelSpacing;
        const double y = (i / columns + 0.5) * kLabelSpacing;
        view.scene.points.append(
            {0.5 + (x - side / 2) / kLabelWorldScale, 0.5 + (y - side / 2) / kLabelWorldScale, quint32(i + 1), kind});
        NetworkRenderNode node;
        node.renderIndex = i + 1;
        node.id = QStringLiteral("N%1").arg(i);
        node.entityType = kind;
        view.snapshot.nodes.append(node);
    }
    view.scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return view;
}

void BM_MapBgfxLabelsBuild(benchmark::State& state)
{
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no application under Xvfb");
        return;
    }
    const int nodes = int(state.range(0));
    const double side = columnsFor(nodes) * kLabelSpacing;
    const View view = gridView(nodes, side);
    MapBgfxLabels::Inputs inputs;
    inputs.viewport = QSizeF(side, side);
    inputs.camera = {0.5, 0.5, kLabelWorldScale, side, side};
    inputs.scene = &view.scene;
    inputs.snapshot = &view.snapshot;
    inputs.settings.nodeIds = true;
    inputs.nodeSymbolRect = [](InfrastructureEntity) { return MapBgfxHudRect{-3, -3, 6, 6}; };
    inputs.font.setPixelSize(11);

    MapBgfxLabels labels;
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache(2048);
    // Until every placed label is in the atlas.
    while (!labels.build(&canvas, &cache, inputs)) {
    }
    const qsizetype sprites = cache.sprites.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(labels.build(&canvas, &cache, inputs));
    state.counters["placed"] = double(labels.placed.size());
    state.counters["rasterised"] = double(cache.sprites.size() - sprites);
    state.counters["per_node"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate
                                                                       | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MapBgfxLabelsBuild)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
