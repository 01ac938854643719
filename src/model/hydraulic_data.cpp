/*
 * Answers lookups on the live network through the editor, records changes to it and swaps in a
 * whole new network. A change passes through markNetworkChanged, which flags the lazy caches and
 * raises the revisions; the next call of networkRenderSnapshot compares revisions and rebuilds
 * only when the geometry has moved on. Loading takes the same path once the new index and box are
 * built. The network data is in place before the first signal goes out, since directly connected
 * slots run at once and read the model.
 */
#include "hydraulic_data.h"

#include "model/network_entity_access.h"

#include <QTimer>

#include <new>
#include <type_traits>
#include <utility>

using network_entity_access::containsUuid;

HydraulicData::HydraulicData(QObject* parent)
    : QObject(parent)
    , editor_(network_)
{
    // Announced once the event loop runs, so that every listener is wired.
    QTimer::singleShot(0, this, [this] { startUp(); });
}

HydraulicData::~HydraulicData() = default;

void HydraulicData::startUp()
{
    rebuildBoundingBoxWgs84();
    // Raises geometryRevision_, from 0 to 1 if nothing was loaded before. The null UUID names no
    // single entity, as the whole network counts as changed.
    markNetworkChanged(NetworkChange::Geometry, QUuid());
    emit signalNetworkLoaded();
}

std::optional<HydraulicNodeJunction> HydraulicData::junction(const QUuid& uuid) const
{
    return editor_.junction(uuid);
}

std::optional<HydraulicNodeReservoir> HydraulicData::reservoir(const QUuid& uuid) const
{
    return editor_.reservoir(uuid);
}

std::optional<HydraulicNodeTank> HydraulicData::tank(const QUuid& uuid) const
{
    return editor_.tank(uuid);
}

std::optional<HydraulicDemandPoint> HydraulicData::demandPoint(const QUuid& uuid) const
{
    return editor_.demandPoint(uuid);
}

std::optional<HydraulicLinkPipe> HydraulicData::pipe(const QUuid& uuid) const
{
    return editor_.pipe(uuid);
}

std::optional<HydraulicLinkPump> HydraulicData::pump(const QUuid& uuid) const
{
    return editor_.pump(uuid);
}

std::optional<HydraulicLinkValve> HydraulicData::valve(const QUuid& uuid) const
{
    return editor_.valve(uuid);
}

std::optional<InfrastructureEntity> HydraulicData::nodeEntityType(const QUuid& uuid) const
{
    // A null UUID stands for no entity, so it is answered without asking the index.
    if (uuid.isNull())
        return std::nullopt;
    if (containsUuid(editor_.entityIndex(), network_.junctions, uuid))
        return InfrastructureEntity::Junction;
    if (containsUuid(editor_.entityIndex(), network_.reservoirs, uuid))
        return InfrastructureEntity::Reservoir;
    if (containsUuid(editor_.entityIndex(), network_.tanks, uuid))
        return InfrastructureEntity::Tank;
    return std::nullopt;
}

std::optional<InfrastructureEntity> HydraulicData::linkEntityType(const QUuid& uuid) const
{
    if (uuid.isNull())
        return std::nullopt;
    if (containsUuid(editor_.entityIndex(), network_.pipes, uuid))
        return InfrastructureEntity::Pipe;
    if (containsUuid(editor_.entityIndex(), network_.pumps, uuid))
        return InfrastructureEntity::Pump;
    if (containsUuid(editor_.entityIndex(), network_.valves, uuid))
        return InfrastructureEntity::Valve;
    return std::nullopt;
}

namespace {

template <typename Node>
std::optional<HydraulicNodeCommonData> nodeCommon(const std::optional<Node>& node)
{
    if (!node)
        return std::nullopt;
    // The values are matched by position, so their order must follow the fields of
    // HydraulicNodeCommonData.
    return HydraulicNodeCommonData {node->id, node->uuid, node->coordinate, node->metadata};
}

template <typename Link>
std::optional<HydraulicLinkCommonData> linkCommon(const std::optional<Link>& link)
{
    if (!link)
        return std::nullopt;
    return HydraulicLinkCommonData {link->id, link->uuid, link->metadata};
}

} // namespace

std::optional<HydraulicNodeCommonData> HydraulicData::nodeCommonData(InfrastructureEntity kind,
                                                                     const QUuid& uuid) const
{
    switch (kind) {
    case InfrastructureEntity::Junction:
        return nodeCommon(editor_.junction(uuid));
    case InfrastructureEntity::Reservoir:
        return nodeCommon(editor_.reservoir(uuid));
    case InfrastructureEntity::Tank:
        return nodeCommon(editor_.tank(uuid));
    // Demand points and links end here too; requestEntityLocate counts on that when it tries the
    // node lookup and then the link lookup with the same kind.
    default:
        return std::nullopt;
    }
}

std::optional<HydraulicLinkCommonData> HydraulicData::linkCommonData(InfrastructureEntity kind,
                                                                     const QUuid& uuid) const
{
    switch (kind) {
    case InfrastructureEntity::Pipe:
        return linkCommon(editor_.pipe(uuid));
    case InfrastructureEntity::Pump:
        return linkCommon(editor_.pump(uuid));
    case InfrastructureEntity::Valve:
        return linkCommon(editor_.valve(uuid));
    default:
        return std::nullopt;
    }
}

