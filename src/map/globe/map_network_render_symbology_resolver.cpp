/*
 * Turns the symbology settings, value ranges and current simulation results into the tables the
 * renderers draw from. Settings are clamped first, then each layer picks a value table keyed by
 * entity uuid, and the network snapshot translates those uuids into render indices while colours,
 * heat values and flow directions are computed. Node and heat-map layers share one water-age
 * table. A missing result leaves the tables that depend on it empty, while quantities read from
 * the network itself still work.
 */
#include "map/globe/map_network_render_symbology_resolver.h"

#include "map/globe/network_symbology_palettes.h"
#include "map/globe/network_symbology_values.h"
#include "model/hydraulic_symbology_values.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb noColour = 0xff000000;

using ValueTable = QHash<QUuid, double>;

// Relies on the order of the enumerators: whatever is declared between these two counts as a
// simulation result, so a network property must not be inserted there.
bool showsResultValue(VisualNode visual)
{
    return visual >= VisualNode::TotalDemand && visual <= VisualNode::Pressure;
}

bool showsResultValue(VisualLink visual)
{
    return visual >= VisualLink::FlowRate && visual <= VisualLink::Leakage;
}

// Node and heat-map quantities share their numbers.
VisualNode asNodeVisual(VisualHeatmap visual)
{
    // Valid only while both enums give the same quantity the same number; renumbering one alone
    // would make the heat map show another quantity.
    return static_cast<VisualNode>(static_cast<int>(visual));
}

// What a node quantity is read from: the water-age table, the current
// result, or the network itself.
ValueTable nodeValueTable(VisualNode visual, const NetworkHydraulic& network,
                          const HydraulicSimulationResult* result, const ValueTable& ages)
{
    // The ages come in ready-made because the node layer and the heat map may both need them.
    if (visual == VisualNode::WaterAge)
        return ages;
    // Without a simulation result the table is empty, so the entities get no colour instead of a
    // made-up zero.
    if (showsResultValue(visual))
        return result ? hydraulicNodeSymbologyValues(*result, visual) : ValueTable();
    return networkNodeSymbologyValues(network, visual);
}

ValueTable linkValueTable(VisualLink visual, const NetworkHydraulic& network,
                          const HydraulicSimulationResult* result,
                          const WaterQualitySimulationResult* waterAge)
{
    if (visual == VisualLink::WaterAge)
        return waterAge ? waterAgeLinkSymbologyValues(*waterAge) : ValueTable();
    if (showsResultValue(visual))
        return result ? hydraulicLinkSymbologyValues(*result, visual) : ValueTable();
    return networkLinkSymbologyValues(network, visual);
}

double clampedMetres(double value, double lowest, double highest)
{
    // std::clamp would pass NaN through, because its comparisons are all false; infinities clamp
    // to the bounds as usual.
    return std::isnan(value) ? lowest : std::clamp(value, lowest, highest);
}

void copyClampedSettings(const NetworkSymbologySettings& s, MapNetworkRenderSymbology& r)
{
    r.nodeSizeUnit = s.nodeSizeUnit;
    r.nodesVisible = s.nodesVisible;
    r.nodeSizePx = std::clamp(s.nodeSizePx, 4, 64);
    r.nodeSizeM = clampedMetres(s.nodeSizeM, 0.1, 100.0);
    r.iconSizeUnit = s.iconSizeUnit;
    r.iconSizePx = std::clamp(s.iconSizePx, 5, 90);
    r.iconSizeM = clampedMetres(s.iconSizeM, 25.0, 450.0);
    // This and the neutral colour are fixed here and do not come from the settings.
    r.iconsVisible = true;
    r.neutralColor = 0xff464646;
    r.nodeVisual = s.nodeVisual;
    r.linkVisual = s.linkVisual;
    r.linkThicknessUnit = s.linkThicknessUnit;
    r.linkThicknessPx = std::clamp(s.linkThicknessPx, 1, 24);
    r.linkThicknessM = clampedMetres(s.linkThicknessM, 0.01, 50.0);
    // Zero or a negative size switches the arrows off altogether; a small positive one is raised,
    // so 3 becomes 6. Visibility needs both a positive size and the setting.
    const bool arrowsOn = s.flowDirectionSizePx > 0;
    r.flowDirectionSizePx = arrowsOn ? std::clamp(s.flowDirectionSizePx, 6, 24) : 0;
    r.flowDirectionsVisible = arrowsOn && s.flowDirectionsVisible;
    r.heatmapVisual = s.heatmapVisual;
    r.heatmapRadiusUnit = s.heatmapRadiusUnit;
    r.heatmapPalette = s.heatmapPalette;
    r.heatmapPaletteFlipped = s.heatmapPaletteFlipped;
    r.heatmapOpacityPercent = std::clamp(s.heatmapOpacityPercent, 0, 100);
    r.heatmapRadiusM = std::clamp(s.heatmapRadiusM, 10, 1000);
    r.heatmapRadiusPx = std::clamp(s.heatmapRadiusPx, 5, 250);
    r.heatmapSolidCenterPercent = std::clamp(s.heatmapSolidCenterPercent, 0, 100);
}

// How one layer turns a value into a colour.
struct LayerRamp {
    double minimum;
    double maximum;
    NetworkSymbologyPalette palette;
    bool flipped;

    QRgb colour(double value) const
    {
        // One unusable bound leaves the whole layer without colours, while a bad value affects
        // only its own entity.
        if (!std::isfinite(value) || !std::isfinite(minimum) || !std::isfinite(maximum))
            return noColour;
        // Used when minimum and maximum are equal: every finite value gets the middle step, and
        // the division by zero is avoided.
        double t = 128.0 / 255.0;
        if (minimum != maximum) {
            // With a range of 10 to 30, the value 15 has share 0.25; 63.75 rounds to step 64, so t
            // is 64/255. Values outside the range take the end colours.
            const double share = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
            // 256 steps, so every colour sits at an exact palette position.
            t = std::floor(255.0 * share + 0.5) / 255.0;
        }
        return networkSymbologyInterpolatedRampColor(t, palette, flipped).rgb();
    }
};

