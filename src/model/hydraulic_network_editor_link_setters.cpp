/*
 * Edits single properties of pipes, pumps and valves, each addressed by uuid. The plain setters
 * hand a small lambda to writeEntity, together with the list for that kind of link, or to
 * writeLink with the whole network, and pass its bool back. Methods with rules of their own look
 * the record up first and return false before writing anything: they tie a pipe's roughness mode
 * to its material, keep lengthM in step with the vertices, and match a simple control to its pump.
 * Numbers are stored as given, so range checks belong to the caller.
 */
#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"

using namespace network_entity_access;

bool HydraulicNetworkEditor::setPipeInitialStatus(const QUuid& uuid,
                                                  HydraulicLinkPipeInitialStatus value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.initialStatus = value; });
}

bool HydraulicNetworkEditor::setPipeDiameterMm(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.diameterMm = value; });
}

// An empty optional clears the measured value. lengthM, which is computed from the geometry, is a
// separate field and stays as it is.
bool HydraulicNetworkEditor::setPipeMeasuredLengthM(const QUuid& uuid,
                                                    const std::optional<double>& value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.measuredLengthM = value; });
}

// The three roughness values are independent fields. Writing one converts nothing into the others
// and does not change roughnessMode.
bool HydraulicNetworkEditor::setPipeRoughnessHw(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.roughnessHw = value; });
}

bool HydraulicNetworkEditor::setPipeRoughnessDwMm(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.roughnessDwMm = value; });
}

bool HydraulicNetworkEditor::setPipeRoughnessCm(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.roughnessCm = value; });
}

bool HydraulicNetworkEditor::setPipeMinorLoss(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.minorLoss = value; });
}

// Only the flag changes. The coefficient has its own setter, so switching the override off and on
// again brings back the number stored before.
bool HydraulicNetworkEditor::setPipeOverrideBulkReaction(const QUuid& uuid, bool value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.overrideBulkReaction = value; });
}

bool HydraulicNetworkEditor::setPipeOverrideWallReaction(const QUuid& uuid, bool value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.overrideWallReaction = value; });
}

bool HydraulicNetworkEditor::setPipeBulkReactionCoefficient(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.bulkReactionCoefficient = value; });
}

bool HydraulicNetworkEditor::setPipeWallReactionCoefficient(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pipes, uuid, [&](auto& p) { p.wallReactionCoefficient = value; });
}

// Returns false both for an unknown pipe and for a refused mode. To move a pipe to MaterialAndAge,
// call setPipeMaterialUuid first and this method second; in the opposite order the mode is refused
// while the pipe has no material.
bool HydraulicNetworkEditor::setPipeRoughnessMode(const QUuid& uuid,
                                                  HydraulicPipeRoughnessMode value)
{
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).pipes, uuid);
    if (index < 0)
        return false;
    // A null test is enough here, since setPipeMaterialUuid looks the material up in pipeMaterials
    // at the time it stores the uuid.
    if (value == HydraulicPipeRoughnessMode::MaterialAndAge
        && network_.pipes.at(index).materialUuid.isNull())
        return false;
    network_.pipes[index].roughnessMode = value;
    return true;
}

// Assigns or clears the material and keeps the rule that MaterialAndAge needs one. Assigning a
// material never switches the mode by itself: a pipe on ExplicitValues stays there until
// setPipeRoughnessMode is called.
bool HydraulicNetworkEditor::setPipeMaterialUuid(const QUuid& uuid, const QUuid& value)
{
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).pipes, uuid);
    if (index < 0)
        return false;
    // Null means "no material" and skips the lookup; any other uuid must be in pipeMaterials.
    if (!value.isNull() && indexOfUuid(std::as_const(network_).pipeMaterials, value) < 0)
        return false;
    HydraulicLinkPipe& pipe = network_.pipes[index];
    pipe.materialUuid = value;
    // Without this fallback, clearing the material would leave a pipe in a mode that
    // setPipeRoughnessMode would refuse.
    if (value.isNull() && pipe.roughnessMode == HydraulicPipeRoughnessMode::MaterialAndAge)
        pipe.roughnessMode = HydraulicPipeRoughnessMode::ExplicitValues;
    return true;
}

