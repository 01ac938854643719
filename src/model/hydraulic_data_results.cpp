/*
 * Keeps the hydraulic and water quality results of a simulation, decides whether they may be
 * shown, and tells listeners when that changes. An edit can make results stale: they stay stored,
 * so status and diagnostics remain readable, but the result accessors then return null.
 * currentResultIndex_ picks the hydraulic result in view, and water quality results are found by
 * that result's time. Methods that change this state finish all of it before they emit, so
 * listeners never read a half-updated model.
 */
#include "hydraulic_data.h"

#include "model/simulation_result_display.h"

using EntityType = HydraulicSimulationStatusEnums::EntityType;

// The one test for showing hydraulic results: they exist, no edit has made them stale, and the
// timeline itself is showable. The order matters, as the optional may only be dereferenced after
// the first check.
bool HydraulicData::hydraulicResultsShown() const
{
    return hydraulicResults_ && !resultsStale_ && hydraulicTimelineShowable(*hydraulicResults_);
}

bool HydraulicData::waterQualityTimelineShown(
    const WaterQualitySimulationResultTimeline& timeline) const
{
    return !resultsStale_ && waterQualityTimelineShowable(timeline);
}

bool HydraulicData::hasSimulationResults() const
{
    return hydraulicResultsShown();
}

// Also answers for stale or unshowable results, so the status of a failed run can be read. The
// pointer leads into hydraulicResults_ and must not be kept across a replacement or a drop.
const HydraulicSimulationStatus* HydraulicData::simulationStatus() const
{
    return hydraulicResults_ ? &hydraulicResults_->status : nullptr;
}

// Null while results are hidden or no index is chosen. With 25 results the valid indices are 0 to
// 24; -1 means none.
const HydraulicSimulationResult* HydraulicData::currentSimulationResult() const
{
    if (!hydraulicResultsShown() || currentResultIndex_ < 0
        || currentResultIndex_ >= hydraulicResults_->results.size())
        return nullptr;
    return &hydraulicResults_->results.at(currentResultIndex_);
}

// Choosing the index already in use succeeds without a signal, which keeps a control that echoes
// the value back from looping.
bool HydraulicData::setCurrentSimulationResultIndex(int index)
{
    if (!hydraulicResultsShown() || index < 0 || index >= hydraulicResults_->results.size())
        return false;
    if (index != currentResultIndex_) {
        currentResultIndex_ = index;
        emit signalCurrentSimulationResultChanged(index);
    }
    return true;
}

bool HydraulicData::hasWaterQualitySimulationResults() const
{
    return currentWaterQualityTimeline_ && waterQualityTimelineShown(*currentWaterQualityTimeline_);
}

const HydraulicSimulationStatus* HydraulicData::waterQualitySimulationStatus() const
{
    return currentWaterQualityTimeline_ ? &currentWaterQualityTimeline_->status : nullptr;
}

// Matched by time and not by index, because the two timelines are separate lists. Without a
// current hydraulic result there is no time to look up, hence null.
const WaterQualitySimulationResult* HydraulicData::waterQualityResultAtCurrentTime(
    const WaterQualitySimulationResultTimeline& timeline) const
{
    const HydraulicSimulationResult* hydraulic = currentSimulationResult();
    return hydraulic ? waterQualityResultAtTime(timeline, hydraulic->timeS) : nullptr;
}

const WaterQualitySimulationResult* HydraulicData::currentWaterQualitySimulationResult() const
{
    if (!hasWaterQualitySimulationResults())
        return nullptr;
    return waterQualityResultAtCurrentTime(*currentWaterQualityTimeline_);
}

// Searches all stored timelines, not just the current one, and uses the first showable one of the
// requested type.
const WaterQualitySimulationResult* HydraulicData::currentWaterQualitySimulationResult(
    WaterQualityAnalysisType analysis) const
{
    for (const WaterQualitySimulationResultTimeline& timeline : waterQualityTimelines_) {
        if (timeline.analysisType == analysis && waterQualityTimelineShown(timeline))
            return waterQualityResultAtCurrentTime(timeline);
    }
    return nullptr;
}

