#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/water_quality_solver_options.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

// Only the member of the timeline's analysis type is filled; the others
// stay 0. The source mass flow is read only for nodes with a source.
struct WaterQualitySimulationResultNode {
    QString id;
    QUuid uuid;
    double chemicalConcentrationMgPerL = 0.0;
    double waterAgeH = 0.0;
    double sourceTracePercent = 0.0;
    double sourceMassFlowMgPerMin = 0.0;
};

struct WaterQualitySimulationResultLink {
    QString id;
    QUuid uuid;
    double chemicalConcentrationMgPerL = 0.0;
    double waterAgeH = 0.0;
    double sourceTracePercent = 0.0;
};

using WaterQualitySimulationResultNodeJunction = WaterQualitySimulationResultNode;
using WaterQualitySimulationResultNodeReservoir = WaterQualitySimulationResultNode;
using WaterQualitySimulationResultNodeTank = WaterQualitySimulationResultNode;
using WaterQualitySimulationResultLinkPipe = WaterQualitySimulationResultLink;
using WaterQualitySimulationResultLinkPump = WaterQualitySimulationResultLink;
using WaterQualitySimulationResultLinkValve = WaterQualitySimulationResultLink;

// One reporting time of one analysis.
struct WaterQualitySimulationResult {
    qint64 timeS = 0;
    HydraulicSimulationStatus status;
    QList<WaterQualitySimulationResultNodeJunction> junctions;
    QList<WaterQualitySimulationResultNodeReservoir> reservoirs;
    QList<WaterQualitySimulationResultNodeTank> tanks;
    QList<WaterQualitySimulationResultLinkPipe> pipes;
    QList<WaterQualitySimulationResultLinkPump> pumps;
    QList<WaterQualitySimulationResultLinkValve> valves;
    double massBalanceRatio = 0.0;
};

// Results of one water-quality analysis. state: 0 no analysis, 1 complete,
// 2 partial, 3 no results; 1 and 2 count as results the model shows.
struct WaterQualitySimulationResultTimeline {
    WaterQualityAnalysisType analysisType = WaterQualityAnalysisType::None;
    HydraulicSimulationStatus status;
    int state = 0;
    QList<HydraulicSimulationDiagnostic> diagnostics;
    QDateTime timeStamp;
    QList<WaterQualitySimulationResult> results;
};
