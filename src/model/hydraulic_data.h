/*
 * Holds one network together with what is derived from it: run results, symbology ranges, a
 * bounding box and a render snapshot. A write goes through editor_, which works on network_
 * directly, and then to markNetworkChanged, which raises the revision counters and flags the
 * caches that are rebuilt when next read. Signals tell listeners what changed, so that they can
 * read again. The editor stays bound to network_ for the life of the object, which is why a new
 * network is moved into the same member.
 */
#pragma once

#include "config/coordinate_wgs84.h"
#include "config/network_symbology_settings.h"
#include "model/entity_metadata.h"
#include "model/hydraulic_entity_common_data.h"
#include "model/hydraulic_geometry_batch.h"
#include "model/hydraulic_network_editor.h"
#include "model/hydraulic_simulation_result.h"
#include "model/hydraulic_symbology_min_max_values.h"
#include "model/hydraulic_symbology_values.h"
#include "model/network_bounding_box_wgs84.h"
#include "model/network_hydraulic.h"
#include "model/network_render_snapshot.h"
#include "model/water_quality_simulation_result.h"
#include "model/water_quality_solver_options.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <optional>
#include <vector>

// Getter and setter pairs of one stored symbology quantity.
#define ZARVO_SYMBOLOGY_VALUE_ACCESSORS(stem, Stem)                                        \
    double stem##Minimum() const { return storedSymbologyValues()[SymbologyQuantity::Stem].minimum; } \
    double stem##Maximum() const { return storedSymbologyValues()[SymbologyQuantity::Stem].maximum; } \
    void set##Stem##Minimum(double value)                                                    \
    {                                                                                        \
        storedSymbologyValues()[SymbologyQuantity::Stem].minimum = value;                    \
    }                                                                                        \
    void set##Stem##Maximum(double value)                                                    \
    {                                                                                        \
        storedSymbologyValues()[SymbologyQuantity::Stem].maximum = value;                    \
    }

// The live network model. It owns the one network the user works on and the
// editor every change goes through, keeps the results of the last run and
// hides them as soon as the network changes, and announces every change by
// signal. GUI thread only.
class HydraulicData : public QObject {
    Q_OBJECT

public:
    // Decides how much is redone after an edit: both kinds outdate the symbology ranges and the
    // error entities, but only Geometry also outdates the render snapshot and sends
    // signalNetworkGeometryChanged.
    enum class NetworkChange : int {
        // Leaves geometryRevision_ as it is, so the cached render snapshot is kept and only gets a
        // new visual revision.
        Attribute = 0,
        // Positions, heights, topology or attachments.
        Geometry = 1,
    };

    // The first signalNetworkLoaded comes from a zero timer, not from the constructor. Whoever
    // connects before control returns to the event loop therefore still receives it.
    explicit HydraulicData(QObject* parent = nullptr);
    ~HydraulicData() override;

