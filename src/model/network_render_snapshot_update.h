#pragma once

#include "model/hydraulic_geometry_batch.h"
#include "model/network_hydraulic.h"
#include "model/network_render_snapshot.h"

#include <QSet>
#include <QUuid>

// Brings a snapshot that matched the network before a geometry batch up to
// date with the network after it, rewriting only what the batch moved: the
// moved nodes and demand points, the drawn lines and heights of the affected
// links and the attachments that hang on them. The result equals a full
// rebuild. False, with the snapshot partly updated, when an attachment would
// appear or vanish; the caller then rebuilds. Revisions are left alone.
bool updateNetworkRenderSnapshotAfterBatch(NetworkRenderSnapshot& snapshot,
                                           const NetworkHydraulic& network,
                                           const HydraulicGeometryBatch& batch,
                                           const QSet<QUuid>& changedPipes);
