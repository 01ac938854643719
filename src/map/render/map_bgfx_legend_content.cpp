/*
 * Builds the legend of the map from the symbology settings and value ranges: a node, a link and a
 * heat map group, each with titled choices, the current choice and a colour ramp, plus the list of
 * palettes. Titles and quantities come from the MapLegendMetrics descriptor table, looked up by
 * layer and metric, and units from the active unit context. The value label format goes through
 * the same descriptor lookup and range conversion as the ramps, so a change to either affects
 * both.
 */
#include "map/render/map_bgfx_legend_content.h"

#include "config/map_legend_metrics.h"
#include "config/map_legend_unit_presentation.h"
#include "config/network_symbology_settings.h"
#include "config/unit_display_text.h"
#include "config/unit_profile_manager.h"
#include "config/unit_table_presentation.h"
#include "map/globe/network_symbology_palettes.h"
#include "model/hydraulic_data.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace {

using MapLegendMetrics::Descriptor;
using zarvo::units::MapLegendUnitPresentation::Range;
using P = NetworkSymbologyPalette;

// Combo entries in list order; titles come from the descriptor table, the
// roughness one by the headloss formula.
constexpr int node_visuals[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10, 11};
// The position in the list differs from the value: 11 stands at position 8 and 8 at position 9. A
// group therefore stores both, the position in current and the value in values.
constexpr int link_visuals[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 8, 9, 10};
constexpr std::span<const int> heatmap_visuals{node_visuals};

struct PaletteChoice {
    P palette;
    const char* name;
    bool diverging;
};

constexpr PaletteChoice palette_choices[] = {
    {P::Viridis, "Viridis", false}, {P::Cividis, "Cividis", false}, {P::Plasma, "Plasma", false},
    {P::Inferno, "Inferno", false}, {P::Magma, "Magma", false},     {P::Batlow, "Batlow", false},
    {P::Turbo, "Turbo", false},     {P::CoolWarm, "Cool/Warm", true}, {P::RedBlue, "Red/Blue", true}};

using zarvo::units::activeUnitContext;

// Returns the first match in table order, or null. With anyVariant set, the variant argument plays
// no part.
const Descriptor* findDescriptor(int layer, int value, int variant, bool anyVariant)
{
    for (const Descriptor& descriptor : MapLegendMetrics::descriptors) {
        if (descriptor.layer == layer && descriptor.metric == value && (anyVariant || descriptor.variant == variant))
            return &descriptor;
    }
    return nullptr;
}

// An unknown metric gets the first row of the table, so the caller always has a descriptor; the
// table must not be empty.
const Descriptor& nodeLikeDescriptor(int layer, int value)
{
    const Descriptor* found = findDescriptor(layer, value, 0, true);
    return found ? *found : MapLegendMetrics::descriptors.front();
}

int roughnessVariant(const HydraulicData& data)
{
    switch (data.networkHydraulic().headlossFormula) {
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return 1;
    case HydraulicHeadlossFormula::ChezyManning:
        return 2;
    default:
        return 0;
    }
}

// Only metric 3 depends on the headloss formula: Chezy-Manning, for example, looks for its variant
// 2. If that row is absent, the search goes on to any variant of the metric, then to link metric
// 0, and last to the first row of the table.
const Descriptor& linkDescriptor(const HydraulicData& data, int value)
{
    const Descriptor* found = value == 3 ? findDescriptor(MapLegendMetrics::link_layer, 3, roughnessVariant(data), false)
                                         : nullptr;
    if (!found)
        found = findDescriptor(MapLegendMetrics::link_layer, value, 0, true);
    if (!found)
        found = findDescriptor(MapLegendMetrics::link_layer, 0, 0, true);
    return found ? *found : MapLegendMetrics::descriptors.front();
}

// A descriptor without a quantity gives an empty text, which makes legendGroupTitle leave out the
// brackets.
QString unitText(const Descriptor& descriptor)
{
    if (descriptor.quantity.empty())
        return {};
    return zarvo::units::UnitDisplayText::symbol(
        zarvo::units::UnitTablePresentation::selectedUnit(activeUnitContext(), descriptor.quantity));
}

QString legendGroupTitle(const QString& groupWord, std::string_view label, const QString& unit)
{
    // A string_view need not end in a zero byte, so its length is passed along.
    const QString text = QString::fromUtf8(label.data(), qsizetype(label.size()));
    if (unit.isEmpty())
        return QStringLiteral("%1 · %2").arg(groupWord, text);
    // The call with several arguments fills all places in one pass, so a percent sign inside a
    // label is not taken for a place marker.
    return QStringLiteral("%1 · %2 [%3]").arg(groupWord, text, unit);
}

Range rangeOf(const Descriptor& descriptor, double minimum, double maximum)
{
    return zarvo::units::MapLegendUnitPresentation::range(activeUnitContext(), descriptor, minimum, maximum);
}

// The colours are copied into a list of their own, so reversing them leaves the palette itself as
// it was.
QList<QRgb> paletteRgb(P palette, bool reversed)
{
    QList<QRgb> colors;
    for (const QColor& color : networkSymbologyPaletteColors(palette))
        colors.append(color.rgb());
    if (reversed)
        std::reverse(colors.begin(), colors.end());
    return colors;
}

void setRamp(MapBgfxHudLegendRamp* ramp, const Range& range, P palette, bool flipped, P defaultPalette)
{
    ramp->minimum = range.minimum;
    ramp->maximum = range.maximum;
    ramp->unit = range.unit;
    ramp->colors = paletteRgb(palette, flipped);
    ramp->palette = palette;
    ramp->flipped = flipped;
    ramp->defaultPalette = defaultPalette;
    // No group is flipped by default; only the default palette differs between them.
    ramp->defaultFlipped = false;
}

