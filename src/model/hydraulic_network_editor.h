#pragma once

#include "config/coordinate_wgs84.h"
#include "model/hydraulic_entity_deletion.h"
#include "model/hydraulic_geometry_batch.h"
#include "model/network_entity_access.h"
#include "model/network_hydraulic.h"
#include "model/network_removal_positions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The only code that changes a NetworkHydraulic in place. It holds the bound
// network and an index of its entity lists by UUID; look-ups answer as a
// search of the lists would, the first match in list order winning. Setters return false, and leave the
// network unchanged, when the entity is missing or a condition fails. Values
// are stored as they come, without range checks or comparison with the old
// value. Searches read the lists through const access, so a failed lookup or
// setter never detaches a list still shared with a copy of the network.
class NetworkBoundingBoxWgs84;

class HydraulicNetworkEditor {
public:
    explicit HydraulicNetworkEditor(NetworkHydraulic& network);

    // The index of the bound network's entity lists, for look-ups of the
    // network's owner. Invalidate it after replacing the network as a whole.
    network_entity_access::NetworkEntityIndex& entityIndex() const { return index_; }

    // Lookups: copies; empty for a null UUID.
    std::optional<HydraulicNodeJunction> junction(const QUuid& uuid) const;
    std::optional<HydraulicNodeReservoir> reservoir(const QUuid& uuid) const;
    std::optional<HydraulicNodeTank> tank(const QUuid& uuid) const;
    std::optional<HydraulicLinkPipe> pipe(const QUuid& uuid) const;
    std::optional<HydraulicLinkPump> pump(const QUuid& uuid) const;
    std::optional<HydraulicLinkValve> valve(const QUuid& uuid) const;
    std::optional<HydraulicDemandPoint> demandPoint(const QUuid& uuid) const;
    // Junctions, then reservoirs, then tanks.
    std::optional<CoordinateWGS84> nodeCoordinate(const QUuid& uuid) const;
    bool hasNode(const QUuid& uuid) const;

    // Geodesic length along node 1, the vertices and node 2; 0 when an end
    // node has no coordinate.
    double pipeLengthMeters(const QUuid& node1, const QUuid& node2,
                            const QList<HydraulicLinkVertex>& vertices) const;
    // Fraction of the pipe length at which the vertex lies.
    std::optional<double> pipeVertexPosition(const HydraulicLinkPipe& pipe, int vertexIndex) const;

    // Prefix and the smallest positive number whose text no identifier of the
    // scope equals exactly.
    QString nextNodeId(const QString& prefix) const;
    QString nextLinkId(const QString& prefix) const;
    QString nextDemandPointId() const;
    QString nextWaterMeterId() const;
    QString nextSimpleControlId() const;

    bool setJunctionElevationInputType(const QUuid& uuid, HydraulicNodeElevationInputType value);
    bool setJunctionElevationM(const QUuid& uuid, double value);
    bool setJunctionTerrainElevationM(const QUuid& uuid, double value);
    bool setJunctionElevationOffsetM(const QUuid& uuid, double value);
    bool setJunctionEmitterCoefficient(const QUuid& uuid, double value);
    bool setJunctionEmitterPressureExponent(const QUuid& uuid, double value);
    bool setJunctionDemandCategoryName(const QUuid& uuid, int index, const QString& value);
    bool setJunctionDemandBaseDemandM3PerH(const QUuid& uuid, int index, double value);
    bool setJunctionDemandPatternMode(const QUuid& uuid, int index, HydraulicTimePatternMode value);
    bool setJunctionDemandPatternUuid(const QUuid& uuid, int index, const QUuid& value);
    bool setJunctionDemandSourceMethod(const QUuid& uuid, int index,
                                       HydraulicDemandSourceMethod value);
    bool setJunctionDemandNote(const QUuid& uuid, int index, const QString& value);
    bool removeJunctionDemand(const QUuid& uuid, int index);

    bool setReservoirHeadInputType(const QUuid& uuid, HydraulicNodeElevationInputType value);
    bool setReservoirHeadM(const QUuid& uuid, double value);
    bool setReservoirTerrainElevationM(const QUuid& uuid, double value);
    bool setReservoirHeadOffsetM(const QUuid& uuid, double value);
    bool setReservoirHeadPatternMode(const QUuid& uuid, HydraulicTimePatternMode value);
    bool setReservoirHeadPatternUuid(const QUuid& uuid, const QUuid& value);

