/*
 * Holds the plain data records of network nodes, their demands and the demand points, together
 * with the enums that steer them. Records refer to patterns, curves, pipes and junctions by UUID
 * rather than by pointer, so a copied record keeps its references but the user of the record has
 * to look the target up. Where a quantity can be entered in several ways, the fields of all ways
 * exist side by side and an enum says which of them counts. Units are part of the member names.
 */
#pragma once

#include "config/coordinate_wgs84.h"
#include "model/entity_metadata.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Shared by junction elevation, reservoir head and tank bottom; resolvedNodeHeightM reads it to
// pick the fields that count.
enum class HydraulicNodeElevationInputType : int {
    DirectValue = 0,
    TerrainElevationPlusOffset = 1,
};

// Stored beside a pattern UUID but independent of it, so a UUID can remain set while the mode is
// Constant.
enum class HydraulicTimePatternMode : int {
    Constant = 0,
    TimePattern = 1,
};

enum class HydraulicDemandSourceMethod : int {
    ManualEstimation = 0,
    MeterData = 1,
    Scenario = 2,
};

// Types 1 to 4 map in this order onto the engine's concentration, mass,
// flow-paced and set-point sources.
enum class HydraulicNodeQualitySourceType : int {
    None = 0,
    Concentration = 1,
    MassBooster = 2,
    FlowPacedBooster = 3,
    SetpointBooster = 4,
};

// The tank carries diameter, area, volume and curve fields at the same time, whichever type is set
// here.
enum class HydraulicNodeTankGeometryInputType : int {
    Cylindrical = 0,
    UniformArea = 1,
    MaximumVolume = 2,
    VolumeCurve = 3,
};

enum class HydraulicNodeTankMixingModel : int {
    CompleteMix = 0,
    TwoCompartment = 1,
    FirstInFirstOut = 2,
    LastInFirstOut = 3,
};

// Test this before reading an attachment UUID, as undoPipeSplit does; the UUID alone does not say
// that the attachment is in force.
enum class HydraulicDemandPointAttachmentType : int {
    None = 0,
    Pipe = 1,
    Junction = 2,
};

enum class HydraulicDemandPointPipeAllocationMode : int {
    // Both end junctions share the demand by the pipe position.
    SplitByPipePosition = 0,
    // One end junction takes all of it.
    AssignedJunction = 1,
};

// Concentration and mass flow have fields of their own because their units differ, mg/L against
// mg/min, so one number could not serve both.
struct HydraulicNodeQualitySource {
    HydraulicNodeQualitySourceType type = HydraulicNodeQualitySourceType::None;
    double chemicalConcentrationMgPerL = 0.0;
    double massFlowMgPerMin = 0.0;
    QUuid patternUuid;
};

// One demand category of a junction or demand point.
struct HydraulicDemand {
    QString categoryName;
    double baseDemandM3PerH = 0.0;
    HydraulicTimePatternMode patternMode = HydraulicTimePatternMode::Constant;
    QUuid patternUuid;
    HydraulicDemandSourceMethod sourceMethod = HydraulicDemandSourceMethod::ManualEstimation;
    QString note;
};

struct HydraulicNodeJunction {
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    HydraulicNodeElevationInputType elevationInputType = HydraulicNodeElevationInputType::DirectValue;
    double elevationM = 0.0;
    double terrainElevationM = 0.0;
    double elevationOffsetM = 0.0;
    // The first demand is the primary one.
    QList<HydraulicDemand> demands;
    double emitterCoefficient = 0.0;
    // Emitter flow is the coefficient times the pressure raised to this exponent; at 0.5, four
    // times the pressure doubles the flow.
    double emitterPressureExponent = 0.5;
    double initialChemicalConcentrationMgPerL = 0.0;
    double initialWaterAgeH = 0.0;
    HydraulicNodeQualitySource qualitySource;
    EntityMetadata metadata;
};

// Unlike a junction, whose patterns belong to its single demands, a reservoir has one pattern, and
// it applies to the head.
struct HydraulicNodeReservoir {
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    HydraulicNodeElevationInputType headInputType = HydraulicNodeElevationInputType::DirectValue;
    double headM = 0.0;
    double terrainElevationM = 0.0;
    double headOffsetM = 0.0;
    HydraulicTimePatternMode headPatternMode = HydraulicTimePatternMode::Constant;
    QUuid headPatternUuid;
    double initialChemicalConcentrationMgPerL = 0.0;
    double initialWaterAgeH = 0.0;
    HydraulicNodeQualitySource qualitySource;
    EntityMetadata metadata;
};

struct HydraulicNodeTank {
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    HydraulicNodeElevationInputType elevationInputType = HydraulicNodeElevationInputType::DirectValue;
    double bottomElevationM = 0.0;
    double terrainElevationM = 0.0;
    double bottomOffsetM = 0.0;
    // Water levels are measured above the tank bottom.
    double waterLevelInitialM = 0.0;
    // With the bottom at 50 m, a level of 3 m puts the water surface at 53 m.
    double waterLevelMinimumM = 0.0;
    double waterLevelMaximumM = 0.0;
    HydraulicNodeTankGeometryInputType geometryInputType = HydraulicNodeTankGeometryInputType::Cylindrical;
    double diameterM = 0.0;
    double crossSectionAreaM2 = 0.0;
    double volumeAtMaximumLevelM3 = 0.0;
    double minimumVolumeM3 = 0.0;
    QUuid volumeCurveUuid;
    bool canOverflow = false;
    double initialChemicalConcentrationMgPerL = 0.0;
    double initialWaterAgeH = 0.0;
    HydraulicNodeQualitySource qualitySource;
    HydraulicNodeTankMixingModel qualityMixingModel = HydraulicNodeTankMixingModel::CompleteMix;
    double qualityMixingFraction = 1.0;
    // A separate flag lets 0 be a real coefficient, distinct from having no override.
    bool overrideBulkReaction = false;
    double bulkReactionCoefficient = 0.0;
    double bulkReactionOrder = 1.0;
    EntityMetadata metadata;
};

struct WaterMeter {
    QString id;
    QUuid uuid;
    QString manufacturer;
    QString model;
    QString serialNumber;
    EntityMetadata metadata;
};

// A customer connection point that carries demand and hangs on a pipe or a
// junction.
struct HydraulicDemandPoint {
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    // For Pipe, the pipe UUID and position count; for Junction, the attached junction UUID does.
    // splitPipeAtVertex resets the old attachment before it switches a point from one to the
    // other.
    HydraulicDemandPointAttachmentType attachmentType = HydraulicDemandPointAttachmentType::None;
    QUuid attachedPipeUuid;
    // Fraction 0..1 of the pipe length from its start node.
    double pipePosition = 0.0;
    HydraulicDemandPointPipeAllocationMode pipeAllocationMode =
        HydraulicDemandPointPipeAllocationMode::SplitByPipePosition;
    // Not to be confused with the attached junction: this one names the pipe end that takes the
    // demand while the point still hangs on the pipe.
    QUuid assignedJunctionUuid;
    QUuid attachedJunctionUuid;
    QList<HydraulicDemand> demands;
    // Empty when the point has no meter; otherwise the point owns the meter record by value.
    std::optional<WaterMeter> meter;
    EntityMetadata metadata;
};
