/*
 * Turns the outcome of numeric and reference checks into statuses with one uniform layout. The
 * numeric validators apply a predicate from the header and go through checkNumeric, which calls
 * invalidNumeric on failure. The reference validators first reduce the look-up to a
 * ReferenceTarget, and validateReference picks the message from it. Failures on both routes are
 * built by validationStatus and carry Stage::BuildNetwork. ReferenceTargets supplies the look-up
 * for nodes and links, and the append functions collect the results.
 */
#include "simulation/adapter/epanet_network_validator_support.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <cmath>
#include <limits>

using namespace HydraulicSimulationStatusEnums;

namespace EpanetNetworkValidatorSupport {

namespace {


// Takes the finished test result, so a passing value skips the string formatting in
// invalidNumeric.
HydraulicSimulationStatus checkNumeric(bool passes, EntityType entityType, const QString& entityId,
                                       const QUuid& entityUuid, const QString& fieldPath,
                                       const QString& reason)
{
    if (passes)
        return makeEpanetSuccess();
    return invalidNumeric(entityType, entityId, entityUuid, fieldPath, reason);
}

HydraulicSimulationStatus referenceFailure(EntityType entityType, const QString& entityId,
                                           const QUuid& entityUuid, const QString& message,
                                           const QUuid& reference)
{
    return validationStatus(
        Operation::ResolveEntity, entityType, entityId, entityUuid, message,
        {QStringLiteral("Referenced UUID: %1").arg(reference.toString(QUuid::WithoutBraces))});
}

HydraulicSimulationStatus missingReference(EntityType entityType, const QString& entityId,
                                           const QUuid& entityUuid, const QString& label)
{
    // Both arguments are substituted in one pass, so a "%2" inside an entity id stays as it is.
    // With chained arg calls it would be replaced by the label. The details stay empty because a
    // null reference has no UUID worth printing.
    return validationStatus(Operation::ResolveEntity, entityType, entityId, entityUuid,
                            QStringLiteral("%1 has no %2 UUID").arg(entityId, label), {});
}

HydraulicSimulationStatus validateKnownReference(const ThrowingSet<QUuid>& known, const QUuid& reference,
                                                 EntityType entityType, const QString& entityId,
                                                 const QUuid& entityUuid, const QString& label,
                                                 bool optional)
{
    // A plain set holds no enabled flag, so the result is Enabled or Missing and never Disabled.
    // Null is looked up as well, but validateReference decides that case before it reads the
    // target.
    const ReferenceTarget target =
        known.contains(reference) ? ReferenceTarget::Enabled : ReferenceTarget::Missing;
    return validateReference(target, reference, entityType, entityId, entityUuid, label, optional);
}

} // namespace

HydraulicSimulationStatus validationStatus(Operation operation, EntityType entityType,
                                           const QString& entityId, const QUuid& entityUuid,
                                           const QString& message, const QStringList& details)
{
    HydraulicSimulationStatus status =
        makeEpanetStatus(Stage::BuildNetwork, operation, entityType, entityId, entityUuid, message);
    status.details = details;
    return status;
}

Operation numericValidationOperation(EntityType entityType)
{
    switch (entityType) {
    case EntityType::Pattern:
        return Operation::AddPattern;
    case EntityType::Curve:
        return Operation::AddCurve;
    case EntityType::Control:
        return Operation::AddControl;
    case EntityType::Rule:
        return Operation::AddRule;
    case EntityType::HydraulicSolver:
        return Operation::ConfigureHydraulics;
    case EntityType::QualitySolver:
        return Operation::ConfigureQuality;
    case EntityType::Report:
        return Operation::ConfigureReport;
    // Nodes and links end up here. So does an EntityType added later without a case of its own,
    // with no compile error.
    default:
        return Operation::SetEntityMetadata;
    }
}

// For id P1, path length_m and reason "must be finite" the message is "P1 contains an invalid
// numeric value" and the single detail line "length_m: must be finite". The operation follows from
// the entity type, so callers do not choose it.
HydraulicSimulationStatus invalidNumeric(EntityType entityType, const QString& entityId,
                                         const QUuid& entityUuid, const QString& fieldPath,
                                         const QString& reason)
{
    return validationStatus(numericValidationOperation(entityType), entityType, entityId,
                            entityUuid,
                            QStringLiteral("%1 contains an invalid numeric value").arg(entityId),
                            {QStringLiteral("%1: %2").arg(fieldPath, reason)});
}

// Zero and negative values pass; NaN and both infinities fail.
HydraulicSimulationStatus validateFinite(double value, EntityType entityType,
                                         const QString& entityId, const QUuid& entityUuid,
                                         const QString& fieldPath)
{
    return checkNumeric(isFinite(value), entityType, entityId, entityUuid, fieldPath,
                        QStringLiteral("must be finite"));
}

HydraulicSimulationStatus validateLongitudeDeg(double value, EntityType entityType,
                                               const QString& entityId, const QUuid& entityUuid,
                                               const QString& fieldPath)
{
    // Both bounds are inclusive: 180.0 and -180.0 pass, 180.5 fails. Values are not wrapped, so
    // 190.0 is a failure rather than -170.0.
    return checkNumeric(isLongitudeDeg(value), entityType, entityId,
                        entityUuid, fieldPath,
                        QStringLiteral("must be finite and between -180 and 180 degrees"));
}

HydraulicSimulationStatus validateLatitudeDeg(double value, EntityType entityType,
                                              const QString& entityId, const QUuid& entityUuid,
                                              const QString& fieldPath)
{
    return checkNumeric(isLatitudeDeg(value), entityType, entityId,
                        entityUuid, fieldPath,
                        QStringLiteral("must be finite and between -90 and 90 degrees"));
}

HydraulicSimulationStatus validateFiniteNonNegative(double value, EntityType entityType,
                                                    const QString& entityId,
                                                    const QUuid& entityUuid,
                                                    const QString& fieldPath)
{
    // Zero passes, and so does -0.0, which compares equal to 0.0.
    return checkNumeric(isFiniteNonNegative(value), entityType, entityId, entityUuid,
                        fieldPath, QStringLiteral("must be finite and non-negative"));
}

HydraulicSimulationStatus validateFinitePositive(double value, EntityType entityType,
                                                 const QString& entityId, const QUuid& entityUuid,
                                                 const QString& fieldPath)
{
    // Zero fails, but there is no lower threshold above it: 1e-300 passes.
    return checkNumeric(isFinitePositive(value), entityType, entityId, entityUuid,
                        fieldPath, QStringLiteral("must be finite and positive"));
}

HydraulicSimulationStatus validatePatternReference(const ThrowingSet<QUuid>& known,
                                                   const QUuid& reference, EntityType entityType,
                                                   const QString& entityId,
                                                   const QUuid& entityUuid, const QString& label,
                                                   bool optional)
{
    return validateKnownReference(known, reference, entityType, entityId, entityUuid, label,
                                  optional);
}

HydraulicSimulationStatus validateCurveReference(const ThrowingSet<QUuid>& known, const QUuid& reference,
                                                 EntityType entityType, const QString& entityId,
                                                 const QUuid& entityUuid, const QString& label,
                                                 bool optional)
{
    return validateKnownReference(known, reference, entityType, entityId, entityUuid, label,
                                  optional);
}

HydraulicSimulationStatus validateReference(ReferenceTarget target, const QUuid& reference,
                                            EntityType entityType, const QString& entityId,
                                            const QUuid& entityUuid, const QString& label,
                                            bool optional)
{
    // Null is settled before the target is read, so callers may pass any target along with it. The
    // optional flag matters here alone: an optional reference that is set but missing or disabled
    // still fails.
    if (reference.isNull())
        return optional ? makeEpanetSuccess()
                        : missingReference(entityType, entityId, entityUuid, label);
    switch (target) {
    case ReferenceTarget::Missing:
        return referenceFailure(entityType, entityId, entityUuid,
                                QStringLiteral("%1 references a missing %2").arg(entityId, label),
                                reference);
    case ReferenceTarget::Disabled:
        return referenceFailure(entityType, entityId, entityUuid,
                                QStringLiteral("%1 references a disabled %2").arg(entityId, label),
                                reference);
    case ReferenceTarget::Enabled:
        break;
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus validateReference(const ThrowingSet<QUuid>& all, const ThrowingSet<QUuid>& enabled,
                                            const QUuid& reference, EntityType entityType,
                                            const QString& entityId, const QUuid& entityUuid,
                                            const QString& label, bool optional)
{
    // Membership in all is tested first, so a UUID found just in enabled counts as missing. One in
    // all but not in enabled is disabled.
    const ReferenceTarget target = !all.contains(reference) ? ReferenceTarget::Missing
                                 : enabled.contains(reference) ? ReferenceTarget::Enabled
                                                               : ReferenceTarget::Disabled;
    return validateReference(target, reference, entityType, entityId, entityUuid, label, optional);
}

ReferenceTarget ReferenceTargets::target(const QUuid& uuid) const
{
    // ReferenceTargets::add stores 1 for an enabled entity and 0 for a disabled one; npos stands
    // for a UUID not in the table. The default branch thus covers the stored 1.
    switch (enabled_.value(uuid)) {
    case UuidIndexTable::npos:
        return ReferenceTarget::Missing;
    case 0:
        return ReferenceTarget::Disabled;
    default:
        return ReferenceTarget::Enabled;
    }
}

ReferenceTargets nodeTargets(const NetworkHydraulic& network)
{
    // The table is reserved for the sum of the lists, 5 for 3 junctions, 1 reservoir and 1 tank,
    // before entities are added. The order of the add calls does not change the answer, since add
    // does not let a disabled entity replace one already stored.
    ReferenceTargets targets(network.junctions.size() + network.reservoirs.size()
                             + network.tanks.size());
    targets.add(network.junctions);
    targets.add(network.reservoirs);
    targets.add(network.tanks);
    return targets;
}

ReferenceTargets linkTargets(const NetworkHydraulic& network)
{
    // Links have a table of their own, so a node's UUID used where a link is expected comes out as
    // missing.
    ReferenceTargets targets(network.pipes.size() + network.pumps.size() + network.valves.size());
    targets.add(network.pipes);
    targets.add(network.pumps);
    targets.add(network.valves);
    return targets;
}

// Ignores the enabled flag, so the result fits the all argument of the set-based
// validateReference. A UUID occurring twice is kept once, so the size can be below the sum of the
// lists.
ThrowingSet<QUuid> nodeUuids(const NetworkHydraulic& network)
{
    return entityUuids(network.junctions).unite(entityUuids(network.reservoirs)).unite(entityUuids(network.tanks));
}

ThrowingSet<QUuid> linkUuids(const NetworkHydraulic& network)
{
    return entityUuids(network.pipes).unite(entityUuids(network.pumps)).unite(entityUuids(network.valves));
}

void appendValidationFailure(QList<HydraulicSimulationStatus>& failures,
                             const HydraulicSimulationStatus& status)
{
    // Lets callers pass on a validator's result without testing it first; failures keep the order
    // of the calls.
    if (!status.ok)
        failures.append(status);
}

void appendValidationFailures(QList<HydraulicSimulationStatus>& failures,
                              const QList<HydraulicSimulationStatus>& more)
{
    // Unlike appendValidationFailure, this does not look at ok, so a successful status in more
    // would be kept.
    failures.append(more);
}

} // namespace EpanetNetworkValidatorSupport