    bool setTankElevationInputType(const QUuid& uuid, HydraulicNodeElevationInputType value);
    bool setTankBottomElevationM(const QUuid& uuid, double value);
    bool setTankTerrainElevationM(const QUuid& uuid, double value);
    bool setTankBottomOffsetM(const QUuid& uuid, double value);
    bool setTankWaterLevelInitialM(const QUuid& uuid, double value);
    bool setTankWaterLevelMinimumM(const QUuid& uuid, double value);
    bool setTankWaterLevelMaximumM(const QUuid& uuid, double value);
    bool setTankGeometryInputType(const QUuid& uuid, HydraulicNodeTankGeometryInputType value);
    bool setTankDiameterM(const QUuid& uuid, double value);
    bool setTankCrossSectionAreaM2(const QUuid& uuid, double value);
    bool setTankVolumeAtMaximumLevelM3(const QUuid& uuid, double value);
    bool setTankMinimumVolumeM3(const QUuid& uuid, double value);
    bool setTankVolumeCurveUuid(const QUuid& uuid, const QUuid& value);
    bool setTankCanOverflow(const QUuid& uuid, bool value);
    bool setTankQualityMixingModel(const QUuid& uuid, HydraulicNodeTankMixingModel value);
    bool setTankQualityMixingFraction(const QUuid& uuid, double value);
    bool setTankOverrideBulkReaction(const QUuid& uuid, bool value);
    bool setTankBulkReactionCoefficient(const QUuid& uuid, double value);

    // Node setters act on the junction, else the reservoir, else the tank.
    bool setNodeInitialChemicalConcentrationMgPerL(const QUuid& uuid, double value);
    bool setNodeInitialWaterAgeH(const QUuid& uuid, double value);
    bool setNodeQualitySourceType(const QUuid& uuid, HydraulicNodeQualitySourceType value);
    bool setNodeQualitySourceChemicalConcentrationMgPerL(const QUuid& uuid, double value);
    bool setNodeQualitySourceMassFlowMgPerMin(const QUuid& uuid, double value);
    bool setNodeQualitySourcePatternUuid(const QUuid& uuid, const QUuid& value);
    // Identifiers set by the user are not tested for uniqueness.
    bool setNodeId(const QUuid& uuid, const QString& value);
    bool setNodeModelRole(const QUuid& uuid, EntityModelRole value);
    bool setNodeDateAdded(const QUuid& uuid, const std::optional<QDate>& value);
    bool setNodeDateInstalled(const QUuid& uuid, const std::optional<QDate>& value);
    bool setNodeEnabled(const QUuid& uuid, bool value);
    // Recomputes the lengths of the pipes that start or end at the node.
    bool setNodeCoordinate(const QUuid& uuid, const CoordinateWGS84& value);

    bool setPipeInitialStatus(const QUuid& uuid, HydraulicLinkPipeInitialStatus value);
    bool setPipeDiameterMm(const QUuid& uuid, double value);
    bool setPipeMeasuredLengthM(const QUuid& uuid, const std::optional<double>& value);
    bool setPipeRoughnessHw(const QUuid& uuid, double value);
    bool setPipeRoughnessDwMm(const QUuid& uuid, double value);
    bool setPipeRoughnessCm(const QUuid& uuid, double value);
    bool setPipeMinorLoss(const QUuid& uuid, double value);
    bool setPipeOverrideBulkReaction(const QUuid& uuid, bool value);
    bool setPipeOverrideWallReaction(const QUuid& uuid, bool value);
    bool setPipeBulkReactionCoefficient(const QUuid& uuid, double value);
    bool setPipeWallReactionCoefficient(const QUuid& uuid, double value);
    // Material and age mode is refused while the pipe has no material.
    bool setPipeRoughnessMode(const QUuid& uuid, HydraulicPipeRoughnessMode value);
    // A non-null material must be in the library; clearing it falls back to
    // explicit roughness values.
    bool setPipeMaterialUuid(const QUuid& uuid, const QUuid& value);
    bool setPipeVertexCoordinate(const QUuid& uuid, int index, const CoordinateWGS84& value);
    bool setPipeVertices(const QUuid& uuid, const QList<CoordinateWGS84>& value);

