#pragma once

#include "model/hydraulic_entity_deletion.h"
#include "model/network_removal_positions.h"
#include "model/network_render_snapshot.h"

// Brings a snapshot that matched the network before a deletion up to date
// with the network after it: the removed nodes, demand points and links and
// the attachments of removed or detached demand points go. What stays keeps
// its render index, so nothing behind a removed entry is rewritten and the
// indices, still rising along each list, may leave gaps; otherwise the
// result equals a full rebuild. False, with the snapshot unchanged, when
// the snapshot did not hold exactly one entry per removed entity, kept a
// link to a removed node, or holds the UUID of a demand point that went or
// lost its attachment twice; the caller then rebuilds. Revisions are left
// alone. With the positions the deletion removed, a snapshot that mirrors
// the network's lists drops those positions without looking up each of its
// entries.
bool removeFromNetworkRenderSnapshot(NetworkRenderSnapshot& snapshot,
                                     const HydraulicEntityDeletion& removed,
                                     const NetworkRemovalPositions* positions = nullptr);
