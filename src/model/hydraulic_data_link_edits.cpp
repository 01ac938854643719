/*
 * Carries edits of pipes, pumps and valves, other than moves, to editor_ and announces those that
 * succeed. Each setter passes its values on unchanged and gives the editor's verdict to
 * emitLinkChangedIfSuccessful with the Attribute category. That method marks the network, finds
 * out which kind of link the uuid belongs to and emits one signal for all three kinds. Neither
 * units, ranges nor the kind of link are checked in the setters, so a new one should follow the
 * same pattern and leave refusal to the editor.
 */
#include "hydraulic_data.h"

// Common last step for link edits, also used with Geometry by the moves of pipe vertices and of
// pump and valve centres. Call it only after the editor has run. True means that the edit
// succeeded and the signal was emitted.
bool HydraulicData::emitLinkChangedIfSuccessful(const QUuid& uuid, bool success,
                                                NetworkChange change)
{
    if (!success)
        return false;
    markNetworkChanged(change, uuid);
    // The signal carries the kind along with the uuid, and callers pass only the uuid, so it is
    // looked up here. A uuid without a link kind gives false and no signal.
    const std::optional<InfrastructureEntity> kind = linkEntityType(uuid);
    if (!kind)
        return false;
    emit signalLinkChanged(*kind, uuid);
    return true;
}

// Ids are also kept in the render snapshot, so they are refreshed after a successful edit and
// before the signal; a slot that reads the snapshot then sees the new id. A refused id returns
// early and leaves the snapshot untouched.
bool HydraulicData::setLinkId(const QUuid& uuid, const QString& value)
{
    if (!editor_.setLinkId(uuid, value))
        return false;
    refreshNetworkRenderSnapshotIds();
    return emitLinkChangedIfSuccessful(uuid, true, NetworkChange::Attribute);
}

