#pragma once

#include <array>
#include <string_view>

namespace MapLegendMetrics {

// A metric a map legend can show, and the quantity its values are measured
// in (empty for metrics without a unit).
struct Descriptor {
    int layer;    // 0 nodes, 1 links, 2 heat map
    int metric;   // the layer's VisualNode, VisualLink or VisualHeatmap value
    int variant;  // the headloss formula for link roughness, else 0
    std::string_view label;
    std::string_view quantity;
};

inline constexpr int node_layer = 0;
inline constexpr int link_layer = 1;
inline constexpr int heatmap_layer = 2;

extern const std::array<Descriptor, 40> descriptors;

} // namespace MapLegendMetrics
