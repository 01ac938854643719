/*
 * Checks which network nodes become heatmap markers on the globe, with what colour, and how large
 * and how solid their spots are. The scene supplies nodes and the symbology supplies values,
 * palette and radius settings.
 */
#include "map/globe/network_symbology_palettes.h"
#include "map/render/map_bgfx_globe_heatmap_markers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace MapBgfxGlobeHeatmapMarkers;

NetworkRenderNode heatmapNode(int index, double longitude, double latitude)
{
    NetworkRenderNode n;
    n.renderIndex = index;
    n.uuid = QUuid::createUuid();
    n.entityType = InfrastructureEntity::Junction;
    n.coordinate.longitude = longitude;
    n.coordinate.latitude = latitude;
    return n;
}

TEST(MapBgfxGlobeHeatmapMarkers, MarkersByRenderIndexWithoutHiddenOrUnplacedNodes)
{
    // The nodes are deliberately out of order. Index 7 is hidden and index 3 has no valid
    // longitude, so 0, 2 and 5 remain, sorted by render index.
    MapRetainedNetworkScene scene;
    scene.hasSnapshot = true;
    scene.renderNodes = {heatmapNode(5, 13.5, 52.5), heatmapNode(2, 13.4, 52.4), heatmapNode(7, 13.6, 52.6),
                         heatmapNode(3, std::numeric_limits<double>::quiet_NaN(), 52.0), heatmapNode(0, 13.3, 52.3)};
    MapNetworkRenderSymbology s;
    s.heatmapVisual = VisualHeatmap::Pressure;
    s.heatmapPalette = NetworkSymbologyPalette::Batlow;
    // Keyed by render index, not by list position. Node 5 has no entry, so its marker is kept but
    // is inactive and without a valid colour.
    s.heatmapValues = {{2, 0.5}, {0, 1.0}};

    // Position 2 in the list is the node with render index 7.
    const QList<MapGlobeHeatmapMarker> result = markers(scene, s, {scene.renderNodes[2].uuid});
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0].id, 0u);
    EXPECT_EQ(result[1].id, 2u);
    EXPECT_EQ(result[2].id, 5u);
    EXPECT_EQ(result[1].longitude, 13.4);
    EXPECT_EQ(result[1].latitude, 52.4);
    EXPECT_TRUE(result[1].active);
    EXPECT_EQ(result[1].color, networkSymbologyInterpolatedRampColor(0.5, NetworkSymbologyPalette::Batlow, false));
    EXPECT_FALSE(result[2].active);
    EXPECT_FALSE(result[2].color.isValid());
}

TEST(MapBgfxGlobeHeatmapMarkers, RadiusAndSolidFraction)
{
    MapNetworkRenderSymbology s;
    s.heatmapRadiusUnit = HeatmapRadiusUnit::Pixels;
    s.heatmapRadiusPx = 20;
    // Twenty pixels at 2 * 0.41421356 * 10000 / 800 = 10.355 m each make 207.107 m.
    EXPECT_NEAR(radiusM(s, 4, 10000.0, 800), 207.107, 1e-3);
    EXPECT_EQ(radiusM(s, 0, 10000.0, 800), 0.0);
    s.heatmapRadiusPx = 0;
    // A radius of 0 px counts as 1 px, hence a twentieth of the value above.
    EXPECT_NEAR(radiusM(s, 4, 10000.0, 800), 207.107 / 20.0, 1e-3);
    // Distance and viewport height are likewise raised to at least 1, so a height of 0 causes no
    // division by zero.
    EXPECT_NEAR(radiusM(s, 4, 0.0, 0), 2.0 * 0.41421356237309503, 1e-12);

    s.heatmapRadiusUnit = HeatmapRadiusUnit::Metres;
    s.heatmapRadiusM = 300;
    EXPECT_EQ(radiusM(s, 4, 10000.0, 800), 300.0);
    // In metres the value is used as given, and 0 stays 0 instead of being raised to 1.
    s.heatmapRadiusM = 0;
    EXPECT_EQ(radiusM(s, 4, 10000.0, 800), 0.0);

    const struct {
        int percent;
        double fraction;
    } solids[] = {{100, 0.9}, {50, 0.5}, {-10, 0.0}};
    for (const auto& c : solids) {
        s.heatmapSolidCenterPercent = c.percent;
        EXPECT_DOUBLE_EQ(solidFraction(s), c.fraction) << c.percent;
    }
}

} // namespace