bool HydraulicData::setSourceTraceOriginNodeUuid(const QUuid& uuid)
{
    // Tested before anything is written, so a refusal leaves origin, options and results as they
    // were.
    if (!uuid.isNull() && !editor_.hasNode(uuid))
        return false;
    // Setting the same origin again must not reach the clearing below, which would throw away
    // results that still fit.
    if (uuid == sourceTraceOrigin_)
        return true;
    sourceTraceOrigin_ = uuid;
    for (WaterQualitySolverOptions& options : qualityRunOptions_) {
        if (options.analysisType == WaterQualityAnalysisType::SourceTrace)
            options.sourceTraceNodeUuid = uuid;
    }
    // The quality results belong to the previous origin. The hydraulic results do not depend on it
    // and stay.
    clearWaterQualitySimulationResultTimeline();
    emit signalWaterQualityOptionsChanged();
    return true;
}

void HydraulicData::markNetworkChanged(NetworkChange change, const QUuid& uuid)
{
    if (hydraulicResults_)
        markSimulationResultTimelineStale(uuid);
    symbologyValuesOutdated_ = true;
    errorEntitiesOutdated_ = true;
    // Raised for attribute changes as well, while geometryRevision_ moves only for Geometry.
    ++visualRevision_;
    const bool geometry = change == NetworkChange::Geometry;
    if (geometry)
        ++geometryRevision_;
    timeChangedLast_ = QDateTime::currentDateTimeUtc();
    // Sent last, so that a slot reading the model finds the new revision, the cache flags and the
    // time already set.
    if (geometry)
        emit signalNetworkGeometryChanged(geometryRevision_);
}

namespace {

// The first SourceTrace entry decides; a list without one gives a null UUID, which means no
// origin.
QUuid firstSourceTraceOrigin(const QList<WaterQualitySolverOptions>& options)
{
    for (const WaterQualitySolverOptions& option : options) {
        if (option.analysisType == WaterQualityAnalysisType::SourceTrace)
            return option.sourceTraceNodeUuid;
    }
    return QUuid();
}

} // namespace

bool HydraulicData::replaceNetworkHydraulic(NetworkHydraulic network,
                                            QList<WaterQualitySolverOptions> options)
{
    // What needs memory is built beside the model first; what follows it
    // only moves and swaps, so the model holds either network whole.
    network_entity_access::NetworkEntityIndex index;
    NetworkBoundingBoxWgs84 boundingBox;
    try {
        index.indexAll(network);
        boundingBox.rebuild(network);
    } catch (const std::bad_alloc&) {
        // Nothing of the model has been touched yet, as index and boundingBox are locals.
        return false;
    }
    // From the drop below on there is no way back, so a move that could throw might leave the
    // results gone and the network half replaced. The build stops if either type loses its nothrow
    // move.
    static_assert(std::is_nothrow_move_assignable_v<NetworkHydraulic>);
    static_assert(std::is_nothrow_move_assignable_v<network_entity_access::NetworkEntityIndex>);
    const DroppedResults dropped = dropSimulationResults();
    // Moved into the same object, so the editor stays bound to it; the
    // lists keep their storage, which the index notes.
    network_ = std::move(network);
    // Index and lists belong together; no signal may go out between these two moves, or a slot
    // would look up new records with the old index.
    editor_.entityIndex() = std::move(index);
    qualityRunOptions_ = std::move(options);
    // Reads the member, because options has been moved from by now.
    sourceTraceOrigin_ = firstSourceTraceOrigin(qualityRunOptions_);
    boundingBox_ = boundingBox;

    // Held back until network, index, options and box are all new, so slots do not see the old
    // network without its results.
    announceDroppedResults(dropped);
    emit signalBoundingBoxWgs84Changed();
    // The raised geometry revision also makes a snapshot cached for the old network out of date.
    markNetworkChanged(NetworkChange::Geometry, QUuid());
    emit signalWaterQualityOptionsChanged();
    emit signalNetworkLoaded();
    return true;
}

const NetworkRenderSnapshot& HydraulicData::networkRenderSnapshot() const
{
    if (renderSnapshot_.geometryRevision != geometryRevision_)
        rebuildNetworkRenderSnapshot();
    // An attribute change only restamps the cache: a snapshot built at revisions 4 and 9 is kept
    // when the counters stand at 4 and 10, and just its visual revision becomes 10.
    renderSnapshot_.visualRevision = visualRevision_;
    return renderSnapshot_;
}

void HydraulicData::rebuildNetworkRenderSnapshot() const
{
    renderSnapshot_ = buildNetworkRenderSnapshot(network_, geometryRevision_, visualRevision_);
}

void HydraulicData::refreshNetworkRenderSnapshotIds()
{
    // An out-of-date cache is rebuilt on its next request anyway.
    if (renderSnapshot_.geometryRevision == geometryRevision_)
        rebuildNetworkRenderSnapshot();
}

void HydraulicData::requestEntityLocate(InfrastructureEntity kind, const QUuid& uuid)
{
    // Demand points need their own branch, as both common-data lookups answer nothing for that
    // kind.
    const bool found = kind == InfrastructureEntity::DemandPoint
                           ? editor_.demandPoint(uuid).has_value()
                           : nodeCommonData(kind, uuid) || linkCommonData(kind, uuid);
    if (found)
        emit signalEntityLocateRequested(kind, uuid);
}

void HydraulicData::requestDemandPointAttachmentSelection(const QUuid& uuid)
{
    if (editor_.demandPoint(uuid))
        emit signalDemandPointAttachmentSelectionRequested(uuid);
}

void HydraulicData::emitConnectedPipeChanges(const QUuid& nodeUuid)
{
    // Copies the list head, so listeners that edit cannot invalidate the walk.
    const RecordList<HydraulicLinkPipe> pipes = network_.pipes;
    for (const HydraulicLinkPipe& pipe : pipes) {
        // One test for both ends, so a pipe that starts and ends at the node is announced once.
        if (pipe.node1Uuid == nodeUuid || pipe.node2Uuid == nodeUuid)
            emit signalLinkChanged(InfrastructureEntity::Pipe, pipe.uuid);
    }
}