    // Network access and lookups.
    const NetworkHydraulic& networkHydraulic() const { return network_; }
    // A reference to the live list: replaceNetworkHydraulic and setSourceTraceOriginNodeUuid
    // change what it shows, so copy it to keep a fixed set of options.
    const QList<WaterQualitySolverOptions>& simulationQualityRunOptions() const
    {
        return qualityRunOptions_;
    }
    // Null when no origin is set. It can be set even if no option in the list is a source trace.
    QUuid sourceTraceOriginNodeUuid() const { return sourceTraceOrigin_; }
    // The result is a copy of the record, so changing it does not change the network, and it falls
    // behind with the next edit. Fetch it again after a change signal.
    std::optional<HydraulicNodeJunction> junction(const QUuid& uuid) const;
    std::optional<HydraulicNodeReservoir> reservoir(const QUuid& uuid) const;
    std::optional<HydraulicNodeTank> tank(const QUuid& uuid) const;
    std::optional<HydraulicDemandPoint> demandPoint(const QUuid& uuid) const;
    std::optional<HydraulicLinkPipe> pipe(const QUuid& uuid) const;
    std::optional<HydraulicLinkPump> pump(const QUuid& uuid) const;
    std::optional<HydraulicLinkValve> valve(const QUuid& uuid) const;
    // Tells which list of nodes holds the UUID. A link, a demand point, an unknown UUID and a null
    // one all give nullopt, so an empty answer does not mean that the entity is missing from the
    // network.
    std::optional<InfrastructureEntity> nodeEntityType(const QUuid& uuid) const;
    // The counterpart for pipes, pumps and valves; a UUID that belongs to a node gives nullopt.
    std::optional<InfrastructureEntity> linkEntityType(const QUuid& uuid) const;
    // Only the lookup for the given kind is tried, so kind must be the entity's real one. Take it
    // from nodeEntityType when it is not known.
    std::optional<HydraulicNodeCommonData> nodeCommonData(InfrastructureEntity kind,
                                                          const QUuid& uuid) const;
    // Unlike the node version the result has no coordinate; it carries id, UUID and metadata.
    std::optional<HydraulicLinkCommonData> linkCommonData(InfrastructureEntity kind,
                                                          const QUuid& uuid) const;
    // Moves on geometry changes only, while visualRevision moves on every recorded change. After
    // startUp on a new model both are 1; an attribute edit then gives 1 and 2, and a geometry edit
    // after that gives 2 and 3.
    quint64 geometryRevision() const { return geometryRevision_; }
    quint64 visualRevision() const { return visualRevision_; }
    // In UTC, and invalid until the first change is recorded. Starting up and loading a network
    // count as changes too, so this is not simply the time of the user's last edit.
    QDateTime timeChangedLast() const { return timeChangedLast_; }

    // Null clears the origin; a UUID that is no node is refused.
    bool setSourceTraceOriginNodeUuid(const QUuid& uuid);

    // Result timelines.
    bool hasSimulationResults() const;
    // Hands out the stored timeline without looking at resultsStale_, so having a value here does
    // not mean that the results still fit the network.
    const std::optional<HydraulicSimulationResultTimeline>& simulationResultTimeline() const
    {
        return hydraulicResults_;
    }
    const HydraulicSimulationStatus* simulationStatus() const;
    // Starts at -1, which is no valid position in a list; test for it before using the index.
    int currentSimulationResultIndex() const { return currentResultIndex_; }
    const HydraulicSimulationResult* currentSimulationResult() const;
    bool setCurrentSimulationResultIndex(int index);
    bool hasWaterQualitySimulationResults() const;
    const QList<WaterQualitySimulationResultTimeline>& waterQualitySimulationResultTimelines() const
    {
        return waterQualityTimelines_;
    }
    // The chosen timeline is held as a value of its own beside the list, not as a position in it.
    // Code that changes one of the two has to bring the other into line.
    const std::optional<WaterQualitySimulationResultTimeline>&
    waterQualitySimulationResultTimeline() const
    {
        return currentWaterQualityTimeline_;
    }
    const HydraulicSimulationStatus* waterQualitySimulationStatus() const;
    const WaterQualitySimulationResult* currentWaterQualitySimulationResult() const;
    const WaterQualitySimulationResult* currentWaterQualitySimulationResult(
        WaterQualityAnalysisType analysis) const;
    void setSimulationResultTimeline(const HydraulicSimulationResultTimeline& timeline);
    void clearSimulationResultTimeline();
    void setWaterQualitySimulationResultTimelines(
        const QList<WaterQualitySimulationResultTimeline>& timelines);
    void setWaterQualitySimulationResultTimeline(
        const WaterQualitySimulationResultTimeline& timeline);
    void clearWaterQualitySimulationResultTimeline();

    // Staleness and run-status errors.
    void markSimulationResultTimelineStale(const QUuid& uuid);
    void markSimulationResultTimelineStale(const QList<QUuid>& uuids);
    void markSimulationDiagnosticEntityStale(const QUuid& uuid);
    bool simulationDiagnosticsStale() const;
    bool simulationDiagnosticEntityStale(const QUuid& uuid) const;
    const QSet<QUuid>& simulationStaleDiagnosticEntityUuids() const { return staleEntities_; }
    QUuid simulationErrorEntityUuid() const;
    InfrastructureEntity simulationErrorEntityType() const;
    // Returned by value, which costs little because QHash shares its data until one side writes.
    // The caller's map therefore stays whole when errorEntities_ is rebuilt later.
    QHash<QUuid, InfrastructureEntity> simulationErrorEntities() const;

