/*
 * Applies edits to single properties of a node and announces those that took effect. Each setter
 * lets editor_ make the change and report success, then emitNodeChangedIfSuccessful records a
 * network change and sends signalNodeChanged. The setters differ in the NetworkChange they pass:
 * Geometry for elevations, heads, their offsets and input types, Attribute for the others.
 * setNodeId alone has an extra step, because the render snapshot holds identifiers that must be
 * current before listeners hear of the edit. Range checks are not made at this level; a value is
 * turned down only by a false from editor_.
 */
#include "hydraulic_data.h"

// Common tail of the node setters. The change is recorded first and the signal sent second, so a
// listener that reads the model from its slot finds the change already marked. True is returned
// only after signalNodeChanged has been sent.
bool HydraulicData::emitNodeChangedIfSuccessful(const QUuid& uuid, bool success,
                                                NetworkChange change)
{
    // A failed edit must end here, otherwise the network would count as changed and listeners
    // would update for nothing.
    if (!success)
        return false;
    markNetworkChanged(change, uuid);
    // Setters for junctions, reservoirs and tanks share this path, and some accept a node without
    // naming its kind, so the kind is looked up by uuid instead of being passed in.
    const std::optional<InfrastructureEntity> kind = nodeEntityType(uuid);
    // The signal needs a kind as its first argument; without one it is not sent and the caller
    // gets false.
    if (!kind)
        return false;
    // Listeners get only the kind and the uuid, not the property or its value, so they have to
    // read the node again.
    emit signalNodeChanged(*kind, uuid);
    return true;
}

