/*
 * Edits single properties of junctions, reservoirs and tanks, each addressed by uuid. Setters for
 * one kind of node go through writeEntity with that kind's list, properties shared by the node
 * kinds go through writeNode with the whole network, and junction demands need an index as well
 * and go through writeDemand. The bool of these helpers is passed back unchanged. Values are
 * stored as given, and related fields are not derived from one another. Moving a node is the one
 * edit here with a further effect: it also updates the lengths of connected pipes.
 */
#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"

using namespace network_entity_access;

// Switches the input type without converting anything: elevationM, terrainElevationM and
// elevationOffsetM all keep their values.
bool HydraulicNetworkEditor::setJunctionElevationInputType(const QUuid& uuid,
                                                           HydraulicNodeElevationInputType value)
{
    return writeEntity(index_, network_.junctions, uuid, [&](auto& j) { j.elevationInputType = value; });
}

bool HydraulicNetworkEditor::setJunctionElevationM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.junctions, uuid, [&](auto& j) { j.elevationM = value; });
}

// Does not touch elevationM. With terrain at 100 and an offset of -1.5, writing 102 here changes
// that one number; a caller that wants 100.5 as the elevation has to store it with
// setJunctionElevationM.
bool HydraulicNetworkEditor::setJunctionTerrainElevationM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.junctions, uuid, [&](auto& j) { j.terrainElevationM = value; });
}

bool HydraulicNetworkEditor::setJunctionElevationOffsetM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.junctions, uuid, [&](auto& j) { j.elevationOffsetM = value; });
}

bool HydraulicNetworkEditor::setJunctionEmitterCoefficient(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.junctions, uuid, [&](auto& j) { j.emitterCoefficient = value; });
}

bool HydraulicNetworkEditor::setJunctionEmitterPressureExponent(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.junctions, uuid,
                       [&](auto& j) { j.emitterPressureExponent = value; });
}

// The demand setters address a demand by its position within the junction, not by a uuid. The
// index is passed on unchecked to writeDemand, whose result tells the caller whether the write
// took place.
bool HydraulicNetworkEditor::setJunctionDemandCategoryName(const QUuid& uuid, int index,
                                                           const QString& value)
{
    return writeDemand(index_, network_.junctions, uuid, index, [&](auto& d) { d.categoryName = value; });
}

bool HydraulicNetworkEditor::setJunctionDemandBaseDemandM3PerH(const QUuid& uuid, int index,
                                                               double value)
{
    return writeDemand(index_, network_.junctions, uuid, index,
                       [&](auto& d) { d.baseDemandM3PerH = value; });
}

// Mode and pattern uuid are written by separate calls, so a caller changing both should expect the
// intermediate state to be visible between them.
bool HydraulicNetworkEditor::setJunctionDemandPatternMode(const QUuid& uuid, int index,
                                                          HydraulicTimePatternMode value)
{
    return writeDemand(index_, network_.junctions, uuid, index, [&](auto& d) { d.patternMode = value; });
}

bool HydraulicNetworkEditor::setJunctionDemandPatternUuid(const QUuid& uuid, int index,
                                                          const QUuid& value)
{
    return writeDemand(index_, network_.junctions, uuid, index, [&](auto& d) { d.patternUuid = value; });
}

bool HydraulicNetworkEditor::setJunctionDemandSourceMethod(const QUuid& uuid, int index,
                                                           HydraulicDemandSourceMethod value)
{
    return writeDemand(index_, network_.junctions, uuid, index, [&](auto& d) { d.sourceMethod = value; });
}

bool HydraulicNetworkEditor::setJunctionDemandNote(const QUuid& uuid, int index,
                                                   const QString& value)
{
    return writeDemand(index_, network_.junctions, uuid, index, [&](auto& d) { d.note = value; });
}

// Since demands are addressed by position, an index kept from before a removal should be looked up
// again before it is used in the other demand setters.
bool HydraulicNetworkEditor::removeJunctionDemand(const QUuid& uuid, int index)
{
    return removeDemand(index_, network_.junctions, uuid, index);
}

