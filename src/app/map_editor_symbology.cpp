/*
 * Builds a symbology from constants, then gives every node and link of the snapshot a colour under
 * its render index. Nothing is kept between calls, so a changed network needs a new call to get
 * its colours.
 */
#include "app/map_editor_symbology.h"

#include "model/network_render_snapshot.h"

namespace {

// Colours are written as alpha, red, green, blue; the leading ff makes them opaque.
constexpr QRgb kNodeColor = 0xff000000;
constexpr QRgb kPipeColor = 0xff000000;
constexpr QRgb kDeviceColor = 0xff8b5a2b;

} // namespace

MapNetworkRenderSymbology mapEditorSymbology(const NetworkRenderSnapshot& snapshot)
{
    MapNetworkRenderSymbology symbology;
    symbology.nodeSizeUnit = NetworkSymbologySizeUnit::Pixels;
    symbology.nodesVisible = true;
    symbology.nodeSizePx = 10;
    symbology.nodeSizeM = 25.0;
    symbology.iconSizeUnit = NetworkSymbologySizeUnit::Pixels;
    symbology.iconSizePx = 20;
    symbology.iconSizeM = 150.0;
    symbology.iconsVisible = false;
    symbology.neutralColor = 0xff464646;
    // With no quantity chosen for nodes, links or heatmap, the colours come from the per-entity
    // tables filled below.
    symbology.nodeVisual = VisualNode::None;
    symbology.linkVisual = VisualLink::None;
    symbology.linkThicknessUnit = NetworkSymbologySizeUnit::Pixels;
    symbology.linkThicknessPx = 3;
    symbology.linkThicknessM = 12.5;
    symbology.flowDirectionsVisible = false;
    symbology.flowDirectionSizePx = 10;
    symbology.heatmapVisual = VisualHeatmap::None;
    symbology.heatmapOpacityPercent = 75;
    symbology.heatmapRadiusUnit = HeatmapRadiusUnit::Metres;
    symbology.heatmapRadiusM = 400;
    symbology.heatmapRadiusPx = 50;
    symbology.heatmapSolidCenterPercent = 70;
    symbology.heatmapPalette = NetworkSymbologyPalette::Viridis;
    symbology.heatmapPaletteFlipped = false;
    symbology.nodeColors.reserve(snapshot.nodes.size());
    for (const NetworkRenderNode& node : snapshot.nodes)
        symbology.nodeColors.insert(quint32(node.renderIndex), kNodeColor);
    symbology.linkColors.reserve(snapshot.links.size());
    // Every link that is not a pipe takes the device colour, so a further link type would turn
    // brown without a change here.
    for (const NetworkRenderLink& link : snapshot.links)
        symbology.linkColors.insert(quint32(link.renderIndex),
                                    link.entityType == InfrastructureEntity::Pipe ? kPipeColor
                                                                                   : kDeviceColor);
    return symbology;
}
