/*
 * Carries edits of a demand point's attributes, demand entries, meter and pipe allocation to
 * editor_ and tells the rest of the program about the ones that succeed. Each setter hands its
 * arguments on unchanged, takes the editor's bool as the verdict and passes it to
 * announceDemandPointChange, which marks the network, emits the signal and returns that same
 * verdict. A refused edit therefore ends with false, no mark and no signal. The setters leave out
 * the change category and so get the default from the method's declaration; moves and attachments
 * pass Geometry instead.
 */
#include "hydraulic_data.h"

// Common last step for demand point edits, to be called after the editor has run, since it only
// reports a result and cannot undo one. Its return value equals success, so callers can return it
// directly.
bool HydraulicData::announceDemandPointChange(const QUuid& uuid, bool success,
                                              NetworkChange change)
{
    if (!success)
        return false;
    // Marked before the signal: a directly connected slot runs inside the emit and should find the
    // network already flagged as changed.
    markNetworkChanged(change, uuid);
    // Only the uuid travels with the signal, not the field that changed, so a listener has to read
    // the point again.
    emit signalDemandPointChanged(uuid);
    return true;
}

// Differs from the other setters by leaving early on failure, because the ids in the render
// snapshot must be refreshed between a successful edit and its announcement. Slots that draw from
// the snapshot then find the new id.
bool HydraulicData::setDemandPointId(const QUuid& uuid, const QString& value)
{
    if (!editor_.setDemandPointId(uuid, value))
        return false;
    refreshNetworkRenderSnapshotIds();
    return announceDemandPointChange(uuid, true);
}

bool HydraulicData::setDemandPointModelRole(const QUuid& uuid, EntityModelRole value)
{
    const bool success = editor_.setDemandPointModelRole(uuid, value);
    return announceDemandPointChange(uuid, success);
}

// An empty optional is passed on like any date; it is not treated as a failure here.
bool HydraulicData::setDemandPointDateAdded(const QUuid& uuid, const std::optional<QDate>& value)
{
    const bool success = editor_.setDemandPointDateAdded(uuid, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDateInstalled(const QUuid& uuid,
                                                const std::optional<QDate>& value)
{
    const bool success = editor_.setDemandPointDateInstalled(uuid, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointEnabled(const QUuid& uuid, bool value)
{
    const bool success = editor_.setDemandPointEnabled(uuid, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDescription(const QUuid& uuid, const QString& value)
{
    const bool success = editor_.setDemandPointDescription(uuid, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointComment(const QUuid& uuid, const QString& value)
{
    const bool success = editor_.setDemandPointComment(uuid, value);
    return announceDemandPointChange(uuid, success);
}

// The list is handed over whole in one call, so one edit of several tags gives one signal.
bool HydraulicData::setDemandPointTags(const QUuid& uuid, const QStringList& value)
{
    const bool success = editor_.setDemandPointTags(uuid, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::addDemandPointDemand(const QUuid& uuid, const HydraulicDemand& demand)
{
    const bool success = editor_.addDemandPointDemand(uuid, demand);
    return announceDemandPointChange(uuid, success);
}

// No range check on index happens here; the editor's bool decides whether anything is announced.
// The same goes for the setters below that take an index.
bool HydraulicData::removeDemandPointDemand(const QUuid& uuid, int index)
{
    const bool success = editor_.removeDemandPointDemand(uuid, index);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDemandCategoryName(const QUuid& uuid,
                                                     int index, const QString& value)
{
    const bool success = editor_.setDemandPointDemandCategoryName(uuid, index, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDemandBaseDemandM3PerH(const QUuid& uuid, int index, double value)
{
    const bool success = editor_.setDemandPointDemandBaseDemandM3PerH(uuid, index, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDemandPatternMode(const QUuid& uuid,
                                                    int index, HydraulicTimePatternMode value)
{
    const bool success = editor_.setDemandPointDemandPatternMode(uuid, index, value);
    return announceDemandPointChange(uuid, success);
}

// Two uuids of the same type: the first names the demand point and is the one announced, the
// second is the pattern. Swapping them would still compile.
bool HydraulicData::setDemandPointDemandPatternUuid(const QUuid& uuid,
                                                    int index, const QUuid& value)
{
    const bool success = editor_.setDemandPointDemandPatternUuid(uuid, index, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDemandSourceMethod(const QUuid& uuid,
                                                     int index, HydraulicDemandSourceMethod value)
{
    const bool success = editor_.setDemandPointDemandSourceMethod(uuid, index, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::setDemandPointDemandNote(const QUuid& uuid, int index, const QString& value)
{
    const bool success = editor_.setDemandPointDemandNote(uuid, index, value);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::addDemandPointMeter(const QUuid& uuid)
{
    // The editor call is an argument, so it has finished before announceDemandPointChange starts;
    // the order is the same as in the setters with a local success.
    return announceDemandPointChange(uuid, editor_.addDemandPointMeter(uuid));
}

bool HydraulicData::setDemandPointMeter(const QUuid& uuid, const WaterMeter& meter)
{
    const bool success = editor_.setDemandPointMeter(uuid, meter);
    return announceDemandPointChange(uuid, success);
}

bool HydraulicData::removeDemandPointMeter(const QUuid& uuid)
{
    return announceDemandPointChange(uuid, editor_.removeDemandPointMeter(uuid));
}

bool HydraulicData::setDemandPointPipeAllocationMode(const QUuid& uuid,
                                                     HydraulicDemandPointPipeAllocationMode mode)
{
    const bool success = editor_.setDemandPointPipeAllocationMode(uuid, mode);
    return announceDemandPointChange(uuid, success);
}

// Announced with the default category, unlike attachDemandPointToJunction, which reports Geometry.
// The signal names the demand point, not the junction.
bool HydraulicData::setDemandPointPipeAssignedJunction(const QUuid& uuid, const QUuid& junction)
{
    const bool success = editor_.setDemandPointPipeAssignedJunction(uuid, junction);
    return announceDemandPointChange(uuid, success);
}