// Reservoirs use the same input type enum as junctions and tanks, here applied to the head. The
// stored head, terrain elevation and offset are left alone.
bool HydraulicNetworkEditor::setReservoirHeadInputType(const QUuid& uuid,
                                                       HydraulicNodeElevationInputType value)
{
    return writeEntity(index_, network_.reservoirs, uuid, [&](auto& r) { r.headInputType = value; });
}

bool HydraulicNetworkEditor::setReservoirHeadM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.reservoirs, uuid, [&](auto& r) { r.headM = value; });
}

bool HydraulicNetworkEditor::setReservoirTerrainElevationM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.reservoirs, uuid, [&](auto& r) { r.terrainElevationM = value; });
}

bool HydraulicNetworkEditor::setReservoirHeadOffsetM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.reservoirs, uuid, [&](auto& r) { r.headOffsetM = value; });
}

bool HydraulicNetworkEditor::setReservoirHeadPatternMode(const QUuid& uuid,
                                                         HydraulicTimePatternMode value)
{
    return writeEntity(index_, network_.reservoirs, uuid, [&](auto& r) { r.headPatternMode = value; });
}

// Stores the uuid without looking the pattern up and without changing headPatternMode. A null uuid
// is stored like any other value.
bool HydraulicNetworkEditor::setReservoirHeadPatternUuid(const QUuid& uuid, const QUuid& value)
{
    return writeEntity(index_, network_.reservoirs, uuid, [&](auto& r) { r.headPatternUuid = value; });
}

// Chooses the input type only; the bottom elevation, terrain elevation and bottom offset keep what
// was last stored in them.
bool HydraulicNetworkEditor::setTankElevationInputType(const QUuid& uuid,
                                                       HydraulicNodeElevationInputType value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.elevationInputType = value; });
}

bool HydraulicNetworkEditor::setTankBottomElevationM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.bottomElevationM = value; });
}

bool HydraulicNetworkEditor::setTankTerrainElevationM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.terrainElevationM = value; });
}

bool HydraulicNetworkEditor::setTankBottomOffsetM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.bottomOffsetM = value; });
}

// The initial, minimum and maximum levels are not compared with each other, here or in the next
// two setters. This lets a caller move a range step by step: going from 2..5 to 6..9 by setting
// the minimum first passes through a minimum of 6 with a maximum of 5, so validate after the last
// call.
bool HydraulicNetworkEditor::setTankWaterLevelInitialM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.waterLevelInitialM = value; });
}

bool HydraulicNetworkEditor::setTankWaterLevelMinimumM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.waterLevelMinimumM = value; });
}

bool HydraulicNetworkEditor::setTankWaterLevelMaximumM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.waterLevelMaximumM = value; });
}

// Diameter, area and volume curve are kept side by side, so changing the type loses none of the
// inputs entered for another type.
bool HydraulicNetworkEditor::setTankGeometryInputType(const QUuid& uuid,
                                                      HydraulicNodeTankGeometryInputType value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.geometryInputType = value; });
}

// The area does not follow. Writing 10 here leaves crossSectionAreaM2 at its old value instead of
// setting it to about 78.5.
bool HydraulicNetworkEditor::setTankDiameterM(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.diameterM = value; });
}

bool HydraulicNetworkEditor::setTankCrossSectionAreaM2(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.crossSectionAreaM2 = value; });
}

// Stored as an input in its own right; it is not recomputed when the diameter, the area or the
// maximum level changes.
bool HydraulicNetworkEditor::setTankVolumeAtMaximumLevelM3(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.volumeAtMaximumLevelM3 = value; });
}

bool HydraulicNetworkEditor::setTankMinimumVolumeM3(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.minimumVolumeM3 = value; });
}

bool HydraulicNetworkEditor::setTankVolumeCurveUuid(const QUuid& uuid, const QUuid& value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.volumeCurveUuid = value; });
}

bool HydraulicNetworkEditor::setTankCanOverflow(const QUuid& uuid, bool value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.canOverflow = value; });
}

bool HydraulicNetworkEditor::setTankQualityMixingModel(const QUuid& uuid,
                                                       HydraulicNodeTankMixingModel value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.qualityMixingModel = value; });
}