// Every entity gets a colour, black unless the layer shows a value for it;
// every value found is kept, usable or not.
template <typename Entity>
void colourEntities(const RecordList<Entity>& entities, bool shown, const ValueTable& values,
                    const LayerRamp& ramp, QHash<quint32, QRgb>& colours,
                    QHash<quint32, double>& rawValues)
{
    colours.reserve(entities.size());
    if (shown)
        rawValues.reserve(std::min(entities.size(), values.size()));
    for (const Entity& entity : entities) {
        const quint32 index = static_cast<quint32>(entity.renderIndex);
        QRgb colour = noColour;
        // A hidden layer skips the lookup, so its raw values stay empty whatever the table holds.
        const auto found = shown ? values.constFind(entity.uuid) : values.constEnd();
        if (found != values.constEnd()) {
            rawValues.insert(index, *found);
            colour = ramp.colour(*found);
        }
        // Inserted even without a value, so a consumer finds an entry for every entity in the
        // snapshot.
        colours.insert(index, colour);
    }
}

QHash<quint32, double> heatmapValues(const RecordList<NetworkRenderNode>& nodes,
                                     const ValueTable& values, double minimum, double maximum)
{
    // Nodes without a finite value are left out, so a missing entry means no heat, whereas 0 is a
    // real value at or below the minimum. With a range of 10 to 30, 25 becomes 0.75 and 5 becomes
    // 0.
    QHash<quint32, double> normalised;
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return normalised;
    normalised.reserve(std::min(nodes.size(), values.size()));
    for (const NetworkRenderNode& node : nodes) {
        const auto found = values.constFind(node.uuid);
        if (found == values.constEnd() || !std::isfinite(*found))
            continue;
        const double t = minimum == maximum
                             ? 0.5
                             : std::clamp((*found - minimum) / (maximum - minimum), 0.0, 1.0);
        normalised.insert(static_cast<quint32>(node.renderIndex), t);
    }
    return normalised;
}

QHash<quint32, qint8> renderFlowDirections(const RecordList<NetworkRenderLink>& links,
                                           const QHash<QUuid, qint8>& directions)
{
    QHash<quint32, qint8> byIndex;
    byIndex.reserve(std::min(links.size(), directions.size()));
    for (const NetworkRenderLink& link : links) {
        // Links that are unknown or have no flow both read as 0 and get no entry, so the table
        // holds only links with a direction.
        const qint8 direction = directions.value(link.uuid, 0);
        if (direction != 0)
            byIndex.insert(static_cast<quint32>(link.renderIndex), direction);
    }
    return byIndex;
}

} // namespace

// Both simulation results may be null, and each use below allows for that. The ranges are taken as
// given: they are not derived from the values here, so they should belong to the quantities chosen
// in the settings.
MapNetworkRenderSymbology resolveMapNetworkRenderSymbology(const HydraulicData& data,
                                                           const NetworkSymbologySettings& settings,
                                                           const NetworkSymbologyRanges& ranges)
{
    MapNetworkRenderSymbology symbology;
    copyClampedSettings(settings, symbology);

    const NetworkRenderSnapshot& snapshot = data.networkRenderSnapshot();
    const NetworkHydraulic& network = data.networkHydraulic();
    const HydraulicSimulationResult* result = data.currentSimulationResult();
    const WaterQualitySimulationResult* waterAge =
        data.currentWaterQualitySimulationResult(WaterQualityAnalysisType::WaterAge);

    // The node ages are worked out only if one of the two layers that use them is showing water
    // age; the link layer derives its own.
    const bool agesShown = settings.nodeVisual == VisualNode::WaterAge
                        || settings.heatmapVisual == VisualHeatmap::WaterAge;
    const ValueTable nodeAges =
        agesShown && waterAge ? waterAgeNodeSymbologyValues(*waterAge) : ValueTable();
    const ValueTable nodeValues = nodeValueTable(settings.nodeVisual, network, result, nodeAges);
    const ValueTable linkValues = linkValueTable(settings.linkVisual, network, result, waterAge);

    if (settings.heatmapVisual != VisualHeatmap::None) {
        const ValueTable heatmap =
            nodeValueTable(asNodeVisual(settings.heatmapVisual), network, result, nodeAges);
        symbology.heatmapValues = heatmapValues(snapshot.nodes, heatmap, ranges.heatmapMinimum,
                                                ranges.heatmapMaximum);
    }
    // Reads the resolved flag, not the raw setting, so it depends on the clamping above: a size of
    // 0 also skips the directions.
    if (symbology.flowDirectionsVisible && result)
        symbology.linkFlowDirections =
            renderFlowDirections(snapshot.links, hydraulicLinkFlowDirections(*result));

    colourEntities(snapshot.nodes, settings.nodeVisual != VisualNode::None, nodeValues,
                   LayerRamp {ranges.nodeMinimum, ranges.nodeMaximum, settings.nodePalette,
                              settings.nodePaletteFlipped},
                   symbology.nodeColors, symbology.nodeValues);
    colourEntities(snapshot.links, settings.linkVisual != VisualLink::None, linkValues,
                   LayerRamp {ranges.linkMinimum, ranges.linkMaximum, settings.linkPalette,
                              settings.linkPaletteFlipped},
                   symbology.linkColors, symbology.linkValues);
    return symbology;
}
