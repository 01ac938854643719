#pragma once

// What the HUD's legend panel shows and how value labels turn model values
// into display numbers, both built from the monitor's symbology choices and
// the active unit profile.

#include "config/network_symbology_palette.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <array>

class HydraulicData;
struct NetworkSymbologySettings;
struct NetworkSymbologyRanges;

struct MapBgfxHudLegendRamp {
    // The layer shows a quantity.
    bool shown = false;
    // In the display unit.
    double minimum = 0.0;
    double maximum = 0.0;
    QString unit;
    // Seven opaque colours from the minimum end to the maximum end.
    QList<QRgb> colors;
    NetworkSymbologyPalette palette = NetworkSymbologyPalette::Viridis;
    bool flipped = false;
    NetworkSymbologyPalette defaultPalette = NetworkSymbologyPalette::Viridis;
    bool defaultFlipped = false;
};

struct MapBgfxHudLegendGroup {
    QList<QString> choices;
    // The visual quantity code of each choice.
    QList<int> values;
    int current = 0;
    MapBgfxHudLegendRamp ramp;
};

struct MapBgfxHudLegendPaletteChoice {
    NetworkSymbologyPalette palette = NetworkSymbologyPalette::Viridis;
    QString name;
    // Stop order, never reversed.
    QList<QRgb> colors;
    bool diverging = false;
};

struct MapBgfxHudLegend {
    bool visible = false;
    // 0 node, 1 link, 2 heat map: the row of the legend's commands.
    std::array<MapBgfxHudLegendGroup, 3> groups;
    // In menu order.
    QList<MapBgfxHudLegendPaletteChoice> palettes;
};

// A value label shows v * scale + offset; invalid means no value labels.
struct MapBgfxLabelValueFormat {
    bool valid = false;
    double scale = 1.0;
    double offset = 0.0;
};

// Leaves visible false: the caller knows whether its surface is active.
MapBgfxHudLegend mapBgfxLegendContent(const HydraulicData& data, const NetworkSymbologySettings& settings,
                                      const NetworkSymbologyRanges& ranges);
// The link layer's format when link is true, else the node layer's.
MapBgfxLabelValueFormat mapBgfxLabelValueFormat(const HydraulicData& data, const NetworkSymbologySettings& settings,
                                                const NetworkSymbologyRanges& ranges, bool link);