// Independent of qualityMixingModel: the fraction can be set under any model and is kept when the
// model changes.
bool HydraulicNetworkEditor::setTankQualityMixingFraction(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.qualityMixingFraction = value; });
}

// As with pipes, the flag and the coefficient are separate, so clearing the flag keeps the
// coefficient for later.
bool HydraulicNetworkEditor::setTankOverrideBulkReaction(const QUuid& uuid, bool value)
{
    return writeEntity(index_, network_.tanks, uuid, [&](auto& t) { t.overrideBulkReaction = value; });
}

bool HydraulicNetworkEditor::setTankBulkReactionCoefficient(const QUuid& uuid, double value)
{
    return writeEntity(index_, network_.tanks, uuid,
                       [&](auto& t) { t.bulkReactionCoefficient = value; });
}

// From here on the setters work for any kind of node writeNode finds by uuid, so the lambda may
// use only members that all those node types have.
bool HydraulicNetworkEditor::setNodeInitialChemicalConcentrationMgPerL(const QUuid& uuid,
                                                                       double value)
{
    return writeNode(index_, network_, uuid,
                     [&](auto& n) { n.initialChemicalConcentrationMgPerL = value; });
}

bool HydraulicNetworkEditor::setNodeInitialWaterAgeH(const QUuid& uuid, double value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.initialWaterAgeH = value; });
}

// The source's type, concentration, mass flow and pattern are four separate writes. Changing the
// type clears none of the others, so values entered for an earlier type remain stored.
bool HydraulicNetworkEditor::setNodeQualitySourceType(const QUuid& uuid,
                                                      HydraulicNodeQualitySourceType value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.qualitySource.type = value; });
}

bool HydraulicNetworkEditor::setNodeQualitySourceChemicalConcentrationMgPerL(const QUuid& uuid,
                                                                             double value)
{
    return writeNode(index_, network_, uuid,
                     [&](auto& n) { n.qualitySource.chemicalConcentrationMgPerL = value; });
}

bool HydraulicNetworkEditor::setNodeQualitySourceMassFlowMgPerMin(const QUuid& uuid, double value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.qualitySource.massFlowMgPerMin = value; });
}

bool HydraulicNetworkEditor::setNodeQualitySourcePatternUuid(const QUuid& uuid, const QUuid& value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.qualitySource.patternUuid = value; });
}

// Uniqueness is left to the caller. nextNodeId reads these ids across junctions, reservoirs and
// tanks and matches plain numbers only: with J1, J2 and J3, renaming J2 to J02 frees the number 2,
// and the next id for prefix "J" is J2.
bool HydraulicNetworkEditor::setNodeId(const QUuid& uuid, const QString& value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.id = value; });
}

bool HydraulicNetworkEditor::setNodeModelRole(const QUuid& uuid, EntityModelRole value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.metadata.modelRole = value; });
}

// An empty optional clears the date.
bool HydraulicNetworkEditor::setNodeDateAdded(const QUuid& uuid, const std::optional<QDate>& value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.metadata.dateAdded = value; });
}

bool HydraulicNetworkEditor::setNodeDateInstalled(const QUuid& uuid,
                                                  const std::optional<QDate>& value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.metadata.dateInstalled = value; });
}

// Writes the flag only. The node stays in its list, keeps its id reserved for nextNodeId, and the
// pipes attached to it are not changed.
bool HydraulicNetworkEditor::setNodeEnabled(const QUuid& uuid, bool value)
{
    return writeNode(index_, network_, uuid, [&](auto& n) { n.metadata.enabled = value; });
}

// Moves one node and then brings the pipes that end at it up to date. For many nodes
// applyGeometryBatch does this in one pass over the pipes, so a pipe with both ends moved is
// measured once instead of twice.
bool HydraulicNetworkEditor::setNodeCoordinate(const QUuid& uuid, const CoordinateWGS84& value)
{
    // A failed write returns before any length is touched.
    if (!writeNode(index_, network_, uuid, [&](auto& n) { n.coordinate = value; }))
        return false;
    // Has to come after the write, because the lengths must be measured from the new position.
    recalculateConnectedPipeLengths(uuid);
    return true;
}
