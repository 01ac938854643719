#pragma once

#include "config/coordinate_wgs84.h"
#include "model/entity_metadata.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

enum class HydraulicLinkPipeInitialStatus : int {
    Open = 0,
    Closed = 1,
    CheckValve = 2,
};

enum class HydraulicPipeRoughnessMode : int {
    ExplicitValues = 0,
    // The material library by pipe age; needs a material.
    MaterialAndAge = 1,
};

enum class HydraulicLinkPumpDefinitionType : int {
    ConstantPower = 0,
    OnePointCurve = 1,
    ThreePointCurve = 2,
    LibraryCurve = 3,
    MultiPointCurve = 4,
};

enum class HydraulicLinkPumpInitialStatus : int {
    On = 0,
    Off = 1,
};

enum class HydraulicLinkPumpEfficiencyInputType : int {
    Global = 0,
    Constant = 1,
    Curve = 2,
};

enum class HydraulicLinkPumpEnergyPriceInputType : int {
    Global = 0,
    Constant = 1,
    Pattern = 2,
};

enum class HydraulicLinkValveType : int {
    PRV = 0,
    PSV = 1,
    FCV = 2,
    PBV = 3,
    TCV = 4,
    GPV = 5,
    PCV = 6,
};

enum class HydraulicLinkValveInitialStatus : int {
    Active = 0,
    Open = 1,
    Closed = 2,
};

struct HydraulicLinkVertex {
    CoordinateWGS84 coordinate;
};

// Vertices are the bends between the end nodes, in order from node 1.
struct HydraulicLinkPipe {
    QString id;
    QUuid uuid;
    QUuid node1Uuid;
    QUuid node2Uuid;
    QList<HydraulicLinkVertex> vertices;
    // Derived from the geometry; a measured length, when present, is what the
    // engine gets.
    double lengthM = 0.0;
    std::optional<double> measuredLengthM;
    HydraulicLinkPipeInitialStatus initialStatus = HydraulicLinkPipeInitialStatus::Open;
    double diameterMm = 100.0;
    QUuid materialUuid;
    HydraulicPipeRoughnessMode roughnessMode = HydraulicPipeRoughnessMode::ExplicitValues;
    double roughnessHw = 130.0;
    double roughnessDwMm = 0.1;
    double roughnessCm = 0.013;
    double minorLoss = 0.0;
    bool overrideBulkReaction = false;
    double bulkReactionCoefficient = 0.0;
    double bulkReactionOrder = 1.0;
    bool overrideWallReaction = false;
    double wallReactionCoefficient = 0.0;
    double wallReactionOrder = 1.0;
    double leakAreaMm2Per100M = 0.0;
    double leakExpansionMm2PerMHead = 0.0;
    EntityMetadata metadata;
};

// A pump is drawn as a symbol; its first vertex is its centre.
struct HydraulicLinkPump {
    QString id;
    QUuid uuid;
    QUuid node1Uuid;
    QUuid node2Uuid;
    QList<HydraulicLinkVertex> vertices;
    HydraulicLinkPumpDefinitionType definitionType = HydraulicLinkPumpDefinitionType::ConstantPower;
    double constantPowerKw = 0.0;
    QUuid headCurveUuid;
    double initialSpeed = 1.0;
    HydraulicLinkPumpInitialStatus initialStatus = HydraulicLinkPumpInitialStatus::On;
    QUuid speedPatternUuid;
    HydraulicLinkPumpEfficiencyInputType efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Global;
    double constantEfficiencyPercent = 75.0;
    QUuid efficiencyCurveUuid;
    HydraulicLinkPumpEnergyPriceInputType energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Global;
    double energyPricePerKwh = 0.0;
    QUuid energyPricePatternUuid;
    EntityMetadata metadata;
};

// A valve is drawn as a symbol; its first vertex is its centre. All four
// settings are kept; the valve type picks the one that applies.
struct HydraulicLinkValve {
    QString id;
    QUuid uuid;
    QUuid node1Uuid;
    QUuid node2Uuid;
    QList<HydraulicLinkVertex> vertices;
    HydraulicLinkValveType valveType = HydraulicLinkValveType::PRV;
    double settingPressureHeadM = 0.0;
    double settingFlowM3PerH = 0.0;
    double settingLossCoefficient = 0.0;
    double settingPositionPercent = 0.0;
    QUuid headLossCurveUuid;
    QUuid characteristicCurveUuid;
    HydraulicLinkValveInitialStatus initialStatus = HydraulicLinkValveInitialStatus::Active;
    double diameterMm = 0.0;
    double minorLoss = 0.0;
    EntityMetadata metadata;
};