// Heights move nodes in the third dimension: geometry changes.
bool HydraulicData::setJunctionElevationInputType(const QUuid& uuid,
                                                  HydraulicNodeElevationInputType value)
{
    const bool success = editor_.setJunctionElevationInputType(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

// Traced for a junction whose edit succeeds: Geometry is marked with its uuid, nodeEntityType
// gives Junction, signalNodeChanged(Junction, uuid) goes out and the caller gets true. If the
// editor returns false, none of this happens.
bool HydraulicData::setJunctionElevationM(const QUuid& uuid, double value)
{
    const bool success = editor_.setJunctionElevationM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

// Counts as geometry whichever elevation input type the junction has, because the input type is
// not consulted at this level.
bool HydraulicData::setJunctionTerrainElevationM(const QUuid& uuid, double value)
{
    const bool success = editor_.setJunctionTerrainElevationM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

// Elevation, terrain elevation and offset have separate setters. A caller that changes two of them
// causes two geometry changes and two signals.
bool HydraulicData::setJunctionElevationOffsetM(const QUuid& uuid, double value)
{
    const bool success = editor_.setJunctionElevationOffsetM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

// Head plays the part for reservoirs that elevation plays for junctions, so its input type, value,
// terrain elevation and offset are geometry as well. The head pattern setters further down pass
// Attribute instead.
bool HydraulicData::setReservoirHeadInputType(const QUuid& uuid,
                                              HydraulicNodeElevationInputType value)
{
    const bool success = editor_.setReservoirHeadInputType(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

bool HydraulicData::setReservoirHeadM(const QUuid& uuid, double value)
{
    const bool success = editor_.setReservoirHeadM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

bool HydraulicData::setReservoirTerrainElevationM(const QUuid& uuid, double value)
{
    const bool success = editor_.setReservoirTerrainElevationM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

bool HydraulicData::setReservoirHeadOffsetM(const QUuid& uuid, double value)
{
    const bool success = editor_.setReservoirHeadOffsetM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

// For tanks the geometry group covers the bottom elevation with its terrain elevation, offset and
// input type. Water levels are not in it.
bool HydraulicData::setTankElevationInputType(const QUuid& uuid,
                                              HydraulicNodeElevationInputType value)
{
    const bool success = editor_.setTankElevationInputType(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

bool HydraulicData::setTankBottomElevationM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankBottomElevationM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

bool HydraulicData::setTankTerrainElevationM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankTerrainElevationM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

bool HydraulicData::setTankBottomOffsetM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankBottomOffsetM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Geometry);
}

// Leaves early on failure instead of passing the flag on, because the snapshot may only be
// refreshed for an identifier that was really changed. The refresh comes before the signal so that
// a map redrawing in response already finds the new text.
bool HydraulicData::setNodeId(const QUuid& uuid, const QString& value)
{
    if (!editor_.setNodeId(uuid, value))
        return false;
    // The map shows identifiers, but an attribute change keeps the geometry
    // revision that would trigger a rebuild.
    refreshNetworkRenderSnapshotIds();
    // Success is the literal true here, since a failure has already returned.
    return emitNodeChangedIfSuccessful(uuid, true, NetworkChange::Attribute);
}

// From here on the setters pass Attribute: they do not move the node, so the geometry revision can
// stay as it is. A new setter that affects a height belongs with the Geometry group instead.
bool HydraulicData::setNodeModelRole(const QUuid& uuid, EntityModelRole value)
{
    const bool success = editor_.setNodeModelRole(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// An empty optional is handed to the editor like a date, which lets a caller ask for no date. The
// same holds for the installation date.
bool HydraulicData::setNodeDateAdded(const QUuid& uuid, const std::optional<QDate>& value)
{
    const bool success = editor_.setNodeDateAdded(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setNodeDateInstalled(const QUuid& uuid, const std::optional<QDate>& value)
{
    const bool success = editor_.setNodeDateInstalled(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setNodeEnabled(const QUuid& uuid, bool value)
{
    const bool success = editor_.setNodeEnabled(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// A demand is part of its junction, so the junction is what gets announced. Neither the signal nor
// the return value tells the position of the new demand.
bool HydraulicData::addJunctionDemand(const QUuid& uuid, const HydraulicDemand& demand)
{
    const bool success = editor_.addJunctionDemand(uuid, demand);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The index goes to the editor unchecked, and a false from there stops the announcement. Listeners
// are not told which index was removed, so one that keeps demand indices has to read the
// junction's demands again.
bool HydraulicData::removeJunctionDemand(const QUuid& uuid, int index)
{
    const bool success = editor_.removeJunctionDemand(uuid, index);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The demand setters address one entry by junction uuid and index. The index is a position, not a
// lasting identity, so it should be taken afresh after a demand has been added or removed.
bool HydraulicData::setJunctionDemandCategoryName(const QUuid& uuid,
                                                  int index, const QString& value)
{
    const bool success = editor_.setJunctionDemandCategoryName(uuid, index, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setJunctionDemandBaseDemandM3PerH(const QUuid& uuid, int index, double value)
{
    const bool success = editor_.setJunctionDemandBaseDemandM3PerH(uuid, index, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Mode and pattern uuid are set by two calls, each with its own signal. Between them a listener
// can see the new mode together with the old uuid.
bool HydraulicData::setJunctionDemandPatternMode(const QUuid& uuid,
                                                 int index, HydraulicTimePatternMode value)
{
    const bool success = editor_.setJunctionDemandPatternMode(uuid, index, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setJunctionDemandPatternUuid(const QUuid& uuid, int index, const QUuid& value)
{
    const bool success = editor_.setJunctionDemandPatternUuid(uuid, index, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setJunctionDemandSourceMethod(const QUuid& uuid,
                                                  int index, HydraulicDemandSourceMethod value)
{
    const bool success = editor_.setJunctionDemandSourceMethod(uuid, index, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Even a plain note takes the full path and marks the network as changed, just as a numeric value
// does.
bool HydraulicData::setJunctionDemandNote(const QUuid& uuid, int index, const QString& value)
{
    const bool success = editor_.setJunctionDemandNote(uuid, index, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setJunctionEmitterCoefficient(const QUuid& uuid, double value)
{
    const bool success = editor_.setJunctionEmitterCoefficient(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setJunctionEmitterPressureExponent(const QUuid& uuid, double value)
{
    const bool success = editor_.setJunctionEmitterPressureExponent(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Takes any node uuid the editor accepts. The kind in the signal comes from the lookup, so the
// same call can announce a junction, a reservoir or a tank.
bool HydraulicData::setNodeInitialChemicalConcentrationMgPerL(const QUuid& uuid, double value)
{
    const bool success = editor_.setNodeInitialChemicalConcentrationMgPerL(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setNodeInitialWaterAgeH(const QUuid& uuid, double value)
{
    const bool success = editor_.setNodeInitialWaterAgeH(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Source type, concentration, mass flow and pattern are four separate edits. This level does not
// convert one amount into another when the type changes.
bool HydraulicData::setNodeQualitySourceType(const QUuid& uuid,
                                             HydraulicNodeQualitySourceType value)
{
    const bool success = editor_.setNodeQualitySourceType(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setNodeQualitySourceChemicalConcentrationMgPerL(const QUuid& uuid, double value)
{
    const bool success = editor_.setNodeQualitySourceChemicalConcentrationMgPerL(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setNodeQualitySourceMassFlowMgPerMin(const QUuid& uuid, double value)
{
    const bool success = editor_.setNodeQualitySourceMassFlowMgPerMin(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setNodeQualitySourcePatternUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setNodeQualitySourcePatternUuid(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The pattern settings are attributes although the head itself is geometry, so changing them
// leaves the geometry revision alone.
bool HydraulicData::setReservoirHeadPatternMode(const QUuid& uuid, HydraulicTimePatternMode value)
{
    const bool success = editor_.setReservoirHeadPatternMode(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setReservoirHeadPatternUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setReservoirHeadPatternUuid(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Initial, minimum and maximum level are not compared with one another here; only the editor could
// refuse a combination.
bool HydraulicData::setTankWaterLevelInitialM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankWaterLevelInitialM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankWaterLevelMinimumM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankWaterLevelMinimumM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Order matters to listeners when all levels move, since each call is announced by itself. Going
// from minimum 1, initial 2, maximum 3 to 4, 5, 6, setting the maximum first passes through 1, 2,
// 6 and 1, 5, 6, which stay ordered. Setting the minimum first would show 4, 2, 3.
bool HydraulicData::setTankWaterLevelMaximumM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankWaterLevelMaximumM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Geometry in this name is the shape of the tank, not its place in the network, so the change is
// an Attribute and not NetworkChange::Geometry. The same goes for the diameter, area and volume
// setters that follow.
bool HydraulicData::setTankGeometryInputType(const QUuid& uuid,
                                             HydraulicNodeTankGeometryInputType value)
{
    const bool success = editor_.setTankGeometryInputType(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankDiameterM(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankDiameterM(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Diameter and cross-section area are independent edits at this level; neither is calculated from
// the other here.
bool HydraulicData::setTankCrossSectionAreaM2(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankCrossSectionAreaM2(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankVolumeAtMaximumLevelM3(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankVolumeAtMaximumLevelM3(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankMinimumVolumeM3(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankMinimumVolumeM3(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// The curve is referred to by uuid only. Whether it exists is not checked before the value goes to
// the editor.
bool HydraulicData::setTankVolumeCurveUuid(const QUuid& uuid, const QUuid& value)
{
    const bool success = editor_.setTankVolumeCurveUuid(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankCanOverflow(const QUuid& uuid, bool value)
{
    const bool success = editor_.setTankCanOverflow(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankQualityMixingModel(const QUuid& uuid, HydraulicNodeTankMixingModel value)
{
    const bool success = editor_.setTankQualityMixingModel(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Mixing model and fraction are announced separately, so a caller changing both sends two signals.
bool HydraulicData::setTankQualityMixingFraction(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankQualityMixingFraction(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

bool HydraulicData::setTankOverrideBulkReaction(const QUuid& uuid, bool value)
{
    const bool success = editor_.setTankOverrideBulkReaction(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}

// Does not look at the override flag set by setTankOverrideBulkReaction; a successful edit is
// announced whether or not the override is on.
bool HydraulicData::setTankBulkReactionCoefficient(const QUuid& uuid, double value)
{
    const bool success = editor_.setTankBulkReactionCoefficient(uuid, value);
    return emitNodeChangedIfSuccessful(uuid, success, NetworkChange::Attribute);
}
