/*
 * Builds a fixed list of 40 legend descriptors at compile time. The 13 node metrics are used
 * twice, for the nodes and for the heat map, while the 14 link rows go in unchanged. Labels and
 * quantities are views of string literals, so they stay valid for the whole run.
 */
#include "config/map_legend_metrics.h"

#include <cstddef>

namespace MapLegendMetrics {
namespace {

struct Metric {
    int metric;
    std::string_view label;
    std::string_view quantity;
};

// Nodes and the heat map show the same metrics.
constexpr std::array<Metric, 13> node_metrics{{
    {0, "None", ""},
    {1, "Elevation", "elevation"},
    {2, "Base Demand", "base_demand_flow_rate"},
    {3, "Total Demand", "volumetric_flow_rate"},
    {4, "Demand Deficit", "volumetric_flow_rate"},
    {5, "Emitter Flow", "volumetric_flow_rate"},
    {6, "Leakage", "volumetric_flow_rate"},
    {7, "Head", "hydraulic_head"},
    {8, "Pressure", "pressure_head"},
    {9, "Cl\u2082", "chemical_mass_concentration"},
    {10, "River Water", "source_trace_percentage"},
    {11, "Lake Water", "source_trace_percentage"},
    {12, "Water Age", "water_age"},
}};

// Link roughness has one row per headloss formula, the first in metric order.
constexpr std::array<Descriptor, 14> link_rows{{
    {link_layer, 0, 0, "None", ""},
    {link_layer, 1, 0, "Diameter", "link_diameter"},
    {link_layer, 2, 0, "Length", "length"},
    {link_layer, 3, 0, "Hazen-Williams C", ""},
    {link_layer, 4, 0, "Flow Rate", "volumetric_flow_rate"},
    {link_layer, 5, 0, "Velocity", "velocity"},
    {link_layer, 6, 0, "Head Loss", "head_loss"},
    {link_layer, 7, 0, "Leakage", "volumetric_flow_rate"},
    {link_layer, 8, 0, "Cl\u2082", "chemical_mass_concentration"},
    {link_layer, 9, 0, "River Water", "source_trace_percentage"},
    {link_layer, 10, 0, "Lake Water", "source_trace_percentage"},
    {link_layer, 11, 0, "Water Age", "water_age"},
    {link_layer, 3, 1, "Absolute Roughness \u03B5", "darcy_weisbach_roughness_height"},
    {link_layer, 3, 2, "Manning Roughness n", ""},
}};

// The loops fix the order: nodes at 0 to 12, links at 13 to 26, heat map at 27 to 39. The size has
// to match the source rows: a write past the end stops compilation, but spare entries would stay
// zeroed and read as node metric 0 with an empty label.
constexpr std::array<Descriptor, 40> descriptorTable()
{
    std::array<Descriptor, 40> table{};
    std::size_t next = 0;
    for (const Metric& metric : node_metrics)
        table[next++] = {node_layer, metric.metric, 0, metric.label, metric.quantity};
    for (const Descriptor& link : link_rows)
        table[next++] = link;
    for (const Metric& metric : node_metrics)
        table[next++] = {heatmap_layer, metric.metric, 0, metric.label, metric.quantity};
    return table;
}

} // namespace

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it local to this file.
constexpr std::array<Descriptor, 40> descriptors = descriptorTable();

} // namespace MapLegendMetrics
