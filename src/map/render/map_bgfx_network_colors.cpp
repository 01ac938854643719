/*
 * Derives from the render symbology what the 2D mesh needs per primitive: packed colours, flow
 * chevrons and icon sprites. hiddenSets first sorts the hidden entities into lookup sets, which
 * colorFunction then captures together with the symbology. Both callbacks hold copies, so a later
 * change, including one by applyVisualControlSettings, reaches them only when they are made anew.
 * Tables hold QRgb values, and abgr converts them at the last step.
 */
#include "map/render/map_bgfx_network_colors.h"

#include "map/globe/map_icon_atlas.h"
#include "map/globe/network_symbology_palettes.h"

#include <algorithm>

namespace MapBgfxNetworkColors {

namespace {

// tableColor returns this for an index without a colour, and iconColor reads it as no colour. An
// entry that really is opaque black therefore gets the icon fallback too.
constexpr QRgb kOpaqueBlack = 0xFF000000;
constexpr QRgb kIconFallback = 0xFF70787E;
// Already in packed order: black and white read the same with red and blue swapped.
constexpr quint32 kBlackChevrons = 0xFF000000;
constexpr quint32 kWhiteChevrons = 0xFFFFFFFF;
constexpr double kLightLinkLuminance = 150.0;
constexpr double kLightWindowLuminance = 128.0;

bool isLinkKind(InfrastructureEntity kind)
{
    return kind == InfrastructureEntity::Pipe || kind == InfrastructureEntity::Pump
        || kind == InfrastructureEntity::Valve;
}

QRgb tableColor(const QHash<quint32, QRgb>& table, quint32 index)
{
    return table.value(index, kOpaqueBlack);
}

// Hiding clears only the alpha byte: 0xFF102030 becomes 0x00102030.
quint32 withAlpha(quint32 colour, bool visible)
{
    return visible ? colour : colour & 0x00FFFFFFu;
}

// The layer's colour when it shows a quantity, else the neutral colour.
quint32 iconColor(const MapNetworkRenderSymbology& s, const QHash<quint32, QRgb>& table, bool visualChosen,
                  quint32 index)
{
    QRgb colour = s.neutralColor;
    if (visualChosen) {
        colour = tableColor(table, index);
        if (colour == kOpaqueBlack)
            colour = kIconFallback;
    }
    return withAlpha(abgr(colour), s.iconsVisible);
}

// A marker gives way to the icon of its entity when icons are on and the kind has one. The
// nodesVisible switch affects junctions alone; other kinds keep their markers when it is off.
quint32 markerColor(const MapNetworkRenderSymbology& s, quint32 index, InfrastructureEntity kind)
{
    const bool hiddenJunction = kind == InfrastructureEntity::Junction && !s.nodesVisible;
    const bool iconInstead = s.iconsVisible && mapHasIcon(kind);
    return withAlpha(abgr(tableColor(s.nodeColors, index)), !hiddenJunction && !iconInstead);
}

quint32 heatmapColor(const MapNetworkRenderSymbology& s, quint32 index)
{
    const auto found = s.heatmapValues.constFind(index);
    // An entity without a heat map value is left out as fully transparent instead of being drawn
    // at the low end of the ramp.
    if (s.heatmapVisual == VisualHeatmap::None || found == s.heatmapValues.constEnd())
        return 0;
    const QColor colour = networkSymbologyInterpolatedRampColor(*found, s.heatmapPalette, s.heatmapPaletteFlipped);
    return abgr(colour.rgb() | 0xFF000000u);
}

template <typename T>
T clamped(T value, T low, T high)
{
    return std::clamp(value, low, high);
}

// At most high; values not above low become low.
double floored(double value, double low, double high)
{
    return value <= low ? low : std::min(value, high);
}

} // namespace

// Swaps red and blue and leaves alpha and green in place: 0xFF70787E becomes 0xFF7E7870. Applying
// it twice gives the input back.
quint32 abgr(QRgb rgb)
{
    return (rgb & 0xFF00FF00u) | ((rgb & 0x00FF0000u) >> 16) | ((rgb & 0x000000FFu) << 16);
}

double luminance(QRgb rgb)
{
    return 0.2126 * qRed(rgb) + 0.7152 * qGreen(rgb) + 0.0722 * qBlue(rgb);
}

HiddenSets hiddenSets(const QSet<QUuid>& hidden, const QHash<QUuid, quint64>& keysByUuid)
{
    HiddenSets sets;
    for (const QUuid& uuid : hidden) {
        const auto found = keysByUuid.constFind(uuid);
        if (found == keysByUuid.constEnd())
            continue;
        // A key holds the entity kind in its upper 32 bits and the index in the lower 32.
        const auto kind = InfrastructureEntity(*found >> 32);
        const auto index = quint32(*found);
        // Links are kept by index alone, since the link cases of colorFunction look them up that
        // way, without the kind.
        if (isLinkKind(kind)) {
            sets.links.insert(index);
            continue;
        }
        // The whole key is kept, so a junction and a demand point with the same index stay apart.
        sets.nodeKeys.insert(*found);
        // Demand points go into a second set as well, because attachment lines are looked up by
        // index only. Hiding a demand point thus hides its marker and its line.
        if (kind == InfrastructureEntity::DemandPoint)
            sets.demandPoints.insert(index);
    }
    return sets;
}

MapBgfx2dColorFn colorFunction(const MapNetworkRenderSymbology& s, const HiddenSets& hidden)
{
    // Returns 0, fully transparent, for a hidden entity. Link and attachment primitives are
    // settled in the first switch; the others then share one test against the node keys before the
    // second switch picks their colour.
    return [s, hidden](MapBgfx2dPrimitive primitive, quint32 index, InfrastructureEntity kind) -> quint32 {
        switch (primitive) {
        case MapBgfx2dPrimitive::LinkLine:
            return hidden.links.contains(index) ? 0 : abgr(tableColor(s.linkColors, index));
        case MapBgfx2dPrimitive::AttachmentLine:
            return hidden.demandPoints.contains(index) ? 0 : abgr(tableColor(s.nodeColors, index));
        case MapBgfx2dPrimitive::LinkIcon:
            return hidden.links.contains(index) ? 0
                                                : iconColor(s, s.linkColors, s.linkVisual != VisualLink::None, index);
        default:
            break;
        }
        if (hidden.nodeKeys.contains(mapBgfx2dEntityKey(kind, index)))
            return 0;
        switch (primitive) {
        case MapBgfx2dPrimitive::NodeIcon:
            return iconColor(s, s.nodeColors, s.nodeVisual != VisualNode::None, index);
        case MapBgfx2dPrimitive::HeatmapDisc:
            return heatmapColor(s, index);
        default:
            return markerColor(s, index, kind);
        }
    };
}

// Without a direction, or with chevrons switched off, the attribute is returned with its default
// values. Otherwise only the sign of the stored direction counts.
MapBgfx2dFlowFn flowFunction(const MapNetworkRenderSymbology& s)
{
    return [s](quint32 index) {
        MapBgfx2dFlowAttribute attribute;
        const qint8 direction = s.linkFlowDirections.value(index, 0);
        if (!s.flowDirectionsVisible || s.flowDirectionSizePx <= 0 || direction == 0)
            return attribute;
        attribute.direction = direction > 0 ? 1.0f : -1.0f;
        const auto colour = s.linkColors.constFind(index);
        // Light links get black chevrons: pure green has a luminance of about 182 and gets black,
        // pure red about 54 and gets white. A link without a colour gets white.
        const bool light = colour != s.linkColors.constEnd() && luminance(*colour) >= kLightLinkLuminance;
        attribute.color = light ? kBlackChevrons : kWhiteChevrons;
        return attribute;
    };
}

MapBgfx2dIconSprite iconSprite(InfrastructureEntity kind)
{
    const MapIconAtlasEntry entry = mapIconAtlasEntry(kind);
    MapBgfx2dIconSprite sprite;
    sprite.valid = entry.valid;
    // The edges are passed on in the coordinates of the atlas entry, not scaled to 0..1 here.
    sprite.uMin = float(entry.x);
    sprite.vMin = float(entry.y);
    sprite.uMax = float(entry.x + entry.width);
    sprite.vMax = float(entry.y + entry.height);
    sprite.halfWidth = float(entry.aspectX * 0.5);
    sprite.halfHeight = float(entry.aspectY * 0.5);
    return sprite;
}

bool applyVisualControlSettings(MapNetworkRenderSymbology& s, const NetworkSymbologySettings& settings)
{
    // Both switches are read before they are overwritten, as the result compares old with new.
    const bool junctionsBefore = s.nodesVisible;
    const bool flowBefore = s.flowDirectionsVisible;
    s.nodeSizeUnit = settings.nodeSizeUnit;
    s.nodesVisible = settings.nodesVisible;
    s.nodeSizePx = clamped(settings.nodeSizePx, 4, 64);
    s.nodeSizeM = floored(settings.nodeSizeM, 0.1, 100.0);
    s.iconSizeUnit = settings.iconSizeUnit;
    s.iconSizePx = clamped(settings.iconSizePx, 5, 90);
    s.iconSizeM = clamped(settings.iconSizeM, 25.0, 450.0);
    s.linkThicknessUnit = settings.linkThicknessUnit;
    s.linkThicknessPx = clamped(settings.linkThicknessPx, 1, 24);
    s.linkThicknessM = floored(settings.linkThicknessM, 0.01, 50.0);
    // A size below 1 switches the chevrons off, whatever the visibility setting says. Sizes 1 to 5
    // are raised to 6, and those above 24 are cut to 24.
    const bool arrowsOff = settings.flowDirectionSizePx < 1;
    s.flowDirectionSizePx = arrowsOff ? 0 : clamped(settings.flowDirectionSizePx, 6, 24);
    s.flowDirectionsVisible = !arrowsOff && settings.flowDirectionsVisible;
    s.heatmapOpacityPercent = clamped(settings.heatmapOpacityPercent, 0, 100);
    s.heatmapRadiusUnit = settings.heatmapRadiusUnit;
    s.heatmapRadiusM = clamped(settings.heatmapRadiusM, 10, 1000);
    s.heatmapRadiusPx = clamped(settings.heatmapRadiusPx, 5, 250);
    s.heatmapSolidCenterPercent = clamped(settings.heatmapSolidCenterPercent, 0, 100);
    // The flow switch compared here includes the size rule: going from size 12 to 0 with chevrons
    // visible returns true, going from 12 to 18 returns false.
    return s.nodesVisible != junctionsBefore || s.flowDirectionsVisible != flowBefore;
}

// The result is in QRgb order, not the packed order that abgr gives.
QRgb globeNeutralColor(const QColor& window)
{
    return luminance(window.rgb()) >= kLightWindowLuminance ? 0xFFF4AEC2 : 0xFFD2D2D2;
}

} // namespace MapBgfxNetworkColors