    // Change machinery and import. Every edit ends with markNetworkChanged.
    void markNetworkChanged(NetworkChange change, const QUuid& uuid);
    // False when memory ran short before the new network was whole: the
    // model is then as it was, its results too, and nothing is announced.
    bool replaceNetworkHydraulic(NetworkHydraulic network,
                                 QList<WaterQualitySolverOptions> options);

    // The render snapshot, built at most once per geometry revision.
    const NetworkRenderSnapshot& networkRenderSnapshot() const;
    // Builds without comparing revisions, so networkRenderSnapshot is the cheaper way to read. It
    // can be const because it writes only the mutable cache. References handed out earlier point
    // to that same cache and show the new content afterwards.
    void rebuildNetworkRenderSnapshot() const;
    // For edits that leave geometryRevision_ alone but change something the snapshot holds; the
    // revision test would otherwise keep serving the old content. The whole snapshot is built
    // again, not just part of it.
    void refreshNetworkRenderSnapshotIds();

    // Requests for listeners elsewhere; the model does not change.
    void requestEntityLocate(InfrastructureEntity kind, const QUuid& uuid);
    // An unknown UUID is dropped silently, so the caller gets no signal and no error.
    void requestDemandPointAttachmentSelection(const QUuid& uuid);
    // Covers pipes only; pumps and valves at the node are not announced here. It walks the entire
    // pipe list, so its cost grows with the network and not with the number of connected pipes.
    void emitConnectedPipeChanges(const QUuid& nodeUuid);

