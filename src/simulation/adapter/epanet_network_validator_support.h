#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/prefetching_walk.h"
#include "model/throwing_hash.h"
#include "model/uuid_index_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

// Builders of validation failures, so that failures of one kind always carry
// the same stage, operation, message and detail lines.
namespace EpanetNetworkValidatorSupport {

HydraulicSimulationStatus validationStatus(HydraulicSimulationStatusEnums::Operation operation,
                                           HydraulicSimulationStatusEnums::EntityType entityType,
                                           const QString& entityId, const QUuid& entityUuid,
                                           const QString& message, const QStringList& details);

HydraulicSimulationStatusEnums::Operation numericValidationOperation(
    HydraulicSimulationStatusEnums::EntityType entityType);

// fieldPath names the value in snake case, ending in its unit where it has one.
HydraulicSimulationStatus invalidNumeric(HydraulicSimulationStatusEnums::EntityType entityType,
                                         const QString& entityId, const QUuid& entityUuid,
                                         const QString& fieldPath, const QString& reason);

// The rules of the numeric checks below, for callers that only need the
// answer: NaN fails each comparison as well as both infinities.
inline bool isFinite(double value)
{
    return std::abs(value) <= std::numeric_limits<double>::max();
}
inline bool isFiniteNonNegative(double value) { return isFinite(value) && value >= 0.0; }
inline bool isFinitePositive(double value) { return isFinite(value) && value > 0.0; }
inline bool isLongitudeDeg(double value)
{
    return isFinite(value) && value >= -180.0 && value <= 180.0;
}
inline bool isLatitudeDeg(double value) { return isFinite(value) && value >= -90.0 && value <= 90.0; }

HydraulicSimulationStatus validateFinite(double value,
                                         HydraulicSimulationStatusEnums::EntityType entityType,
                                         const QString& entityId, const QUuid& entityUuid,
                                         const QString& fieldPath);
HydraulicSimulationStatus validateLongitudeDeg(double value,
                                               HydraulicSimulationStatusEnums::EntityType entityType,
                                               const QString& entityId, const QUuid& entityUuid,
                                               const QString& fieldPath);
HydraulicSimulationStatus validateLatitudeDeg(double value,
                                              HydraulicSimulationStatusEnums::EntityType entityType,
                                              const QString& entityId, const QUuid& entityUuid,
                                              const QString& fieldPath);
HydraulicSimulationStatus validateFiniteNonNegative(
    double value, HydraulicSimulationStatusEnums::EntityType entityType, const QString& entityId,
    const QUuid& entityUuid, const QString& fieldPath);
HydraulicSimulationStatus validateFinitePositive(
    double value, HydraulicSimulationStatusEnums::EntityType entityType, const QString& entityId,
    const QUuid& entityUuid, const QString& fieldPath);

// label names what is referenced ("source-trace node"); an optional reference
// may be null.
HydraulicSimulationStatus validatePatternReference(
    const ThrowingSet<QUuid>& known, const QUuid& reference,
    HydraulicSimulationStatusEnums::EntityType entityType, const QString& entityId,
    const QUuid& entityUuid, const QString& label, bool optional);
HydraulicSimulationStatus validateCurveReference(
    const ThrowingSet<QUuid>& known, const QUuid& reference,
    HydraulicSimulationStatusEnums::EntityType entityType, const QString& entityId,
    const QUuid& entityUuid, const QString& label, bool optional);
// What a non-null reference found.
enum class ReferenceTarget { Missing, Disabled, Enabled };

// As above, and a reference to a disabled entity is a failure too.
HydraulicSimulationStatus validateReference(ReferenceTarget target, const QUuid& reference,
                                            HydraulicSimulationStatusEnums::EntityType entityType,
                                            const QString& entityId, const QUuid& entityUuid,
                                            const QString& label, bool optional);
// The target is missing outside `all` and disabled outside `enabled`.
HydraulicSimulationStatus validateReference(const ThrowingSet<QUuid>& all, const ThrowingSet<QUuid>& enabled,
                                            const QUuid& reference,
                                            HydraulicSimulationStatusEnums::EntityType entityType,
                                            const QString& entityId, const QUuid& entityUuid,
                                            const QString& label, bool optional);

// The entities one kind of reference may name (nodes, links) by UUID: one
// look-up tells whether an entity has the UUID and whether one that has it
// is enabled.
class ReferenceTargets {
public:
    explicit ReferenceTargets(qsizetype count) { enabled_.reserve(std::size_t(count)); }

    template <typename Entity>
    void add(const RecordList<Entity>& entities)
    {
        walkPrefetchingAhead(
            entities, [this](const Entity& entity) { prefetch(entity.uuid); },
            [this](const Entity& entity) {
                if (entity.metadata.enabled)
                    enabled_.insert(entity.uuid, 1);
                else
                    enabled_.insertIfAbsent(entity.uuid, 0);
                return true;
            });
    }

    ReferenceTarget target(const QUuid& uuid) const;
    // Starts loading what target(uuid) will read.
    void prefetch(const QUuid& uuid) const { enabled_.prefetch(uuid); }

private:
    UuidIndexTable enabled_;
};

// Junctions, reservoirs and tanks, enabled or not.
ReferenceTargets nodeTargets(const NetworkHydraulic& network);
// Pipes, pumps and valves, enabled or not.
ReferenceTargets linkTargets(const NetworkHydraulic& network);

// Junctions, reservoirs and tanks, enabled or not.
ThrowingSet<QUuid> nodeUuids(const NetworkHydraulic& network);
// Pipes, pumps and valves, enabled or not.
ThrowingSet<QUuid> linkUuids(const NetworkHydraulic& network);

template <typename List>
ThrowingSet<QUuid> entityUuids(const List& entities)
{
    ThrowingSet<QUuid> uuids;
    uuids.reserve(entities.size());
    for (const auto& entity : entities)
        uuids.insert(entity.uuid);
    return uuids;
}

// When all are enabled, as they mostly are, the list itself is shared; const,
// so that a range-for over the result does not detach (copy) it.
template <typename Entity>
const RecordList<Entity> enabledEntities(const RecordList<Entity>& entities)
{
    const auto isEnabled = [](const Entity& entity) { return entity.metadata.enabled; };
    if (std::all_of(entities.cbegin(), entities.cend(), isEnabled))
        return entities;
    RecordList<Entity> enabled;
    enabled.reserve(entities.size());
    for (const Entity& entity : entities) {
        if (entity.metadata.enabled)
            enabled.append(entity);
    }
    return enabled;
}

// Collects a failure; a successful status is dropped.
void appendValidationFailure(QList<HydraulicSimulationStatus>& failures,
                             const HydraulicSimulationStatus& status);
void appendValidationFailures(QList<HydraulicSimulationStatus>& failures,
                              const QList<HydraulicSimulationStatus>& more);

} // namespace EpanetNetworkValidatorSupport
