/*
 * Turns link, node and heat-map tables into packed colours and checks each one against a
 * hand-written or separately computed value. The tables hold ARGB values and the results are ABGR,
 * so red and blue change places on the way. One shared symbology supplies the entries for the
 * colour and flow tests, and each test copies it before changing a switch. Hidden sets are built
 * from UUIDs first and then handed to the colour function. The remaining tests cover settings
 * limits, the neutral globe colour and icon sprites.
 */
#include "map/globe/map_icon_atlas.h"
#include "map/globe/network_symbology_palettes.h"
#include "map/render/map_bgfx_network_colors.h"

#include <gtest/gtest.h>

namespace {

using namespace MapBgfxNetworkColors;
using P = MapBgfx2dPrimitive;
using K = InfrastructureEntity;

struct ColorCase {
    const char* name;
    P primitive;
    quint32 index;
    K kind;
    quint32 expected;
};

// Node entry 7 serves the demand point, because demand points share the node colour table. Links 3
// and 4 have a direction entry but no colour, so flow can be tested without one.
MapNetworkRenderSymbology coloured()
{
    MapNetworkRenderSymbology s;
    // Greys 150 and 149 sit on either side of the luminance limit at which chevrons change from
    // black to white.
    s.linkColors = {{0, 0xFF112233}, {1, qRgb(150, 150, 150)}, {2, qRgb(149, 149, 149)}};
    s.nodeColors = {{0, 0xFF445566}, {1, 0xFF778899}, {7, 0xFF0A0B0C}};
    s.linkFlowDirections = {{0, 1}, {1, -1}, {2, 1}, {3, 1}, {4, 0}};
    return s;
}

TEST(MapBgfxNetworkColors, PrimitiveColoursFollowTablesSwitchesAndFallbacks)
{
    // The marker cases rest on this difference: a kind with an icon loses its marker while icons
    // are on, and a kind without one keeps it.
    ASSERT_TRUE(mapHasIcon(K::Tank));
    ASSERT_FALSE(mapHasIcon(K::Junction));
    MapNetworkRenderSymbology markersOff = coloured();
    markersOff.nodesVisible = false;
    markersOff.iconsVisible = false;
    MapNetworkRenderSymbology nodeVisual = coloured();
    // With a node visual chosen, icons take the node's own colour instead of the neutral grey.
    nodeVisual.nodeVisual = VisualNode::Pressure;
    // A marker or icon turned off by a switch keeps its colour bytes and gets alpha 0, for example
    // 0xFF445566 becomes 0x00665544. Only the alpha byte tells shown from hidden here, so
    // comparing the whole value also proves that the colour lookup still ran.
    const QList<std::pair<MapNetworkRenderSymbology, QList<ColorCase>>> tables = {
        {coloured(),
         {{"link ABGR", P::LinkLine, 0, K::None, 0xFF332211},
          {"link without entry", P::LinkLine, 9, K::None, 0xFF000000},
          {"attachment of a demand point", P::AttachmentLine, 7, K::DemandPoint, 0xFF0C0B0A},
          {"junction marker", P::NodeMarker, 0, K::Junction, 0xFF665544},
          {"tank marker with icons on", P::NodeMarker, 1, K::Tank, 0x00998877},
          {"node without entry", P::NodeMarker, 5, K::Junction, 0xFF000000},
          {"unknown primitive as a marker", P(9), 0, K::Junction, 0xFF665544},
          {"icon neutral without a visual", P::NodeIcon, 5, K::Tank, 0xFF464646},
          {"link icon neutral", P::LinkIcon, 0, K::Pump, 0xFF464646},
          {"heat-map disc without a visual", P::HeatmapDisc, 0, K::Junction, 0}}},
        {markersOff,
         {{"junction marker, markers off", P::NodeMarker, 0, K::Junction, 0x00665544},
          {"tank marker, icons off", P::NodeMarker, 1, K::Tank, 0xFF998877},
          {"icon, icons off", P::NodeIcon, 1, K::Tank, 0x00464646}}},
        {nodeVisual,
         {{"icon of the node's colour", P::NodeIcon, 1, K::Tank, 0xFF998877},
          {"icon without entry", P::NodeIcon, 5, K::Tank, 0xFF7E7870}}},
    };
    for (const auto& [symbology, cases] : tables) {
        // Empty hidden sets leave the tables and switches as the only influence on the result.
        const MapBgfx2dColorFn colour = colorFunction(symbology, {});
        for (const ColorCase& c : cases)
            EXPECT_EQ(colour(c.primitive, c.index, c.kind), c.expected) << c.name;
    }
}

TEST(MapBgfxNetworkColors, HeatmapDiscsTakeTheRampColourOfTheirValue)
{
    MapNetworkRenderSymbology s;
    s.heatmapVisual = VisualHeatmap::Pressure;
    s.heatmapPalette = NetworkSymbologyPalette::Viridis;
    s.heatmapPaletteFlipped = true;
    s.heatmapValues = {{3, 0.25}};
    // The expected colour comes from the ramp function itself with the flip passed as true, so the
    // test checks that value, palette and flip all arrive, not the palette's contents.
    const QRgb ramp = networkSymbologyInterpolatedRampColor(0.25, s.heatmapPalette, true).rgb();
    const MapBgfx2dColorFn colour = colorFunction(s, {});
    EXPECT_EQ(colour(P::HeatmapDisc, 3, K::Junction), abgr(ramp) | 0xFF000000u);
    // A node without a value gets 0, fully transparent, and not the colour of the ramp's low end.
    EXPECT_EQ(colour(P::HeatmapDisc, 4, K::Junction), 0u);
}

TEST(MapBgfxNetworkColors, HiddenEntitiesDrawNothingAndADemandPointTakesItsAttachment)
{
    const QUuid pipe = QUuid::createUuid();
    const QUuid demandPoint = QUuid::createUuid();
    const QUuid tank = QUuid::createUuid();
    // A key combines the kind with the render index, so equal indices of different kinds stay
    // apart.
    const QHash<QUuid, quint64> keys = {{pipe, mapBgfx2dEntityKey(K::Pipe, 0)},
                                        {demandPoint, mapBgfx2dEntityKey(K::DemandPoint, 7)},
                                        {tank, mapBgfx2dEntityKey(K::Tank, 1)}};
    // The fourth UUID has no key. It must be skipped without adding an entry to any of the sets.
    const HiddenSets hidden = hiddenSets({pipe, demandPoint, tank, QUuid::createUuid()}, keys);
    EXPECT_EQ(hidden.links, QSet<quint32>{0});
    EXPECT_EQ(hidden.demandPoints, QSet<quint32>{7});
    // The demand point counts twice: here with the tank as a node, and in its own set so that its
    // attachment line can be found by index. The pipe appears only among the links.
    EXPECT_EQ(hidden.nodeKeys.size(), 2);

    const MapBgfx2dColorFn colour = colorFunction(coloured(), hidden);
    EXPECT_EQ(colour(P::LinkLine, 0, K::None), 0u);
    // Link 1 is not hidden and keeps its grey: 150 is 0x96, and swapping red and blue leaves a
    // grey unchanged.
    EXPECT_EQ(colour(P::LinkLine, 1, K::None), 0xFF969696u);
    EXPECT_EQ(colour(P::AttachmentLine, 7, K::DemandPoint), 0u);
    EXPECT_EQ(colour(P::NodeMarker, 7, K::DemandPoint), 0u);
    EXPECT_EQ(colour(P::NodeIcon, 1, K::Tank), 0u);
    // Render indices are per kind: junction 1 is not tank 1.
    EXPECT_EQ(colour(P::NodeMarker, 1, K::Junction), 0xFF998877u);
}

TEST(MapBgfxNetworkColors, ChevronsAreBlackOnLightLinksWhiteOtherwiseAndOffWithTheSwitch)
{
    const MapBgfx2dFlowFn flow = flowFunction(coloured());
    const struct {
        quint32 link;
        quint32 color;
        float direction;
    } cases[] = {
        {0, 0xFFFFFFFF, 1.0f}, // dark link
        {1, 0xFF000000, -1.0f}, // luminance 150
        {2, 0xFFFFFFFF, 1.0f}, // luminance 149
        {3, 0xFFFFFFFF, 1.0f}, // no colour entry
        {4, 0, 0.0f},           // no direction
        {8, 0, 0.0f},           // no entry
    };
    // The link index is printed on failure because the cases have no names. Colour and direction
    // go to zero together when no chevron is to be drawn.
    for (const auto& c : cases) {
        const MapBgfx2dFlowAttribute attribute = flow(c.link);
        EXPECT_EQ(attribute.color, c.color) << c.link;
        EXPECT_EQ(attribute.direction, c.direction) << c.link;
        EXPECT_EQ(attribute.reserved, 0.0f);
    }
    MapNetworkRenderSymbology off = coloured();
    off.flowDirectionSizePx = 0;
    // Link 1 has direction -1 in the table, so a zero here can only come from the size of 0.
    EXPECT_EQ(flowFunction(off)(1).direction, 0.0f);
    off = coloured();
    off.flowDirectionsVisible = false;
    EXPECT_EQ(flowFunction(off)(1).color, 0u);
}

TEST(MapBgfxNetworkColors, VisualControlSettingsAreClampedAndOnlySwitchesNeedColours)
{
    MapNetworkRenderSymbology s = coloured();
    // Most of these values lie outside their range on purpose: 100 px comes back as 64, 0.05 m as
    // 0.1, and a radius of 400 px as 250.
    NetworkSymbologySettings settings;
    settings.nodeSizePx = 100;
    settings.nodeSizeM = 0.05;
    settings.flowDirectionSizePx = 30;
    settings.linkThicknessPx = 0;
    settings.linkThicknessM = 80.0;
    settings.iconSizeM = 10.0;
    settings.heatmapRadiusPx = 400;
    settings.heatmapSolidCenterPercent = -3;
    // The result says whether colours must be computed again. Sizes do not enter the colours, so
    // changing only sizes returns false.
    EXPECT_FALSE(applyVisualControlSettings(s, settings));
    EXPECT_EQ(s.nodeSizePx, 64);
    EXPECT_EQ(s.nodeSizeM, 0.1);
    EXPECT_EQ(s.flowDirectionSizePx, 24);
    // Visibility follows the chevron size: 30 is clamped to 24, which is not zero, so the chevrons
    // stay on.
    EXPECT_TRUE(s.flowDirectionsVisible);
    EXPECT_EQ(s.linkThicknessPx, 1);
    EXPECT_EQ(s.linkThicknessM, 50.0);
    EXPECT_EQ(s.iconSizeM, 25.0);
    EXPECT_EQ(s.heatmapRadiusPx, 250);
    EXPECT_EQ(s.heatmapSolidCenterPercent, 0);
    EXPECT_EQ(s.linkColors, coloured().linkColors);

    // Zero is not raised to a minimum as the link thickness is. It switches the chevrons off, and
    // a changed switch needs new colours.
    settings.flowDirectionSizePx = 0;
    EXPECT_TRUE(applyVisualControlSettings(s, settings));
    EXPECT_EQ(s.flowDirectionSizePx, 0);
    EXPECT_FALSE(s.flowDirectionsVisible);

    settings.nodesVisible = false;
    EXPECT_TRUE(applyVisualControlSettings(s, settings));
    // The nodes stay off from the call before, so only a size differs and no colours are needed.
    settings.nodeSizePx = 20;
    EXPECT_FALSE(applyVisualControlSettings(s, settings));
}

TEST(MapBgfxNetworkColors, GlobeNeutralColourFollowsTheWindowLuminance)
{
    // Greys 128 and 127 are neighbours, which pins the change of colour to exactly this step.
    EXPECT_EQ(globeNeutralColor(QColor(128, 128, 128)), 0xFFF4AEC2u);
    EXPECT_EQ(globeNeutralColor(QColor(127, 127, 127)), 0xFFD2D2D2u);
}

TEST(MapBgfxNetworkColors, IconSpritesSpanTheAtlasEntry)
{
    const MapIconAtlasEntry entry = mapIconAtlasEntry(K::Tank);
    const MapBgfx2dIconSprite sprite = iconSprite(K::Tank);
    EXPECT_TRUE(sprite.valid);
    // The texture coordinates are in the same units as the atlas entry, not scaled to the range 0
    // to 1.
    EXPECT_FLOAT_EQ(sprite.uMax - sprite.uMin, float(entry.width));
    EXPECT_FLOAT_EQ(sprite.vMin, float(entry.y));
    // The longer side is scaled to a half extent of 0.5, so every sprite fits a unit square
    // whatever its proportions.
    EXPECT_FLOAT_EQ(std::max(sprite.halfWidth, sprite.halfHeight), 0.5f);
    EXPECT_FALSE(iconSprite(K::Junction).valid);
}

} // namespace