// Replaces the hydraulic results and ends any staleness left by earlier edits.
void HydraulicData::setSimulationResultTimeline(const HydraulicSimulationResultTimeline& timeline)
{
    hydraulicResults_ = timeline;
    resultRanges_.clear();
    resultRanges_.reserve(static_cast<std::size_t>(timeline.results.size()));
    // One entry per result in the same order, so resultRanges_ and results share their index.
    // symbologyRanges relies on this.
    for (const HydraulicSimulationResult& result : timeline.results)
        resultRanges_.emplace_back(result);
    errorEntitiesOutdated_ = true;
    resultsStale_ = false;
    staleEntities_.clear();
    const bool shown = hydraulicResultsShown();
    currentResultIndex_ = shown ? 0 : -1;
    emit signalSimulationResultTimelineChanged(shown);
    // Sent even if the index was 0 before, since the same index now refers to different data.
    emit signalCurrentSimulationResultChanged(currentResultIndex_);
}

void HydraulicData::clearSimulationResultTimeline()
{
    announceDroppedResults(dropSimulationResults());
}

// Allocates nothing, so that a replacement of the network can commit with
// it: a shared list's clear() would allocate an empty copy.
HydraulicData::DroppedResults HydraulicData::dropSimulationResults() noexcept
{
    // Noted before the resets, because afterwards nothing would show which signals are due.
    const DroppedResults dropped {hydraulicResults_.has_value(), currentWaterQualityTimeline_.has_value(),
                                  currentResultIndex_ != -1};
    hydraulicResults_.reset();
    resultRanges_.clear();
    errorEntitiesOutdated_ = true;
    waterQualityTimelines_ = QList<WaterQualitySimulationResultTimeline>();
    currentWaterQualityTimeline_.reset();
    resultsStale_ = false;
    staleEntities_.clear();
    currentResultIndex_ = -1;
    return dropped;
}

// Kept apart from the drop so that a caller can finish its own change before listeners run.
// Signals go out only for what was really there.
void HydraulicData::announceDroppedResults(const DroppedResults& dropped)
{
    if (dropped.hydraulic)
        emit signalSimulationResultTimelineChanged(false);
    if (dropped.waterQuality)
        emit signalWaterQualitySimulationResultTimelineChanged(false);
    if (dropped.index)
        emit signalCurrentSimulationResultChanged(-1);
}

// The first timeline becomes the current one; the others are reachable by analysis type. An empty
// list leaves no current timeline.
void HydraulicData::setWaterQualitySimulationResultTimelines(
    const QList<WaterQualitySimulationResultTimeline>& timelines)
{
    waterQualityTimelines_ = timelines;
    if (timelines.isEmpty())
        currentWaterQualityTimeline_.reset();
    else
        currentWaterQualityTimeline_ = timelines.first();
    emit signalWaterQualitySimulationResultTimelineChanged(hasWaterQualitySimulationResults());
}

void HydraulicData::setWaterQualitySimulationResultTimeline(
    const WaterQualitySimulationResultTimeline& timeline)
{
    setWaterQualitySimulationResultTimelines({timeline});
}

void HydraulicData::clearWaterQualitySimulationResultTimeline()
{
    if (waterQualityTimelines_.isEmpty() && !currentWaterQualityTimeline_)
        return;
    waterQualityTimelines_.clear();
    currentWaterQualityTimeline_.reset();
    emit signalWaterQualitySimulationResultTimelineChanged(false);
}

void HydraulicData::markSimulationResultTimelineStale(const QUuid& uuid)
{
    markSimulationResultTimelineStale(QList<QUuid>{uuid});
}