// The index counts within the pipe's vertices, so a pipe with three vertices accepts 0 to 2 and
// one without vertices accepts none. Moving an end of the pipe is done through setNodeCoordinate.
bool HydraulicNetworkEditor::setPipeVertexCoordinate(const QUuid& uuid, int index,
                                                     const CoordinateWGS84& value)
{
    const qsizetype position = indexOfUuid(index_, std::as_const(network_).pipes, uuid);
    // The order of the tests matters: position must be known to be non-negative before at() uses
    // it.
    if (position < 0 || index < 0 || index >= network_.pipes.at(position).vertices.size())
        return false;
    HydraulicLinkPipe& pipe = network_.pipes[position];
    pipe.vertices[index].coordinate = value;
    // Measured after the new coordinate is in place, since the length is taken from the vertices
    // passed in.
    pipe.lengthM = pipeLengthMeters(pipe.node1Uuid, pipe.node2Uuid, pipe.vertices);
    return true;
}

// Replaces the whole list of vertices, so indexes held for setPipeVertexCoordinate may no longer
// fit. An empty list removes the vertices, and the length is then measured without any.
bool HydraulicNetworkEditor::setPipeVertices(const QUuid& uuid, const QList<CoordinateWGS84>& value)
{
    HydraulicLinkPipe* pipe = entityByUuid(index_, network_.pipes, uuid);
    if (pipe == nullptr)
        return false;
    pipe->vertices = toVertices(value);
    pipe->lengthM = pipeLengthMeters(pipe->node1Uuid, pipe->node2Uuid, pipe->vertices);
    return true;
}

// Selects the definition only; constantPowerKw keeps its value whichever type is chosen.
bool HydraulicNetworkEditor::setPumpDefinitionType(const QUuid& uuid,
                                                   HydraulicLinkPumpDefinitionType value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { p.definitionType = value; });
}

bool HydraulicNetworkEditor::setPumpConstantPowerKw(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { p.constantPowerKw = value; });
}

bool HydraulicNetworkEditor::setPumpInitialSpeed(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { p.initialSpeed = value; });
}

bool HydraulicNetworkEditor::setPumpInitialStatus(const QUuid& uuid,
                                                  HydraulicLinkPumpInitialStatus value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { p.initialStatus = value; });
}

bool HydraulicNetworkEditor::setPumpSpeedPatternUuid(const QUuid& uuid, const QUuid& value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { p.speedPatternUuid = value; });
}

bool HydraulicNetworkEditor::setPumpEnergyPricePerKwh(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { p.energyPricePerKwh = value; });
}

// Type and curve are written in one call, so no reader between two setters sees a new type beside
// the old curve. The curve uuid is not looked up here.
bool HydraulicNetworkEditor::setPumpEfficiencyInput(const QUuid& uuid,
                                                    HydraulicLinkPumpEfficiencyInputType type,
                                                    const QUuid& curve)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) {
        p.efficiencyInputType = type;
        p.efficiencyCurveUuid = curve;
    });
}

bool HydraulicNetworkEditor::setPumpEnergyPriceInput(const QUuid& uuid,
                                                     HydraulicLinkPumpEnergyPriceInputType type,
                                                     const QUuid& pattern)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) {
        p.energyPriceInputType = type;
        p.energyPricePatternUuid = pattern;
    });
}

// No pipe is measured again, because pipe lengths depend on node positions and vertices, not on
// the centre of a pump.
bool HydraulicNetworkEditor::setPumpCenterCoordinate(const QUuid& uuid,
                                                     const CoordinateWGS84& value)
{
    return writeEntity(index_, network_.pumps, uuid, [&](auto& p) { setLinkCentre(p, value); });
}

