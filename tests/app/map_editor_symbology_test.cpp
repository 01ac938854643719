/*
 * Builds a small snapshot of two junctions and three kinds of link, and checks the colours, sizes
 * and switches that the editor's symbology derives from it.
 */
#include "app/map_editor_symbology.h"

#include "model/network_render_snapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(MapEditorSymbology, ColoursEveryEntityByKindAndLeavesIconsToTheOverlay)
{
    NetworkRenderSnapshot snapshot;
    for (int index : {1, 2}) {
        NetworkRenderNode node;
        node.renderIndex = index;
        node.entityType = InfrastructureEntity::Junction;
        snapshot.nodes.append(node);
    }
    const InfrastructureEntity kinds[] = {InfrastructureEntity::Pipe, InfrastructureEntity::Pump,
                                          InfrastructureEntity::Valve};
    for (int i = 0; i < 3; ++i) {
        NetworkRenderLink link;
        // Nodes and links are numbered separately, each from 1, so index 1 occurs in both colour
        // tables.
        link.renderIndex = i + 1;
        link.entityType = kinds[i];
        snapshot.links.append(link);
    }

    const MapNetworkRenderSymbology symbology = mapEditorSymbology(snapshot);
    EXPECT_EQ(symbology.nodeColors, (QHash<quint32, QRgb>{{1, 0xff000000}, {2, 0xff000000}}));
    // Colours are alpha, red, green, blue: the pipe is opaque black, the pump and the valve share
    // an opaque brown.
    EXPECT_EQ(symbology.linkColors,
              (QHash<quint32, QRgb>{{1, 0xff000000}, {2, 0xff8b5a2b}, {3, 0xff8b5a2b}}));
    EXPECT_FALSE(symbology.iconsVisible);
    EXPECT_FALSE(symbology.flowDirectionsVisible);
    EXPECT_EQ(symbology.nodeSizePx, 10);
    EXPECT_EQ(symbology.linkThicknessPx, 3);
    // The editor shows no results, so values and flow directions stay empty.
    EXPECT_TRUE(symbology.heatmapValues.isEmpty());
    EXPECT_TRUE(symbology.linkFlowDirections.isEmpty());
}

} // namespace