    // Stored symbology values, rebuilt from the network after every edit.
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeElevationM, NodeElevationM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeBaseDemandM3PerH, NodeBaseDemandM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeTotalDemandM3PerH, NodeTotalDemandM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeDemandDeficitM3PerH, NodeDemandDeficitM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeEmitterFlowM3PerH, NodeEmitterFlowM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeLeakageM3PerH, NodeLeakageM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeHeadM, NodeHeadM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodePressureM, NodePressureM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeChlorineMgPerL, NodeChlorineMgPerL)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeRiverWaterPercent, NodeRiverWaterPercent)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(nodeLakeWaterPercent, NodeLakeWaterPercent)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkDiameterMm, LinkDiameterMm)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkLengthM, LinkLengthM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkRoughnessHw, LinkRoughnessHw)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkRoughnessDwMm, LinkRoughnessDwMm)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkRoughnessCm, LinkRoughnessCm)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkFlowRateM3PerH, LinkFlowRateM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkVelocityMPerS, LinkVelocityMPerS)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkHeadLossM, LinkHeadLossM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkLeakageM3PerH, LinkLeakageM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkChlorineMgPerL, LinkChlorineMgPerL)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkRiverWaterPercent, LinkRiverWaterPercent)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(linkLakeWaterPercent, LinkLakeWaterPercent)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapElevationM, HeatmapElevationM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapTotalDemandM3PerH, HeatmapTotalDemandM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapDemandDeficitM3PerH, HeatmapDemandDeficitM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapLeakageM3PerH, HeatmapLeakageM3PerH)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapHeadM, HeatmapHeadM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapPressureM, HeatmapPressureM)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapChlorineMgPerL, HeatmapChlorineMgPerL)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapRiverWaterPercent, HeatmapRiverWaterPercent)
    ZARVO_SYMBOLOGY_VALUE_ACCESSORS(heatmapLakeWaterPercent, HeatmapLakeWaterPercent)
    void rebuildSymbologyMinMaxValues();
    NetworkSymbologyRanges symbologyRanges(const NetworkSymbologySettings& settings) const;

    // Bounding box.
    bool boundingBoxWgs84Valid() const { return boundingBox_.valid(); }
    // Passes on the stored corner without a check of its own, so ask boundingBoxWgs84Valid first.
    const CoordinateWGS84& boundingBoxWgs84Minimum() const { return boundingBox_.minimum(); }
    const CoordinateWGS84& boundingBoxWgs84Maximum() const { return boundingBox_.maximum(); }
    bool extendBoundingBoxWgs84(const CoordinateWGS84& coordinate);
    void rebuildBoundingBoxWgs84();
    void updateBoundingBoxWgs84(const CoordinateWGS84& previous, const CoordinateWGS84& current);

    // Turns a selection made anywhere into one typed selection signal.
    void setSelectedUuid(InfrastructureEntity kind, const QUuid& uuid);

    // Edit operations. Each calls the editor and, only on success, records
    // and announces the change.
    bool emitNodeChangedIfSuccessful(const QUuid& uuid, bool success, NetworkChange change);
    // The change argument matters: Attribute for an edit that alters what the render snapshot
    // shows would leave the old snapshot in use, since it is rebuilt only when the geometry
    // revision differs.
    bool emitLinkChangedIfSuccessful(const QUuid& uuid, bool success, NetworkChange change);

    // Input type and values have separate setters, so switching the type and entering a value are
    // two edits with two announcements. A listener may read the state in between.
    bool setJunctionElevationInputType(const QUuid& uuid, HydraulicNodeElevationInputType value);
    bool setJunctionElevationM(const QUuid& uuid, double value);
    bool setJunctionTerrainElevationM(const QUuid& uuid, double value);
    bool setJunctionElevationOffsetM(const QUuid& uuid, double value);
    bool setReservoirHeadInputType(const QUuid& uuid, HydraulicNodeElevationInputType value);
    bool setReservoirHeadM(const QUuid& uuid, double value);
    bool setReservoirTerrainElevationM(const QUuid& uuid, double value);
    bool setReservoirHeadOffsetM(const QUuid& uuid, double value);
    bool setTankElevationInputType(const QUuid& uuid, HydraulicNodeElevationInputType value);
    bool setTankBottomElevationM(const QUuid& uuid, double value);
    bool setTankTerrainElevationM(const QUuid& uuid, double value);
    bool setTankBottomOffsetM(const QUuid& uuid, double value);

    bool setNodeId(const QUuid& uuid, const QString& value);
    bool setNodeModelRole(const QUuid& uuid, EntityModelRole value);
    // An empty optional stands for no date; there is no need for an invalid QDate as a marker.
    bool setNodeDateAdded(const QUuid& uuid, const std::optional<QDate>& value);
    bool setNodeDateInstalled(const QUuid& uuid, const std::optional<QDate>& value);
    bool setNodeEnabled(const QUuid& uuid, bool value);
    bool addJunctionDemand(const QUuid& uuid, const HydraulicDemand& demand);
    // The index is a position in the demand list, not a lasting key. After removing index 1 of
    // three entries the former entry 2 is found at 1, so indices kept from before must be read
    // again.
    bool removeJunctionDemand(const QUuid& uuid, int index);
    bool setJunctionDemandCategoryName(const QUuid& uuid, int index, const QString& value);
    bool setJunctionDemandBaseDemandM3PerH(const QUuid& uuid, int index, double value);
    bool setJunctionDemandPatternMode(const QUuid& uuid, int index, HydraulicTimePatternMode value);
    // Separate from the pattern mode, so a change of both is recorded and announced twice.
    bool setJunctionDemandPatternUuid(const QUuid& uuid, int index, const QUuid& value);
    bool setJunctionDemandSourceMethod(const QUuid& uuid, int index,
                                       HydraulicDemandSourceMethod value);
    bool setJunctionDemandNote(const QUuid& uuid, int index, const QString& value);
    bool setJunctionEmitterCoefficient(const QUuid& uuid, double value);
    bool setJunctionEmitterPressureExponent(const QUuid& uuid, double value);
    bool setNodeInitialChemicalConcentrationMgPerL(const QUuid& uuid, double value);
    bool setNodeInitialWaterAgeH(const QUuid& uuid, double value);
    bool setNodeQualitySourceType(const QUuid& uuid, HydraulicNodeQualitySourceType value);
    bool setNodeQualitySourceChemicalConcentrationMgPerL(const QUuid& uuid, double value);
    bool setNodeQualitySourceMassFlowMgPerMin(const QUuid& uuid, double value);
    bool setNodeQualitySourcePatternUuid(const QUuid& uuid, const QUuid& value);
    bool setReservoirHeadPatternMode(const QUuid& uuid, HydraulicTimePatternMode value);
    bool setReservoirHeadPatternUuid(const QUuid& uuid, const QUuid& value);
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

    bool setLinkId(const QUuid& uuid, const QString& value);
    bool setLinkModelRole(const QUuid& uuid, EntityModelRole value);
    bool setLinkDateAdded(const QUuid& uuid, const std::optional<QDate>& value);
    bool setLinkDateInstalled(const QUuid& uuid, const std::optional<QDate>& value);
    bool setLinkEnabled(const QUuid& uuid, bool value);
    bool setPipeInitialStatus(const QUuid& uuid, HydraulicLinkPipeInitialStatus value);
    bool setPipeDiameterMm(const QUuid& uuid, double value);
    // An empty optional means that no measured length is given, which is different from a length
    // of 0.
    bool setPipeMeasuredLengthM(const QUuid& uuid, const std::optional<double>& value);
    bool setPipeMaterialUuid(const QUuid& uuid, const QUuid& value);
    bool setPipeRoughnessMode(const QUuid& uuid, HydraulicPipeRoughnessMode value);
    bool setPipeRoughnessHw(const QUuid& uuid, double value);
    bool setPipeRoughnessDwMm(const QUuid& uuid, double value);
    bool setPipeRoughnessCm(const QUuid& uuid, double value);
    bool setPipeMinorLoss(const QUuid& uuid, double value);
    bool setPipeOverrideBulkReaction(const QUuid& uuid, bool value);
    bool setPipeOverrideWallReaction(const QUuid& uuid, bool value);
    bool setPipeBulkReactionCoefficient(const QUuid& uuid, double value);
    bool setPipeWallReactionCoefficient(const QUuid& uuid, double value);
    bool setPumpDefinitionType(const QUuid& uuid, HydraulicLinkPumpDefinitionType value);
    bool setPumpConstantPowerKw(const QUuid& uuid, double value);
    bool setPumpInitialSpeed(const QUuid& uuid, double value);
    bool setPumpInitialStatus(const QUuid& uuid, HydraulicLinkPumpInitialStatus value);
    bool setPumpSpeedPatternUuid(const QUuid& uuid, const QUuid& value);
    bool setPumpSimpleControl(const QUuid& uuid, const HydraulicControlSimple& control);
    // The first UUID names the pump, the second the control. Both have the same type, so the
    // compiler does not notice when they are swapped.
    bool removePumpSimpleControl(const QUuid& uuid, const QUuid& control);
    // Type and curve travel together, so listeners get one change and do not see a new type paired
    // with the old curve.
    bool setPumpEfficiencyInput(const QUuid& uuid, HydraulicLinkPumpEfficiencyInputType type,
                                const QUuid& curve);
    bool setPumpEnergyPricePerKwh(const QUuid& uuid, double value);
    // Takes the pattern along with the type for the same reason: the pair changes in one edit.
    bool setPumpEnergyPriceInput(const QUuid& uuid, HydraulicLinkPumpEnergyPriceInputType type,
                                 const QUuid& pattern);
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

    bool setDemandPointId(const QUuid& uuid, const QString& value);
    bool setDemandPointModelRole(const QUuid& uuid, EntityModelRole value);
    bool setDemandPointDateAdded(const QUuid& uuid, const std::optional<QDate>& value);
    bool setDemandPointDateInstalled(const QUuid& uuid, const std::optional<QDate>& value);
    bool setDemandPointEnabled(const QUuid& uuid, bool value);
    bool setDemandPointDescription(const QUuid& uuid, const QString& value);
    bool setDemandPointComment(const QUuid& uuid, const QString& value);
    bool setDemandPointTags(const QUuid& uuid, const QStringList& value);
    bool addDemandPointDemand(const QUuid& uuid, const HydraulicDemand& demand);
    // As with junction demands, the entries after the removed one move down by one place.
    bool removeDemandPointDemand(const QUuid& uuid, int index);
    bool setDemandPointDemandCategoryName(const QUuid& uuid, int index, const QString& value);
    bool setDemandPointDemandBaseDemandM3PerH(const QUuid& uuid, int index, double value);
    bool setDemandPointDemandPatternMode(const QUuid& uuid, int index,
                                         HydraulicTimePatternMode value);
    bool setDemandPointDemandPatternUuid(const QUuid& uuid, int index, const QUuid& value);
    bool setDemandPointDemandSourceMethod(const QUuid& uuid, int index,
                                          HydraulicDemandSourceMethod value);
    bool setDemandPointDemandNote(const QUuid& uuid, int index, const QString& value);
    bool addDemandPointMeter(const QUuid& uuid);
    bool setDemandPointMeter(const QUuid& uuid, const WaterMeter& meter);
    bool removeDemandPointMeter(const QUuid& uuid);
    bool setDemandPointPipeAllocationMode(const QUuid& uuid,
                                          HydraulicDemandPointPipeAllocationMode mode);
    bool setDemandPointPipeAssignedJunction(const QUuid& uuid, const QUuid& junction);

    bool setNodeCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate);
    bool setDemandPointCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate);
    bool setPumpCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate);
    bool setValveCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate);
    // Index counts within the pipe's vertex list. Replacing that list with setPipeVertices may
    // leave an index from before pointing at another vertex or past the end.
    bool setPipeVertexCoordinate(const QUuid& uuid, int index, const CoordinateWGS84& coordinate);
    bool setPipeVertices(const QUuid& uuid, const QList<CoordinateWGS84>& vertices);
    // Point first, then pipe: both are plain UUIDs, so the order is the caller's responsibility.
    bool attachDemandPointToPipe(const QUuid& point, const QUuid& pipe, double position);
    bool attachDemandPointToJunction(const QUuid& point, const QUuid& junction);
    bool clearDemandPointAttachment(const QUuid& point);

    // Adding returns the new entity's UUID, null on failure.
    QUuid addJunction(const CoordinateWGS84& coordinate);
    QUuid addReservoir(const CoordinateWGS84& coordinate);
    QUuid addTank(const CoordinateWGS84& coordinate);
    QUuid addDemandPoint(const CoordinateWGS84& coordinate);
    QUuid addPipe(const QUuid& node1, const QUuid& node2, const QList<CoordinateWGS84>& vertices);
    QUuid addPump(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre);
    QUuid addValve(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre);
    // The trigger node matters for the two level or pressure types only; the two time types go by
    // triggerElapsedTimeS or triggerTimeOfDayS instead.
    QUuid addPumpSimpleControl(const QUuid& pump, HydraulicControlSimpleType type,
                               const QUuid& triggerNode);
    // Each single deletion is a geometry change of its own. Three calls mean three new revisions
    // and three snapshots if one is read in between, where deleteEntities needs one; prefer that
    // for a selection.
    bool deleteJunction(const QUuid& uuid);
    bool deleteReservoir(const QUuid& uuid);
    bool deleteTank(const QUuid& uuid);
    bool deleteDemandPoint(const QUuid& uuid);
    bool deletePipe(const QUuid& uuid);
    bool deletePump(const QUuid& uuid);
    bool deleteValve(const QUuid& uuid);
    // Deletes many entities as one geometry change; the result names what was
    // removed (see HydraulicNetworkEditor::deleteEntities).
    HydraulicEntityDeletion deleteEntities(const HydraulicEntityDeletion& request);
    // Returns the UUID of the new second pipe.
    QUuid splitPipeAtVertex(const QUuid& pipe, int vertexIndex, const QUuid& node);
    // Needs the three UUIDs of the split: the pipe that was split, the second pipe that
    // splitPipeAtVertex returned and the node passed to it. Keep them if the split is to be
    // undone.
    bool undoPipeSplit(const QUuid& firstPipe, const QUuid& secondPipe, const QUuid& node);

    // The only edit that compares the new value with the old one.
    void setSimulationHeadlossFormula(HydraulicHeadlossFormula formula);

    // Moves many entities as one geometry change; false when the batch names
    // an entity that does not exist, and then nothing changes.
    bool applyGeometryBatch(const HydraulicGeometryBatch& batch);

