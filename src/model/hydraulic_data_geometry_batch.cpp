/*
 * Applies many coordinate changes as one edit, so that the bounding box is rebuilt and the network
 * marked once instead of once per entity. After the editor accepts the batch, the render snapshot
 * is patched in place if it was up to date, and the signals for single entities go out last.
 */
#include "hydraulic_data.h"

#include "model/network_render_snapshot_update.h"

bool HydraulicData::applyGeometryBatch(const HydraulicGeometryBatch& batch)
{
    // Nothing to do counts as success, with no signal and no mark.
    if (batch.isEmpty())
        return true;
    // Must be read before the edit: patching needs a snapshot that matched the geometry as it was
    // before this batch. One that already lagged is left alone, or stamping it below would hide
    // the changes it missed.
    const bool snapshotCurrent = renderSnapshot_.geometryRevision == geometryRevision_;
    const GeometryBatchResult result = editor_.applyGeometryBatch(batch);
    if (!result.success)
        return false;
    rebuildBoundingBoxWgs84();
    // A batch has no single entity to name, hence the null uuid; markBatchDiagnosticsStale then
    // goes through the entities one by one.
    markNetworkChanged(NetworkChange::Geometry, QUuid());
    markBatchDiagnosticsStale(batch);
    if (snapshotCurrent)
        updateRenderSnapshotAfterBatch(batch, result.changedPipes);
    emitBatchChanges(batch, result.changedPipes);
    return true;
}

void HydraulicData::markBatchDiagnosticsStale(const HydraulicGeometryBatch& batch)
{
    // Generic lambda, as the containers differ in value type and only their keys matter here.
    const auto markKeys = [this](const auto& hash) {
        for (auto it = hash.keyBegin(); it != hash.keyEnd(); ++it)
            markSimulationDiagnosticEntityStale(*it);
    };
    markKeys(batch.nodeCoordinates);
    markKeys(batch.demandPointCoordinates);
    markKeys(batch.pipeVertices);
    markKeys(batch.pumpCenterCoordinates);
    markKeys(batch.valveCenterCoordinates);
}

void HydraulicData::updateRenderSnapshotAfterBatch(const HydraulicGeometryBatch& batch,
                                                   const QSet<QUuid>& changedPipes)
{
    // Not possible in place when an attachment appears or vanishes.
    if (!updateNetworkRenderSnapshotAfterBatch(renderSnapshot_, network_, batch, changedPipes)) {
        rebuildNetworkRenderSnapshot();
        return;
    }
    // Stamping both revisions is what makes the patched snapshot count as current at the next
    // comparison.
    renderSnapshot_.geometryRevision = geometryRevision_;
    renderSnapshot_.visualRevision = visualRevision_;
}

void HydraulicData::emitBatchChanges(const HydraulicGeometryBatch& batch,
                                     const QSet<QUuid>& changedPipes)
{
    for (auto it = batch.nodeCoordinates.keyBegin(); it != batch.nodeCoordinates.keyEnd(); ++it) {
        if (const std::optional<InfrastructureEntity> kind = nodeEntityType(*it))
            emit signalNodeChanged(*kind, *it);
    }
    for (auto it = batch.demandPointCoordinates.keyBegin();
         it != batch.demandPointCoordinates.keyEnd(); ++it)
        emit signalDemandPointChanged(*it);
    const auto emitLinks = [this](InfrastructureEntity kind, const auto& hash) {
        for (auto it = hash.keyBegin(); it != hash.keyEnd(); ++it)
            emit signalLinkChanged(kind, *it);
    };
    emitLinks(InfrastructureEntity::Pump, batch.pumpCenterCoordinates);
    emitLinks(InfrastructureEntity::Valve, batch.valveCenterCoordinates);
    // Pipes come from the editor's result rather than from batch.pipeVertices, and the set gives
    // one signal per pipe, in no fixed order.
    for (const QUuid& pipe : changedPipes)
        emit signalLinkChanged(InfrastructureEntity::Pipe, pipe);
}
