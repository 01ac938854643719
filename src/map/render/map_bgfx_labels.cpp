/*
 * Chooses which entity labels fit on the map and turns them into textured quads. A build refreshes
 * the ID table and the size cache, prepares the collision grid, gathers candidates, sorts them,
 * places them greedily and draws the result. The grid is shared between the steps: the collectors
 * fill it with symbols and placing adds each accepted label, so collecting has to finish before
 * placing starts. Drawing works from the placed list and the sprite cache, and may take several
 * builds until the sprites exist.
 */
#include "map/render/map_bgfx_labels.h"

#include "map/render/map_bgfx_hud.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "model/network_render_snapshot.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kMaxPlacedLabels = 2500;
// Share of the atlas area that the labels of one build may claim; a side of 1000 pixels gives
// 700000.
constexpr double kAtlasBudget = 0.7;
// With 400 uncached labels and no atlas reset, three builds rasterise 160, 160 and 80.
constexpr int kMaxNewHaloTextsPerPass = 160;
constexpr double kSymbolGap = 3.0;
constexpr double kEdgeMargin = 2.0;
constexpr double kPadding = 2.0;
constexpr qsizetype kMaxBlockSizes = 40000;
constexpr quint32 kNodeTextArgb = 0xFF1E1E1E;
constexpr quint32 kLinkTextArgb = 0xFF0B3A78;
constexpr quint32 kHaloArgb = 0xF2FFFFFF;
constexpr double kHaloRadius = 1.5;

// Right, left, above, below of the anchor, or above and below first for a
// link running more horizontally than vertically.
std::array<MapBgfxHudPoint, 4> positions(const MapBgfxLabels::Candidate& candidate, const QSizeF& block)
{
    // An anchor at (100, 50) of 10 x 10 with a 40 x 12 block gives right (113, 49), left (57, 49),
    // above (85, 35) and below (85, 63).
    const MapBgfxHudRect& a = candidate.anchor;
    const double bw = block.width();
    const double bh = block.height();
    const MapBgfxHudPoint right{a.x + a.width + kSymbolGap, a.y + a.height / 2.0 - bh / 2.0};
    const MapBgfxHudPoint left{a.x - kSymbolGap - bw, a.y + a.height / 2.0 - bh / 2.0};
    const MapBgfxHudPoint above{a.x + a.width / 2.0 - bw / 2.0, a.y - kSymbolGap - bh};
    const MapBgfxHudPoint below{a.x + a.width / 2.0 - bw / 2.0, a.y + a.height + kSymbolGap};
    // The order is a preference, because place() takes the first acceptable position.
    if (!candidate.link || candidate.vertical)
        return {right, left, above, below};
    return {above, below, right, left};
}

