#pragma once

#include "model/network_render_snapshot.h"

#include <QList>
#include <QtGlobal>

// What taking a snapshot changed for the owner.
enum class MapRetainedNetworkSceneChange : int {
    // Same revisions: nothing to do.
    None = 0,
    // A new visual revision; the IDs were refreshed when the counts matched.
    // The geometry stays.
    Visual = 1,
    // New lists: everything derived from the scene must be rebuilt.
    Geometry = 2,
};

// The renderer's copy of the latest render snapshot, kept between snapshots
// so that a new one can be told apart as new geometry or only new labels.
// The lists are implicitly shared with the snapshot. GUI thread.
struct MapRetainedNetworkScene {
    quint64 geometryRevision = 0;
    quint64 visualRevision = 0;
    RecordList<NetworkRenderNode> renderNodes;
    RecordList<NetworkRenderLink> renderLinks;
    RecordList<NetworkRenderDemandPointAttachment> demandPointAttachments;
    bool hasSnapshot = false;

    // The one update rule every owner follows: the lists are replaced only
    // when the geometry revision changes (or on the first snapshot).
    MapRetainedNetworkSceneChange takeSnapshot(const NetworkRenderSnapshot& snapshot);
};