bool HydraulicData::setLinkModelRole(const QUuid& uuid, EntityModelRole value)
{
    const bool success = editor_.setLinkModelRole(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The empty optional is a valid argument and goes to the editor as it is.
bool HydraulicData::setLinkDateAdded(const QUuid& uuid, const std::optional<QDate>& value)
{
    const bool success = editor_.setLinkDateAdded(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setLinkDateInstalled(const QUuid& uuid, const std::optional<QDate>& value)
{
    const bool success = editor_.setLinkDateInstalled(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setLinkEnabled(const QUuid& uuid, bool value)
{
    const bool success = editor_.setLinkEnabled(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeInitialStatus(const QUuid& uuid, HydraulicLinkPipeInitialStatus value)
{
    const bool success = editor_.setPipeInitialStatus(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// No conversion takes place: the caller must supply millimetres, as the name says. The other
// setters with a unit in their name work the same way.
bool HydraulicData::setPipeDiameterMm(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeDiameterMm(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Reported as Attribute although it concerns a length: the vertices stay as they are, so neither
// the bounding box nor the geometry category is involved.
bool HydraulicData::setPipeMeasuredLengthM(const QUuid& uuid, const std::optional<double>& value)
{
    const bool success = editor_.setPipeMeasuredLengthM(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The pipe's uuid comes first and is the one announced; value refers to the material.
bool HydraulicData::setPipeMaterialUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setPipeMaterialUuid(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Mode and roughness values are separate edits. A caller that changes the mode and then one value
// causes two marks and two signals, and a listener to the first one still sees the old value.
bool HydraulicData::setPipeRoughnessMode(const QUuid& uuid, HydraulicPipeRoughnessMode value)
{
    const bool success = editor_.setPipeRoughnessMode(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeRoughnessHw(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeRoughnessHw(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeRoughnessDwMm(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeRoughnessDwMm(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeRoughnessCm(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeRoughnessCm(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeMinorLoss(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeMinorLoss(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The flag and its coefficient are set by separate calls; this one passes on only the flag.
bool HydraulicData::setPipeOverrideBulkReaction(const QUuid& uuid, bool value)
{
    const bool success = editor_.setPipeOverrideBulkReaction(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeOverrideWallReaction(const QUuid& uuid, bool value)
{
    const bool success = editor_.setPipeOverrideWallReaction(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeBulkReactionCoefficient(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeBulkReactionCoefficient(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPipeWallReactionCoefficient(const QUuid& uuid, double value)
{
    const bool success = editor_.setPipeWallReactionCoefficient(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPumpDefinitionType(const QUuid& uuid, HydraulicLinkPumpDefinitionType value)
{
    const bool success = editor_.setPumpDefinitionType(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPumpConstantPowerKw(const QUuid& uuid, double value)
{
    const bool success = editor_.setPumpConstantPowerKw(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPumpInitialSpeed(const QUuid& uuid, double value)
{
    const bool success = editor_.setPumpInitialSpeed(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPumpInitialStatus(const QUuid& uuid, HydraulicLinkPumpInitialStatus value)
{
    const bool success = editor_.setPumpInitialStatus(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPumpSpeedPatternUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setPumpSpeedPatternUuid(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Takes the control as a whole, whereas the removal below needs just its uuid.
bool HydraulicData::setPumpSimpleControl(const QUuid& uuid, const HydraulicControlSimple& control)
{
    const bool success = editor_.setPumpSimpleControl(uuid, control);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Both parameters are uuids, so the compiler will not catch a swap: pump first, control second.
// The signal names the pump.
bool HydraulicData::removePumpSimpleControl(const QUuid& uuid, const QUuid& control)
{
    const bool success = editor_.removePumpSimpleControl(uuid, control);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Type and curve go to the editor in one call, so a single signal covers both and no listener is
// told about a new type while the matching curve is still to come.
bool HydraulicData::setPumpEfficiencyInput(const QUuid& uuid,
                                           HydraulicLinkPumpEfficiencyInputType type,
                                           const QUuid& curve)
{
    const bool success = editor_.setPumpEfficiencyInput(uuid, type, curve);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setPumpEnergyPricePerKwh(const QUuid& uuid, double value)
{
    const bool success = editor_.setPumpEnergyPricePerKwh(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Same pairing as for the efficiency input, here with a pattern. The price per kWh has its own
// setter and its own signal.
bool HydraulicData::setPumpEnergyPriceInput(const QUuid& uuid,
                                            HydraulicLinkPumpEnergyPriceInputType type,
                                            const QUuid& pattern)
{
    const bool success = editor_.setPumpEnergyPriceInput(uuid, type, pattern);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Only the type is passed on. The settings below have a setter each, so switching the type and
// entering a new setting are two edits with two signals.
bool HydraulicData::setValveType(const QUuid& uuid, HydraulicLinkValveType value)
{
    const bool success = editor_.setValveType(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveSettingPressureHeadM(const QUuid& uuid, double value)
{
    const bool success = editor_.setValveSettingPressureHeadM(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveSettingFlowM3PerH(const QUuid& uuid, double value)
{
    const bool success = editor_.setValveSettingFlowM3PerH(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveSettingLossCoefficient(const QUuid& uuid, double value)
{
    const bool success = editor_.setValveSettingLossCoefficient(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The value goes through without clamping, in percent as named and not as a fraction: half is 50,
// not 0.5.
bool HydraulicData::setValveSettingPositionPercent(const QUuid& uuid, double value)
{
    const bool success = editor_.setValveSettingPositionPercent(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveHeadLossCurveUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setValveHeadLossCurveUuid(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Separate from the head loss curve above: each call hands over one curve reference and leaves the
// other out.
bool HydraulicData::setValveCharacteristicCurveUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setValveCharacteristicCurveUuid(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveInitialStatus(const QUuid& uuid, HydraulicLinkValveInitialStatus value)
{
    const bool success = editor_.setValveInitialStatus(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveDiameterMm(const QUuid& uuid, double value)
{
    const bool success = editor_.setValveDiameterMm(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setValveMinorLoss(const QUuid& uuid, double value)
{
    const bool success = editor_.setValveMinorLoss(uuid, value);
    return emitLinkChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}