// Announced once however many entities became stale.
void HydraulicData::markSimulationResultTimelineStale(const QList<QUuid>& uuids)
{
    if (!hydraulicResults_)
        return;
    // The index is withdrawn before the first signal; the old value only decides whether the last
    // one is needed.
    const int oldIndex = currentResultIndex_;
    currentResultIndex_ = -1;
    const bool firstStaleness = !resultsStale_;
    resultsStale_ = true;
    bool newEntity = false;
    for (const QUuid& uuid : uuids) {
        // A null uuid marks the results stale without naming an entity. For fresh results and the
        // list a, a, null, only a is added and each signal goes out at most once. A second call
        // with a emits nothing.
        if (!uuid.isNull() && !staleEntities_.contains(uuid)) {
            staleEntities_.insert(uuid);
            newEntity = true;
        }
    }
    if (newEntity || firstStaleness)
        emit signalSimulationResultTimelineChanged(false);
    if (firstStaleness && currentWaterQualityTimeline_)
        emit signalWaterQualitySimulationResultTimelineChanged(false);
    if (oldIndex != -1)
        emit signalCurrentSimulationResultChanged(-1);
}

// Adds one entity to the stale set but leaves resultsStale_ and the current index alone.
void HydraulicData::markSimulationDiagnosticEntityStale(const QUuid& uuid)
{
    if (!hydraulicResults_ || uuid.isNull() || staleEntities_.contains(uuid))
        return;
    staleEntities_.insert(uuid);
    emit signalSimulationResultTimelineChanged(false);
}

bool HydraulicData::simulationDiagnosticsStale() const
{
    return hydraulicResults_ && resultsStale_;
}

bool HydraulicData::simulationDiagnosticEntityStale(const QUuid& uuid) const
{
    return !uuid.isNull() && staleEntities_.contains(uuid);
}

QUuid HydraulicData::simulationErrorEntityUuid() const
{
    if (!hydraulicResults_ || hydraulicResults_->status.ok)
        return QUuid();
    return hydraulicResults_->status.entityUuid;
}

// Node and Link are general types that need a lookup in the network, which gives None if the
// entity is gone. The specific types are translated without a lookup.
InfrastructureEntity HydraulicData::errorEntityKind(EntityType type, const QUuid& uuid) const
{
    switch (type) {
    case EntityType::Node:
        return nodeEntityType(uuid).value_or(InfrastructureEntity::None);
    case EntityType::Link:
        return linkEntityType(uuid).value_or(InfrastructureEntity::None);
    case EntityType::Junction:
        return InfrastructureEntity::Junction;
    case EntityType::Reservoir:
        return InfrastructureEntity::Reservoir;
    case EntityType::Tank:
        return InfrastructureEntity::Tank;
    case EntityType::Pipe:
        return InfrastructureEntity::Pipe;
    case EntityType::Pump:
        return InfrastructureEntity::Pump;
    case EntityType::Valve:
        return InfrastructureEntity::Valve;
    default:
        return InfrastructureEntity::None;
    }
}

InfrastructureEntity HydraulicData::simulationErrorEntityType() const
{
    const QUuid uuid = simulationErrorEntityUuid();
    // A uuid that is not null also proves that hydraulicResults_ has a value, which the
    // dereference below needs.
    if (uuid.isNull())
        return InfrastructureEntity::None;
    return errorEntityKind(hydraulicResults_->status.entityType, uuid);
}

// Resolved on the first request and then kept. Setting or dropping results marks the stored answer
// as outdated.
QHash<QUuid, InfrastructureEntity> HydraulicData::simulationErrorEntities() const
{
    if (errorEntitiesOutdated_) {
        errorEntities_ = resolveSimulationErrorEntities();
        errorEntitiesOutdated_ = false;
    }
    return errorEntities_;
}

QHash<QUuid, InfrastructureEntity> HydraulicData::resolveSimulationErrorEntities() const
{
    QHash<QUuid, InfrastructureEntity> entities;
    if (!hydraulicResults_)
        return entities;
    // Sized once: a failed run may name a large part of the network.
    entities.reserve(hydraulicResults_->diagnostics.size());
    for (const HydraulicSimulationDiagnostic& diagnostic : hydraulicResults_->diagnostics) {
        const bool error = diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Error
                        || diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Fatal;
        if (!error || diagnostic.entityUuid.isNull())
            continue;
        const InfrastructureEntity kind =
            errorEntityKind(diagnostic.entityType, diagnostic.entityUuid);
        // Keyed by uuid, so an entity named by several errors appears once, with the kind from the
        // last of them.
        if (kind != InfrastructureEntity::None)
            entities.insert(diagnostic.entityUuid, kind);
    }
    return entities;
}