// Lists the entries of a node-like group (node or heat map).
void fillNodeLikeGroup(MapBgfxHudLegendGroup& group, int layer, const QString& word, int setting, double minimum,
                       double maximum, P palette, bool flipped, P defaultPalette)
{
    for (const int value : layer == MapLegendMetrics::node_layer ? std::span<const int>(node_visuals)
                                                                  : heatmap_visuals) {
        const Descriptor& descriptor = nodeLikeDescriptor(layer, value);
        // The size before the append is the position this entry is about to take: setting 9 of the
        // node list gives current 10. A setting that is not in the list leaves current untouched.
        if (value == setting)
            group.current = int(group.choices.size());
        group.choices.append(legendGroupTitle(word, descriptor.label, unitText(descriptor)));
        group.values.append(value);
    }
    // Setting 0 hides the ramp, yet the ramp is still filled, from the descriptor of metric 0.
    group.ramp.shown = setting != 0;
    setRamp(&group.ramp, rangeOf(nodeLikeDescriptor(layer, setting), minimum, maximum), palette, flipped,
            defaultPalette);
}

void fillLinkGroup(MapBgfxHudLegendGroup& group, const HydraulicData& data, const NetworkSymbologySettings& settings,
                   const NetworkSymbologyRanges& ranges)
{
    const int setting = int(settings.linkVisual);
    // Converted before the loop, because the title of the selected entry needs the unit of this
    // range.
    const Range range = rangeOf(linkDescriptor(data, setting), ranges.linkMinimum, ranges.linkMaximum);
    const QString word = QStringLiteral("Link");
    for (const int value : link_visuals) {
        const Descriptor& descriptor = linkDescriptor(data, value);
        const bool selected = value == setting;
        if (selected)
            group.current = int(group.choices.size());
        // The selected entry shows the range's unit, which may be km or mi.
        const QString unit = selected && setting != 0 ? range.unit : unitText(descriptor);
        group.choices.append(legendGroupTitle(word, descriptor.label, unit));
        group.values.append(value);
    }
    group.ramp.shown = setting != 0;
    setRamp(&group.ramp, range, settings.linkPalette, settings.linkPaletteFlipped, P::Batlow);
}

} // namespace

// The group order is fixed: 0 is node, 1 is link, 2 is heat map. Their default palettes are
// CoolWarm, Batlow and Viridis.
MapBgfxHudLegend mapBgfxLegendContent(const HydraulicData& data, const NetworkSymbologySettings& settings,
                                      const NetworkSymbologyRanges& ranges)
{
    MapBgfxHudLegend legend;
    fillNodeLikeGroup(legend.groups[0], MapLegendMetrics::node_layer, QStringLiteral("Node"),
                      int(settings.nodeVisual), ranges.nodeMinimum, ranges.nodeMaximum, settings.nodePalette,
                      settings.nodePaletteFlipped, P::CoolWarm);
    fillLinkGroup(legend.groups[1], data, settings, ranges);
    fillNodeLikeGroup(legend.groups[2], MapLegendMetrics::heatmap_layer, QStringLiteral("Heatmap"),
                      int(settings.heatmapVisual), ranges.heatmapMinimum, ranges.heatmapMaximum,
                      settings.heatmapPalette, settings.heatmapPaletteFlipped, P::Viridis);
    // Palettes are listed unreversed; whether a group shows its palette flipped is kept in the
    // ramp of that group.
    for (const PaletteChoice& choice : palette_choices)
        legend.palettes.append({choice.palette, QString::fromUtf8(choice.name), paletteRgb(choice.palette, false),
                                choice.diverging});
    return legend;
}

// Derives the line v * scale + offset from two converted points, which holds as long as the unit
// conversion is linear. If 10 to 20 converts to 50 to 68, the scale is 18 / 10 = 1.8 and the
// offset 50 - 10 * 1.8 = 32. Setting 0 or a range that does not convert to finite numbers gives
// the invalid format.
MapBgfxLabelValueFormat mapBgfxLabelValueFormat(const HydraulicData& data, const NetworkSymbologySettings& settings,
                                                const NetworkSymbologyRanges& ranges, bool link)
{
    const MapBgfxLabelValueFormat none;
    const int setting = link ? int(settings.linkVisual) : int(settings.nodeVisual);
    if (setting == 0)
        return none;
    const Descriptor& descriptor =
        link ? linkDescriptor(data, setting) : nodeLikeDescriptor(MapLegendMetrics::node_layer, setting);
    const double minimum = link ? ranges.linkMinimum : ranges.nodeMinimum;
    const double maximum = link ? ranges.linkMaximum : ranges.nodeMaximum;
    const double lo = std::isfinite(minimum) ? minimum : 0.0;
    // The two points must differ, since their distance is the divisor below. A range of 20 to 20
    // becomes 20 to 21, and one without finite ends becomes 0 to 1.
    const double hi = std::isfinite(maximum) && maximum != lo ? maximum : lo + 1.0;
    const Range r = rangeOf(descriptor, lo, hi);
    if (!std::isfinite(r.minimum) || !std::isfinite(r.maximum))
        return none;
    MapBgfxLabelValueFormat format;
    format.scale = (r.maximum - r.minimum) / (hi - lo);
    format.offset = r.minimum - lo * format.scale;
    // This also catches a lo so large that adding 1.0 does not change it: the division by zero
    // then gives no finite scale.
    format.valid = std::isfinite(format.scale) && std::isfinite(format.offset);
    return format;
}