signals:
    // Sent on start-up as well as after a load, and in both cases after
    // signalNetworkGeometryChanged. A listener to both thus hears of the geometry first.
    void signalNetworkLoaded();
    // By the time it is sent the origin and the options agree with the change, so a slot can read
    // both.
    void signalWaterQualityOptionsChanged();
    void signalSimulationResultTimelineChanged(bool available);
    void signalWaterQualitySimulationResultTimelineChanged(bool available);
    void signalCurrentSimulationResultChanged(int result_index);
    void signalSimulationHeadlossFormulaChanged();
    // Carries the revision just reached. A listener can compare it with the one it last drew and
    // skip work it has already done.
    void signalNetworkGeometryChanged(quint64 geometry_revision);
    void signalBoundingBoxWgs84Changed();
    void signalNodeChanged(InfrastructureEntity entity_type, const QUuid& uuid);
    void signalDemandPointChanged(const QUuid& uuid);
    void signalDemandPointAttachmentSelectionRequested(const QUuid& uuid);
    // May also come for a pipe whose own record is unchanged: emitConnectedPipeChanges sends it
    // because of the node at one of its ends.
    void signalLinkChanged(InfrastructureEntity entity_type, const QUuid& uuid);
    // requestEntityLocate sends it only after finding the entity under the given kind, so a slot
    // can look it up right away.
    void signalEntityLocateRequested(InfrastructureEntity entity_type, const QUuid& uuid);
    // The record comes by reference. In a direct connection rely on it only while the slot runs,
    // and copy what is needed later.
    void signalSelectedTank(const HydraulicNodeTank& tank);
    void signalSelectedReservoir(const HydraulicNodeReservoir& reservoir);
    void signalSelectedJunction(const HydraulicNodeJunction& junction);
    void signalSelectedPipe(const HydraulicLinkPipe& pipe);
    void signalSelectedPump(const HydraulicLinkPump& pump);
    void signalSelectedValve(const HydraulicLinkValve& valve);
    void signalSelectedDemandPoint(const HydraulicDemandPoint& demand_point);

