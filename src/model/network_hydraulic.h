#pragma once

#include "model/hydraulic_control_records.h"
#include "model/hydraulic_headloss_formula.h"
#include "model/hydraulic_link_records.h"
#include "model/hydraulic_map_records.h"
#include "model/hydraulic_node_records.h"
#include "model/hydraulic_pattern_curve_records.h"
#include "model/hydraulic_pipe_material.h"
#include "model/hydraulic_report_options.h"
#include "model/network_multi_species.h"
#include "model/record_list.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

// One whole network as a plain value. Lists are implicitly shared, so a copy
// is cheap until one side changes; the entity lists hold their records apart,
// so removing entities moves no records. List order is the order of tables,
// lookups, identifier scans and engine building; nothing sorts the lists.
struct NetworkHydraulic {
    QString name;
    QUuid uuid;
    QString titleLine1;
    QString titleLine2;
    QString titleLine3;

    // 0 is a single-period run.
    quint64 durationS = 0;
    quint64 hydraulicTimestepS = 3600;
    quint64 qualityTimestepS = 300;
    quint64 patternTimestepS = 3600;
    quint64 patternStartS = 0;
    quint64 reportTimestepS = 3600;
    quint64 reportStartS = 0;
    quint64 ruleTimestepS = 360;
    // Seconds after midnight.
    quint64 startClockTimeS = 0;
    int reportStatistic = 0;   // 0 series, 1 average, 2 minimum, 3 maximum, 4 range

    HydraulicHeadlossFormula headlossFormula = HydraulicHeadlossFormula::HazenWilliams;
    int demandModel = 0;   // 0 demand-driven, 1 pressure-driven
    double minimumPressureM = 0.0;
    double requiredPressureM = 0.0;
    double pressureExponent = 0.5;
    int maximumTrials = 200;
    double accuracy = 0.001;
    int unbalancedMode = 0;   // 0 stop, 1 continue with the extra trials
    int unbalancedExtraTrials = 0;
    int checkFrequency = 2;
    int maximumCheck = 10;
    double dampingLimit = 0.0;
    double maximumHeadErrorM = 0.0;
    double maximumFlowChangeM3PerH = 0.0;
    double demandMultiplier = 1.0;
    QUuid defaultDemandPatternUuid;
    bool emitterBackflowAllowed = false;
    double specificGravity = 1.0;
    double relativeViscosity = 1.0;

    double reactionGlobalBulkCoefficient = 0.0;
    double reactionBulkOrder = 1.0;
    double reactionGlobalWallCoefficient = 0.0;
    double reactionWallOrder = 1.0;
    double reactionGlobalTankBulkCoefficient = 0.0;
    double reactionTankOrder = 1.0;
    double reactionLimitingConcentrationMgPerL = 0.0;
    double reactionRoughnessCorrelation = 0.0;

    // Unit symbol the energy prices refer to; empty leaves prices in kWh.
    QString energyPriceUnit;
    double energyGlobalEfficiencyPercent = 75.0;
    double energyGlobalPricePerKwh = 0.0;
    QUuid energyGlobalPricePatternUuid;
    double energyDemandCharge = 0.0;

    HydraulicSimulationReportOptions reportOptions;
    NetworkMultiSpecies multiSpecies;

    QList<HydraulicPipeMaterial> pipeMaterials;
    QList<HydraulicPatternTime> timePatterns;
    QList<HydraulicCurveTankVolume> curvesTankVolume;
    QList<HydraulicCurvePumpHead> curvesPumpHead;
    QList<HydraulicCurvePumpEfficiency> curvesPumpEfficiency;
    QList<HydraulicCurveValveHeadloss> curvesValveHeadloss;
    QList<HydraulicCurveValveCharacteristic> curvesValveCharacteristic;
    QList<HydraulicCurveGeneric> curvesGeneric;
    RecordList<HydraulicNodeReservoir> reservoirs;
    RecordList<HydraulicNodeJunction> junctions;
    RecordList<HydraulicNodeTank> tanks;
    RecordList<HydraulicDemandPoint> demandPoints;
    RecordList<HydraulicLinkPipe> pipes;
    RecordList<HydraulicLinkPump> pumps;
    RecordList<HydraulicLinkValve> valves;
    QList<HydraulicControlSimple> controlsSimple;
    QList<HydraulicControlRule> controlRules;
    QList<HydraulicMapLabel> mapLabels;

    HydraulicMapBackdrop mapBackdrop;
};
