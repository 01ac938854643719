#pragma once

#include "config/network_symbology_palette.h"

// Quantity shown on the nodes. 9 to 11 are multi-species values.
enum class VisualNode : int {
    None = 0,
    Elevation = 1,
    BaseDemand = 2,
    TotalDemand = 3,
    DemandDeficit = 4,
    EmitterFlow = 5,
    Leakage = 6,
    Head = 7,
    Pressure = 8,
    Chlorine = 9,
    RiverWater = 10,
    LakeWater = 11,
    WaterAge = 12,
};

// Quantity of the heat-map overlay, which is drawn from node values.
enum class VisualHeatmap : int {
    None = 0,
    Elevation = 1,
    BaseDemand = 2,
    TotalDemand = 3,
    DemandDeficit = 4,
    EmitterFlow = 5,
    Leakage = 6,
    Head = 7,
    Pressure = 8,
    Chlorine = 9,
    RiverWater = 10,
    LakeWater = 11,
    WaterAge = 12,
};

// Quantity shown on the links. 8 to 10 are multi-species values.
enum class VisualLink : int {
    None = 0,
    Diameter = 1,
    Length = 2,
    Roughness = 3,
    FlowRate = 4,
    Velocity = 5,
    HeadLoss = 6,
    Leakage = 7,
    Chlorine = 8,
    RiverWater = 9,
    LakeWater = 10,
    WaterAge = 11,
};

// Metres follow the zoom; pixels stay the same on screen.
enum class NetworkSymbologySizeUnit : int {
    Metres = 0,
    Pixels = 1,
};

enum class HeatmapRadiusUnit : int {
    Metres = 0,
    Pixels = 1,
};

// The map monitor's symbology choices. Values are stored as they come; the
// receivers clamp them. Both the pixel and the metre size are kept, the unit
// picks the one in use.
struct NetworkSymbologySettings {
    VisualNode nodeVisual = VisualNode::None;
    NetworkSymbologyPalette nodePalette = NetworkSymbologyPalette::CoolWarm;
    bool nodePaletteFlipped = false;
    NetworkSymbologySizeUnit nodeSizeUnit = NetworkSymbologySizeUnit::Pixels;
    bool nodesVisible = true;
    int nodeSizePx = 12;
    double nodeSizeM = 25.0;
    NetworkSymbologySizeUnit iconSizeUnit = NetworkSymbologySizeUnit::Pixels;
    int iconSizePx = 20;
    double iconSizeM = 150.0;
    VisualLink linkVisual = VisualLink::None;
    NetworkSymbologyPalette linkPalette = NetworkSymbologyPalette::Batlow;
    bool linkPaletteFlipped = false;
    NetworkSymbologySizeUnit linkThicknessUnit = NetworkSymbologySizeUnit::Pixels;
    int linkThicknessPx = 3;
    double linkThicknessM = 12.5;
    bool flowDirectionsVisible = true;
    // 0 or less switches the arrows off.
    int flowDirectionSizePx = 10;
    VisualHeatmap heatmapVisual = VisualHeatmap::None;
    NetworkSymbologyPalette heatmapPalette = NetworkSymbologyPalette::Viridis;
    bool heatmapPaletteFlipped = false;
    int heatmapOpacityPercent = 75;
    HeatmapRadiusUnit heatmapRadiusUnit = HeatmapRadiusUnit::Metres;
    int heatmapRadiusM = 400;
    int heatmapRadiusPx = 50;
    int heatmapSolidCenterPercent = 70;
};

// The value range each layer's colour ramp is stretched over; (0, 0) when
// the layer shows nothing or no value exists.
struct NetworkSymbologyRanges {
    double nodeMinimum = 0.0;
    double nodeMaximum = 0.0;
    double linkMinimum = 0.0;
    double linkMaximum = 0.0;
    double heatmapMinimum = 0.0;
    double heatmapMaximum = 0.0;
};