void appendQuad(MapBgfxHudCanvas* canvas, const MapBgfxHudRect& at, const MapBgfxHudSprite& sprite)
{
    // Indices count from the vertices already in the canvas, so this has to be read before the
    // four appends.
    const auto base = quint32(canvas->vertices.size());
    // The rectangle describes the text block, while the sprite also holds the halo around it;
    // moving back by the content offset puts the text itself on the rectangle.
    const auto x0 = float(at.x - sprite.contentOffset.x());
    const auto y0 = float(at.y - sprite.contentOffset.y());
    const auto x1 = x0 + float(sprite.size.width());
    const auto y1 = y0 + float(sprite.size.height());
    constexpr quint32 white = 0xFFFFFFFF;
    canvas->vertices.append({x0, y0, sprite.uMin, sprite.vMin, white});
    canvas->vertices.append({x1, y0, sprite.uMax, sprite.vMin, white});
    canvas->vertices.append({x1, y1, sprite.uMax, sprite.vMax, white});
    canvas->vertices.append({x0, y1, sprite.uMin, sprite.vMax, white});
    canvas->indices.append({base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

// Ranks are 0 for reservoirs and tanks, 1 for links other than pipes, 2 for other nodes, 3 for
// pipes and 4 for demand points. The collectors compare node ranks with kDenseMaxPriority, so a
// new rank also affects dense views.
int MapBgfxLabels::priority(InfrastructureEntity kind, bool link)
{
    if (link)
        return kind == InfrastructureEntity::Pipe ? 3 : 1;
    switch (kind) {
    case InfrastructureEntity::Reservoir:
    case InfrastructureEntity::Tank:
        return 0;
    case InfrastructureEntity::DemandPoint:
        return 4;
    default:
        return 2;
    }
}

QString MapBgfxLabels::labelText(const QString& id, bool showId, bool showValue, const QHash<quint32, double>* values,
                                 const MapBgfxLabelValueFormat& format, quint32 index)
{
    QString value;
    // A missing, NaN or infinite value leaves the string empty, and the label falls back to the ID
    // alone.
    if (showValue && format.valid && values) {
        const auto found = values->constFind(index);
        if (found != values->constEnd() && std::isfinite(*found))
            value = MapBgfxHud::formatLegendValue(*found * format.scale + format.offset);
    }
    // An empty result means no label; the collectors skip such an entity.
    if (!showId || id.isEmpty())
        return value;
    return value.isEmpty() ? id : id + QLatin1Char('\n') + value;
}

QSizeF MapBgfxLabels::blockSize(const QString& text, MapBgfxHudTextCache* cache, const QFont& font)
{
    // The key is the text alone, so the entries hold for one font only; build() clears them when
    // the font key changes.
    if (const auto found = blockSizes.constFind(text); found != blockSizes.constEnd())
        return *found;
    if (blockSizes.size() >= kMaxBlockSizes)
        blockSizes.clear();
    const QSizeF size = cache->measureBlock(text, font);
    blockSizes.insert(text, size);
    return size;
}

void MapBgfxLabels::synchronizeIdentity(const MapBgfx2dScene& scene, const NetworkRenderSnapshot& source)
{
    // The snapshot is compared by address, and the revisions catch a change made in place.
    if (scene.preparationId == sceneId && &source == snapshot && source.geometryRevision == geometryRevision
        && source.visualRevision == visualRevision)
        return;
    entityIds.clear();
    for (const NetworkRenderNode& node : source.nodes)
        entityIds.insert(entityKey(node.entityType, quint32(node.renderIndex)), node.id);
    for (const NetworkRenderLink& link : source.links)
        entityIds.insert(entityKey(link.entityType, quint32(link.renderIndex)), link.id);
    sceneId = scene.preparationId;
    snapshot = &source;
    geometryRevision = source.geometryRevision;
    visualRevision = source.visualRevision;
}

bool MapBgfxLabels::build(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const Inputs& inputs)
{
    // Clearing comes before the early returns, so a build with nothing to show leaves no old
    // labels in the canvas.
    canvas->clear();
    canvas->whiteUv = cache->whiteUv;
    placed.resize(0);
    const MapLabelSettings& settings = inputs.settings;
    // The negated comparisons also turn away a NaN size.
    if (!inputs.scene || !inputs.snapshot || !(inputs.viewport.width() > 0.0) || !(inputs.viewport.height() > 0.0))
        return true;
    Shown shown;
    shown.nodeValues = settings.nodeValues && inputs.nodeValueFormat.valid;
    shown.linkValues = settings.linkValues && inputs.linkValueFormat.valid;
    shown.nodes = settings.nodeIds || shown.nodeValues;
    shown.links = settings.linkIds || shown.linkValues;
    if (!shown.nodes && !shown.links)
        return true;

    synchronizeIdentity(*inputs.scene, *inputs.snapshot);
    if (inputs.font.key() != fontKey) {
        fontKey = inputs.font.key();
        blockSizes.clear();
    }
    // The grid has to be ready before the collectors insert symbols into it.
    resetGrid(inputs.viewport);

    const QList<NodeOnScreen> nodes = nodesOnScreen(inputs);
    // Above this many nodes only reservoirs, tanks, pumps and valves count.
    const bool dense = nodes.size() > kDenseNodeCount;
    // Both collectors run before any label is placed, so even the first label avoids the symbols
    // of entities ranked below it.
    QList<Served> served;
    collectNodes(inputs, nodes, shown, dense, &served);
    collectLinks(inputs, shown, dense, &served);
    // The key breaks ties, because std::sort promises no order for equal elements and labels could
    // otherwise swap places between builds.
    std::sort(served.begin(), served.end(), [](const Served& a, const Served& b) {
        if (a.candidate.priority != b.candidate.priority)
            return a.candidate.priority < b.candidate.priority;
        return a.candidate.key < b.candidate.key;
    });
    place(served, cache, inputs);
    return draw(canvas, cache, inputs.font);
}

void MapBgfxLabels::place(const QList<Served>& served, MapBgfxHudTextCache* cache, const Inputs& inputs)
{
    const double budget = kAtlasBudget * double(cache->side()) * double(cache->side());
    double footprints = 0.0;
    for (const Served& entry : served) {
        if (placed.size() >= kMaxPlacedLabels)
            return;
        const Candidate& candidate = entry.candidate;
        // Shortening comes first, so that the footprint and the rectangle are measured on the text
        // that is drawn.
        const QString text = fittingText(candidate.text, cache, inputs.font);
        const QSizeF block = blockSize(text, cache, inputs.font);
        const double footprint = cache->haloTextFootprint(block, kHaloRadius);
        // Stopping here, rather than trying smaller labels further on, keeps lower priorities from
        // overtaking this one.
        if (footprints + footprint > budget)
            return;
        // A candidate with no acceptable position is dropped and uses none of the budget.
        for (const MapBgfxHudPoint& position : positions(candidate, block)) {
            const MapBgfxHudRect rect{std::round(position.x), std::round(position.y), block.width(), block.height()};
            if (!acceptable(rect, inputs.viewport, entry.obstacle))
                continue;
            insertLabel(rect);
            placed.append({rect, text, candidate.link ? kLinkTextArgb : kNodeTextArgb, candidate.key});
            footprints += footprint;
            break;
        }
    }
}

// Lines too wide for the atlas end in an ellipsis: their sprites could
// never be drawn.
QString MapBgfxLabels::fittingText(const QString& text, MapBgfxHudTextCache* cache, const QFont& font)
{
    const double widest = cache->widestHaloText(kHaloRadius);
    if (blockSize(text, cache, font).width() <= widest)
        return text;
    const QFontMetricsF metrics(font);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Each line is shortened on its own, so a long ID does not cost the value below it.
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, widest);
    return lines.join(QLatin1Char('\n'));
}

bool MapBgfxLabels::acceptable(const MapBgfxHudRect& rect, const QSizeF& viewport, qint64 ownObstacle) const
{
    if (rect.x < kEdgeMargin || rect.y < kEdgeMargin || rect.x + rect.width > viewport.width() - kEdgeMargin
        || rect.y + rect.height > viewport.height() - kEdgeMargin)
        return false;
    // Only the tested rectangle is padded, while the grid holds bare ones, so neighbours keep 2
    // pixels between them and not 4.
    const MapBgfxHudRect padded{rect.x - kPadding, rect.y - kPadding, rect.width + 2.0 * kPadding,
                                rect.height + 2.0 * kPadding};
    return !overlaps(padded, ownObstacle);
}

bool MapBgfxLabels::draw(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const QFont& font) const
{
    // Clearing the flag first means that a reset seen below happened during this draw.
    cache->atlasReset = false;
    bool complete = drawPass(canvas, cache, font);
    if (cache->atlasReset) {
        // The sprites of the first pass went with the old atlas.
        cache->atlasReset = false;
        // The second pass starts with a fresh rasterising allowance, and its result replaces that
        // of the first.
        complete = drawPass(canvas, cache, font);
    }
    return complete;
}

bool MapBgfxLabels::drawPass(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const QFont& font) const
{
    canvas->clear();
    canvas->whiteUv = cache->whiteUv;
    int rasterised = 0;
    bool complete = true;
    for (const Placed& label : placed) {
        const bool cached = cache->containsHaloText(label.text, font, label.color, kHaloArgb, kHaloRadius);
        // The loop goes on past the limit, so labels further down whose sprites are already cached
        // still appear in this build.
        if (!cached && rasterised >= kMaxNewHaloTextsPerPass) {
            complete = false;
            continue;
        }
        if (!cached)
            ++rasterised;
        // A refused sprite could not fit even an empty atlas: it is left
        // out rather than asked for again.
        const MapBgfxHudSprite sprite = cache->haloText(label.text, font, label.color, kHaloArgb, kHaloRadius);
        if (sprite.valid && sprite.size.width() > 0.0 && sprite.size.height() > 0.0)
            appendQuad(canvas, label.rect, sprite);
    }
    return complete;
}
