#pragma once

#include "config/network_symbology_settings.h"

#include <QHash>
#include <QRgb>
#include <QtGlobal>

// What the renderers draw the network with: clamped sizes, the shown
// quantities, and per render index the colours, raw values, heat-map values
// and flow directions. The tables are implicitly shared, so copies are
// cheap. Opaque black in a colour table means the symbology gives that
// entity no colour and the consumer uses its own fallback.
struct MapNetworkRenderSymbology {
    NetworkSymbologySizeUnit nodeSizeUnit = NetworkSymbologySizeUnit::Pixels;
    bool nodesVisible = true;
    int nodeSizePx = 12;
    double nodeSizeM = 25.0;
    // Also the size of the 3D tank and reservoir models.
    NetworkSymbologySizeUnit iconSizeUnit = NetworkSymbologySizeUnit::Pixels;
    int iconSizePx = 20;
    double iconSizeM = 150.0;
    bool iconsVisible = true;
    QRgb neutralColor = 0xff464646;
    VisualNode nodeVisual = VisualNode::None;
    VisualLink linkVisual = VisualLink::None;
    NetworkSymbologySizeUnit linkThicknessUnit = NetworkSymbologySizeUnit::Pixels;
    int linkThicknessPx = 3;
    double linkThicknessM = 12.5;
    bool flowDirectionsVisible = true;
    // 0 when the arrows are off.
    int flowDirectionSizePx = 10;
    VisualHeatmap heatmapVisual = VisualHeatmap::None;
    int heatmapOpacityPercent = 75;
    HeatmapRadiusUnit heatmapRadiusUnit = HeatmapRadiusUnit::Metres;
    int heatmapRadiusM = 400;
    int heatmapRadiusPx = 50;
    int heatmapSolidCenterPercent = 70;
    // The heat map is coloured per marker later, so its palette travels
    // along; node and link palettes are already applied to the colours.
    NetworkSymbologyPalette heatmapPalette = NetworkSymbologyPalette::Viridis;
    bool heatmapPaletteFlipped = false;
    // Normalised 0..1, only for nodes with a usable value.
    QHash<quint32, double> heatmapValues;
    QHash<quint32, QRgb> nodeColors;
    QHash<quint32, QRgb> linkColors;
    // +1 flow from the first node to the second, -1 the other way.
    QHash<quint32, qint8> linkFlowDirections;
    QHash<quint32, double> nodeValues;
    QHash<quint32, double> linkValues;
};