// Replaces an existing control as a whole record, at the same place in the list; it never adds
// one. The pump must be named by both the new control and the stored one, so a control of another
// link can't be taken over by reusing its uuid.
bool HydraulicNetworkEditor::setPumpSimpleControl(const QUuid& uuid,
                                                  const HydraulicControlSimple& control)
{
    if (control.uuid.isNull() || control.linkUuid != uuid
        || !containsUuid(index_, std::as_const(network_).pumps, uuid))
        return false;
    // Controls are searched without index_, which is used here for the pump lookup only.
    const qsizetype index = indexOfUuid(std::as_const(network_).controlsSimple, control.uuid);
    if (index < 0 || network_.controlsSimple.at(index).linkUuid != uuid)
        return false;
    network_.controlsSimple[index] = control;
    return true;
}

// The uuid must belong to a pump. Given a valve and a control that acts on that valve, the first
// test already returns false and the control stays.
bool HydraulicNetworkEditor::removePumpSimpleControl(const QUuid& uuid, const QUuid& control)
{
    if (!containsUuid(index_, std::as_const(network_).pumps, uuid))
        return false;
    const qsizetype index = indexOfUuid(std::as_const(network_).controlsSimple, control);
    if (index < 0 || network_.controlsSimple.at(index).linkUuid != uuid)
        return false;
    // Later controls move down by one, so positions found before this call must not be reused.
    network_.controlsSimple.removeAt(index);
    return true;
}

bool HydraulicNetworkEditor::setValveCenterCoordinate(const QUuid& uuid,
                                                      const CoordinateWGS84& value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { setLinkCentre(v, value); });
}

// The settings for pressure, flow, loss and position are separate fields that stay untouched, so
// changing the type and changing it back finds the earlier setting again.
bool HydraulicNetworkEditor::setValveType(const QUuid& uuid, HydraulicLinkValveType value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.valveType = value; });
}

bool HydraulicNetworkEditor::setValveSettingPressureHeadM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.settingPressureHeadM = value; });
}

bool HydraulicNetworkEditor::setValveSettingFlowM3PerH(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.settingFlowM3PerH = value; });
}

bool HydraulicNetworkEditor::setValveSettingLossCoefficient(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.settingLossCoefficient = value; });
}

bool HydraulicNetworkEditor::setValveSettingPositionPercent(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.settingPositionPercent = value; });
}

bool HydraulicNetworkEditor::setValveHeadLossCurveUuid(const QUuid& uuid, const QUuid& value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.headLossCurveUuid = value; });
}

bool HydraulicNetworkEditor::setValveCharacteristicCurveUuid(const QUuid& uuid, const QUuid& value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.characteristicCurveUuid = value; });
}

bool HydraulicNetworkEditor::setValveInitialStatus(const QUuid& uuid,
                                                   HydraulicLinkValveInitialStatus value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.initialStatus = value; });
}

bool HydraulicNetworkEditor::setValveDiameterMm(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.diameterMm = value; });
}

bool HydraulicNetworkEditor::setValveMinorLoss(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.valves, uuid, [&](auto& v) { v.minorLoss = value; });
}

// The new id is not compared with other ids, but it does affect nextLinkId. With two links P1 and
// P2, renaming P2 to P5 makes the next id for prefix "P" P2 again, since the lowest free number is
// used.
bool HydraulicNetworkEditor::setLinkId(const QUuid& uuid, const QString& value)
{
    return writeLink(index_, network_, uuid, [&](auto& l) { l.id = value; });
}

bool HydraulicNetworkEditor::setLinkModelRole(const QUuid& uuid, EntityModelRole value)
{
    return writeLink(index_, network_, uuid, [&](auto& l) { l.metadata.modelRole = value; });
}

bool HydraulicNetworkEditor::setLinkDateAdded(const QUuid& uuid, const std::optional<QDate>& value)
{
    return writeLink(index_, network_, uuid, [&](auto& l) { l.metadata.dateAdded = value; });
}

bool HydraulicNetworkEditor::setLinkDateInstalled(const QUuid& uuid,
                                                  const std::optional<QDate>& value)
{
    return writeLink(index_, network_, uuid, [&](auto& l) { l.metadata.dateInstalled = value; });
}

// A disabled link stays in its list, so its id still counts as taken in nextLinkId.
bool HydraulicNetworkEditor::setLinkEnabled(const QUuid& uuid, bool value)
{
    return writeLink(index_, network_, uuid, [&](auto& l) { l.metadata.enabled = value; });
}