private:
    // What dropping the results took away, for the signals that tell it.
    struct DroppedResults {
        bool hydraulic = false;
        bool waterQuality = false;
        bool index = false;
    };

    // Runs from the constructor's timer. The timer has this object as its context, so nothing is
    // called if the model is destroyed before the event loop gets to it.
    void startUp();
    // Sends no signal but reports what was there. It is noexcept because replaceNetworkHydraulic
    // calls it after the last step that may fail, and nothing may interrupt the swap from then on.
    DroppedResults dropSimulationResults() noexcept;
    // The second half of dropping results, kept apart so that the caller can finish its own
    // changes first. Calling it before the new network is in place would let slots read a
    // half-changed model.
    void announceDroppedResults(const DroppedResults& dropped);
    // The Minimum and Maximum getters read through this and not from symbologyValues_, which may
    // be out of date after an edit.
    const HydraulicSymbologyMinMaxValues& storedSymbologyValues() const;
    // For the setters. They write into the same values that a rebuild fills in, so a limit set by
    // hand lasts until the rebuild that follows the next network change.
    HydraulicSymbologyMinMaxValues& storedSymbologyValues();
    bool hydraulicResultsShown() const;
    bool waterQualityTimelineShown(const WaterQualitySimulationResultTimeline& timeline) const;
    const WaterQualitySimulationResult* waterQualityResultAtCurrentTime(
        const WaterQualitySimulationResultTimeline& timeline) const;
    InfrastructureEntity errorEntityKind(HydraulicSimulationStatusEnums::EntityType type,
                                         const QUuid& uuid) const;
    QHash<QUuid, InfrastructureEntity> resolveSimulationErrorEntities() const;
    // The default suits plain attributes. A caller that moves or attaches a demand point has to
    // pass Geometry, or geometryRevision_ and the render snapshot stay behind.
    bool announceDemandPointChange(const QUuid& uuid, bool success,
                                   NetworkChange change = NetworkChange::Attribute);
    bool emitBoundingBoxChangedIfExtended(const CoordinateWGS84& coordinate);
    void followRemovalInBoundingBoxWgs84(const NetworkBoundingBoxWgs84& removed);
    // The previous vertices must be copied before the editor is called, because it changes the
    // records in network_ in place and the old positions are gone afterwards.
    bool announceLinkCenterMove(const QUuid& uuid,
                                const QList<HydraulicLinkVertex>& previousVertices,
                                const CoordinateWGS84& centre);
    QUuid announceAddedEntity(const QUuid& uuid, const CoordinateWGS84& coordinate);
    void markBatchDiagnosticsStale(const HydraulicGeometryBatch& batch);
    // The changed pipes come as a set, so a pipe with both end nodes in the batch is handled once
    // and not twice.
    void updateRenderSnapshotAfterBatch(const HydraulicGeometryBatch& batch,
                                        const QSet<QUuid>& changedPipes);
    void emitBatchChanges(const HydraulicGeometryBatch& batch, const QSet<QUuid>& changedPipes);

    // Must stay declared before editor_: members are built in declaration order, and the editor is
    // bound to this object in the constructor. Assign into it to change the network.
    NetworkHydraulic network_;
    // The SourceTrace entries carry the origin as well; setSourceTraceOriginNodeUuid writes it to
    // all of them, so do not change one alone.
    QList<WaterQualitySolverOptions> qualityRunOptions_;
    // Kept beside the options so that the choice survives while no source trace is among them.
    // Loading a network sets it anew from the loaded options.
    QUuid sourceTraceOrigin_;
    // Also owns the entity index, which has to match the lists in network_. Code that changes the
    // lists without the editor must replace the index too, as replaceNetworkHydraulic does.
    HydraulicNetworkEditor editor_;
    // Empty without a run. markNetworkChanged does not reset it but has it marked stale, and skips
    // even that while it is empty.
    std::optional<HydraulicSimulationResultTimeline> hydraulicResults_;
    // One per result of the timeline, folded when it is set.
    std::vector<HydraulicResultRanges> resultRanges_;
    QList<WaterQualitySimulationResultTimeline> waterQualityTimelines_;
    std::optional<WaterQualitySimulationResultTimeline> currentWaterQualityTimeline_;
    // Has to be kept within the timeline whenever that is replaced, or go back to -1 when there is
    // none.
    int currentResultIndex_ = -1;
    bool resultsStale_ = false;
    QSet<QUuid> staleEntities_;
    // The key of the snapshot cache. Raising it is what makes the next read rebuild, so a geometry
    // edit that forgets it leaves the old picture in place.
    quint64 geometryRevision_ = 0;
    // Copied into the snapshot on every read without a rebuild, so that a reader can notice
    // attribute changes.
    quint64 visualRevision_ = 0;
    QDateTime timeChangedLast_;
    NetworkBoundingBoxWgs84 boundingBox_;
    // Rebuilt when first read after a change, so that an edit costs no pass
    // over the whole network; reads see what a rebuild at the change gives,
    // as every change of the network is recorded by markNetworkChanged.
    mutable HydraulicSymbologyMinMaxValues symbologyValues_;
    // May start as false, since startUp records a change and so sets it before signalNetworkLoaded
    // is sent.
    mutable bool symbologyValuesOutdated_ = false;
    // The entities the results' errors name, as the map asks for them on
    // every redraw; outdated by a new timeline and by any network change,
    // which may change the kind a node or link UUID resolves to.
    mutable QHash<QUuid, InfrastructureEntity> errorEntities_;
    // Starts as true because the map has not been built yet. It is mutable along with the map, as
    // const readers fill the cache.
    mutable bool errorEntitiesOutdated_ = true;
    // Rebuilt by const readers, so it is a mutable cache.
    mutable NetworkRenderSnapshot renderSnapshot_;
};

#undef ZARVO_SYMBOLOGY_VALUE_ACCESSORS
