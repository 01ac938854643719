/*
 * Applies a new symbology by redoing only what it affects. Old and new settings are first reduced
 * to a set of flags, and the flags then drive the steps: vertex colours are rewritten in place,
 * while icons, instances, flow directions and highlights are rebuilt. A changed link size skips
 * these steps for a full geometry rebuild when demand point attachments are present.
 */
#include "map/globe/map_globe_network_scene.h"

namespace {

// What a new symbology changes for the scene's layers. Numbers compare
// exactly, so a NaN always counts as a change.
struct SymbologyChanges {
    // The colour flags start as equal and the others as unchanged, so the two groups have opposite
    // senses and the defaults together mean nothing to redo.
    bool linkColoursEqual = true;
    bool nodeColoursEqual = true;
    bool linkSizeChanged = false;
    bool iconsChanged = false;
    bool junctionSizeChanged = false;
    bool flowChanged = false;
    bool iconVisibilityChanged = false;

    bool allColoursEqual() const { return linkColoursEqual && nodeColoursEqual; }
};

SymbologyChanges compareSymbology(const MapNetworkRenderSymbology& old,
                                  const MapNetworkRenderSymbology& now)
{
    SymbologyChanges c;
    c.linkColoursEqual = old.linkColors == now.linkColors;
    c.nodeColoursEqual = old.nodeColors == now.nodeColors;
    c.linkSizeChanged = old.linkThicknessUnit != now.linkThicknessUnit
        || old.linkThicknessPx != now.linkThicknessPx
        || old.linkThicknessM != now.linkThicknessM;
    c.iconsChanged = old.iconSizeUnit != now.iconSizeUnit || old.iconSizePx != now.iconSizePx
        || old.iconSizeM != now.iconSizeM || old.iconsVisible != now.iconsVisible
        || old.neutralColor != now.neutralColor || old.nodeVisual != now.nodeVisual
        || old.linkVisual != now.linkVisual || !c.allColoursEqual();
    // A change of pixel size alone sets no flag, because the instances then hold size 1 and the
    // renderer scales it. In metres the radius is in the instance, so going from 2 to 3 m does.
    c.junctionSizeChanged = old.nodeSizeUnit != now.nodeSizeUnit
        || (now.nodeSizeUnit == NetworkSymbologySizeUnit::Metres
            && old.nodeSizeM != now.nodeSizeM);
    // Chevrons are black or white against their link's colour.
    c.flowChanged = old.flowDirectionsVisible != now.flowDirectionsVisible
        || old.flowDirectionSizePx != now.flowDirectionSizePx
        || old.linkFlowDirections != now.linkFlowDirections || c.linkSizeChanged
        || !c.linkColoursEqual;
    c.iconVisibilityChanged = old.iconsVisible != now.iconsVisible;
    return c;
}

} // namespace

void MapGlobeNetworkScene::setSymbology(const MapNetworkRenderSymbology& symbology)
{
    // The comparison has to come before the assignment, which overwrites the old values.
    const SymbologyChanges changes = compareSymbology(m_symbology, symbology);
    m_symbology = symbology;

    // Attachment lines carry the pixel thickness in their vertices.
    if (changes.linkSizeChanged && !m_retainedScene.demandPointAttachments.isEmpty()) {
        rebuildNetworkGeometry();
        return;
    }
    if (!changes.allColoursEqual()) {
        // Node colours matter too: attachment lines wear their demand point's.
        for (MapNetworkLinkVertex& vertex : m_linkVertices)
            applyLinkColor(&vertex);
        // X-ray ribbons carry their render index and kind, so they are recoloured without sampling
        // the terrain again.
        for (MapNetworkLinkVertex& vertex : m_undergroundLinkVertices)
            applyLinkColor(&vertex);
    }
    if (!changes.nodeColoursEqual || changes.iconVisibilityChanged) {
        for (MapNetworkNodeVertex& vertex : m_nodeVertices)
            applyNodeColor(&vertex);
    }
    if (changes.iconsChanged) {
        rebuildIcons();
        rebuildTankInstances();
        rebuildReservoirInstances();
    }
    if (changes.junctionSizeChanged) {
        // Instances come first: the x-ray junctions are copies of them and would otherwise keep
        // the old size.
        rebuildJunctionInstances();
        if (m_undergroundXRayEnabled)
            rebuildUndergroundXRayGeometry();
    }
    if (changes.flowChanged)
        rebuildFlowDirections();
    if (changes.linkSizeChanged)
        rebuildHighlights();
}