    bool setPumpDefinitionType(const QUuid& uuid, HydraulicLinkPumpDefinitionType value);
    bool setPumpConstantPowerKw(const QUuid& uuid, double value);
    bool setPumpInitialSpeed(const QUuid& uuid, double value);
    bool setPumpInitialStatus(const QUuid& uuid, HydraulicLinkPumpInitialStatus value);
    bool setPumpSpeedPatternUuid(const QUuid& uuid, const QUuid& value);
    bool setPumpEnergyPricePerKwh(const QUuid& uuid, double value);
    bool setPumpEfficiencyInput(const QUuid& uuid, HydraulicLinkPumpEfficiencyInputType type,
                                const QUuid& curve);
    bool setPumpEnergyPriceInput(const QUuid& uuid, HydraulicLinkPumpEnergyPriceInputType type,
                                 const QUuid& pattern);
    bool setPumpCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& value);
    // Replaces a stored control of the pump; never adds one.
    bool setPumpSimpleControl(const QUuid& uuid, const HydraulicControlSimple& control);
    bool removePumpSimpleControl(const QUuid& uuid, const QUuid& control);

    bool setValveCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& value);
    bool setValveType(const QUuid& uuid, HydraulicLinkValveType value);
    bool setValveSettingPressureHeadM(const QUuid& uuid, double value);
    bool setValveSettingFlowM3PerH(const QUuid& uuid, double value);
    bool setValveSettingLossCoefficient(const QUuid& uuid, double value);
    bool setValveSettingPositionPercent(const QUuid& uuid, double value);
    bool setValveHeadLossCurveUuid(const QUuid& uuid, const QUuid& value);
    bool setValveCharacteristicCurveUuid(const QUuid& uuid, const QUuid& value);
    bool setValveInitialStatus(const QUuid& uuid, HydraulicLinkValveInitialStatus value);
    bool setValveDiameterMm(const QUuid& uuid, double value);
    bool setValveMinorLoss(const QUuid& uuid, double value);

    // Link setters act on the pipe, else the pump, else the valve.
    bool setLinkId(const QUuid& uuid, const QString& value);
    bool setLinkModelRole(const QUuid& uuid, EntityModelRole value);
    bool setLinkDateAdded(const QUuid& uuid, const std::optional<QDate>& value);
    bool setLinkDateInstalled(const QUuid& uuid, const std::optional<QDate>& value);
    bool setLinkEnabled(const QUuid& uuid, bool value);

    bool setDemandPointId(const QUuid& uuid, const QString& value);
    bool setDemandPointModelRole(const QUuid& uuid, EntityModelRole value);
    bool setDemandPointDateAdded(const QUuid& uuid, const std::optional<QDate>& value);
    bool setDemandPointDateInstalled(const QUuid& uuid, const std::optional<QDate>& value);
    bool setDemandPointEnabled(const QUuid& uuid, bool value);
    bool setDemandPointDescription(const QUuid& uuid, const QString& value);
    bool setDemandPointComment(const QUuid& uuid, const QString& value);
    bool setDemandPointTags(const QUuid& uuid, const QStringList& value);
    // Leaves the attachment as it is.
    bool setDemandPointCoordinate(const QUuid& uuid, const CoordinateWGS84& value);
    bool setDemandPointDemandCategoryName(const QUuid& uuid, int index, const QString& value);
    bool setDemandPointDemandBaseDemandM3PerH(const QUuid& uuid, int index, double value);
    bool setDemandPointDemandPatternMode(const QUuid& uuid, int index,
                                         HydraulicTimePatternMode value);
    bool setDemandPointDemandPatternUuid(const QUuid& uuid, int index, const QUuid& value);
    bool setDemandPointDemandSourceMethod(const QUuid& uuid, int index,
                                          HydraulicDemandSourceMethod value);
    bool setDemandPointDemandNote(const QUuid& uuid, int index, const QString& value);
    bool removeDemandPointDemand(const QUuid& uuid, int index);
    // Replaces the meter the point holds, which must have the same UUID.
    bool setDemandPointMeter(const QUuid& uuid, const WaterMeter& meter);
    bool removeDemandPointMeter(const QUuid& uuid);

    // Attachment operations. A failed one writes nothing.
    bool attachDemandPointToPipe(const QUuid& point, const QUuid& pipe, double position);
    bool setDemandPointPipeAllocationMode(const QUuid& point,
                                          HydraulicDemandPointPipeAllocationMode mode);
    bool setDemandPointPipeAssignedJunction(const QUuid& point, const QUuid& junction);
    bool attachDemandPointToJunction(const QUuid& point, const QUuid& junction);
    bool clearDemandPointAttachment(const QUuid& point);
    // For a point pipe-attached in assigned-junction mode: the end junction of
    // the pipe nearer to its position (node 1 at exactly 0.5); reservoir and
    // tank ends do not count. False, with no assigned junction, when neither
    // end is a junction.
    bool assignDemandPointToNearestPipeJunction(HydraulicDemandPoint& point,
                                                const HydraulicLinkPipe& pipe) const;
    void recalculateConnectedPipeLengths(const QUuid& node);

    // Adding. New entities get a time-ordered UUID, the next free identifier
    // and today as the date added.
    QUuid addJunction(const CoordinateWGS84& coordinate);
    QUuid addReservoir(const CoordinateWGS84& coordinate);
    QUuid addTank(const CoordinateWGS84& coordinate);
    QUuid addDemandPoint(const CoordinateWGS84& coordinate);
    // Null when an end is missing or both ends are the same node.
    QUuid addPipe(const QUuid& node1, const QUuid& node2, const QList<CoordinateWGS84>& vertices);
    QUuid addPump(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre);
    QUuid addValve(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre);
    bool addJunctionDemand(const QUuid& junction, const HydraulicDemand& demand);
    bool addDemandPointDemand(const QUuid& point, const HydraulicDemand& demand);
    bool addDemandPointMeter(const QUuid& point);
    QUuid addPumpSimpleControl(const QUuid& pump, HydraulicControlSimpleType type,
                               const QUuid& triggerNode);

    // Deleting. Every delete also removes what would otherwise point at the
    // deleted entity: demand-point attachments, the links of a node, the
    // simple controls acting on a deleted link or triggered by a deleted node,
    // and the anchors of map labels on a deleted node.
    bool deleteJunction(const QUuid& uuid);
    bool deleteReservoir(const QUuid& uuid);
    bool deleteTank(const QUuid& uuid);
    bool deleteDemandPoint(const QUuid& uuid);
    bool deletePipe(const QUuid& uuid);
    bool deletePump(const QUuid& uuid);
    bool deleteValve(const QUuid& uuid);
    // Deletes many entities in one pass over each list; the result names what
    // was removed. Each UUID asked for removes its first entity of that kind,
    // as the single deletes do. The box of the removed coordinates and
    // vertices goes to removedExtent when given, the positions the removed
    // entities held to removedPositions.
    HydraulicEntityDeletion deleteEntities(const HydraulicEntityDeletion& request,
                                           NetworkBoundingBoxWgs84* removedExtent = nullptr,
                                           NetworkRemovalPositions* removedPositions = nullptr);

    // Cuts the pipe at a vertex, with the node taking the vertex's place; the
    // second half is a new pipe. Null when refused.
    QUuid splitPipeAtVertex(const QUuid& pipe, int vertexIndex, const QUuid& node);
    // Joins the two halves of a split again at the node's present coordinate.
    bool undoPipeSplit(const QUuid& firstPipe, const QUuid& secondPipe, const QUuid& node);

    // Moves many entities at once, all or nothing: a key that names no
    // entity of its hash's kind rejects the whole batch before any write.
    GeometryBatchResult applyGeometryBatch(const HydraulicGeometryBatch& batch);

private:
    static double lengthAlong(const CoordinateWGS84& start,
                              const QList<HydraulicLinkVertex>& vertices,
                              const CoordinateWGS84& end);
    QSet<QUuid> applyBatchToPipes(const HydraulicGeometryBatch& batch);
    void removeLinksOf(HydraulicEntityDeletion& removed, const HydraulicEntityDeletion& request,
                       NetworkBoundingBoxWgs84* extent, NetworkRemovalPositions& positions);
    void removeDemandPoints(HydraulicEntityDeletion& removed, const QSet<QUuid>& uuids,
                            NetworkBoundingBoxWgs84* extent, NetworkRemovalPositions& positions);
    void removeReferencesTo(const HydraulicEntityDeletion& removed);
    bool nodeIsJunction(const QUuid& uuid) const;

    NetworkHydraulic& network_;
    // Look-ups are const, yet bring the index up to date.
    mutable network_entity_access::NetworkEntityIndex index_;
};
