/*
 * Sorts an incoming snapshot by its two revision numbers: a new geometry revision replaces the
 * lists, while a new visual revision at most rewrites IDs.
 */
#include "map/globe/map_retained_network_scene.h"

namespace {

// Copies the IDs position by position; touches nothing else.
template <typename Record>
void refreshIds(RecordList<Record>& stored, const RecordList<Record>& incoming)
{
    // Needs incoming to be at least as long as stored; the caller compares the counts first.
    // Testing before writing avoids detaching a shared list when no ID differs.
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i).id != incoming.at(i).id)
            stored[i].id = incoming.at(i).id;
    }
}

} // namespace

MapRetainedNetworkSceneChange MapRetainedNetworkScene::takeSnapshot(
    const NetworkRenderSnapshot& snapshot)
{
    if (hasSnapshot && snapshot.geometryRevision == geometryRevision) {
        if (snapshot.visualRevision == visualRevision)
            return MapRetainedNetworkSceneChange::None;
        // Taken even if the counts differ and the IDs stay old, so the same snapshot next reports
        // None.
        visualRevision = snapshot.visualRevision;
        if (snapshot.nodes.size() == renderNodes.size()
            && snapshot.links.size() == renderLinks.size()) {
            refreshIds(renderNodes, snapshot.nodes);
            refreshIds(renderLinks, snapshot.links);
        }
        return MapRetainedNetworkSceneChange::Visual;
    }
    geometryRevision = snapshot.geometryRevision;
    visualRevision = snapshot.visualRevision;
    renderNodes = snapshot.nodes;
    renderLinks = snapshot.links;
    demandPointAttachments = snapshot.demandPointAttachments;
    hasSnapshot = true;
    return MapRetainedNetworkSceneChange::Geometry;
}
