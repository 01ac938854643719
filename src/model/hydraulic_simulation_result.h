#pragma once

#include "model/hydraulic_convergence_summary.h"
#include "model/hydraulic_link_records.h"
#include "model/hydraulic_simulation_status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

// Per-entity results of one reporting time in canonical units (flows m³/h,
// heads and pressures m). A value that is not computed stays 0. controlled:
// the entity takes part in a control.

struct HydraulicSimulationResultNodeJunction {
    QString id;
    QUuid uuid;
    double requestedDemandM3PerH = 0.0;
    double deliveredDemandM3PerH = 0.0;
    double demandDeficitM3PerH = 0.0;
    double totalDemandM3PerH = 0.0;
    double emitterFlowM3PerH = 0.0;
    double leakageFlowM3PerH = 0.0;
    double headM = 0.0;
    double pressureM = 0.0;
    bool controlled = false;
};

struct HydraulicSimulationResultNodeReservoir {
    QString id;
    QUuid uuid;
    double netDemandM3PerH = 0.0;
    double headM = 0.0;
    double pressureM = 0.0;
    bool controlled = false;
};

struct HydraulicSimulationResultNodeTank {
    QString id;
    QUuid uuid;
    double netDemandM3PerH = 0.0;
    double headM = 0.0;
    double pressureM = 0.0;
    double levelM = 0.0;
    double volumeM3 = 0.0;
    double mixingZoneVolumeM3 = 0.0;
    bool controlled = false;
};

struct HydraulicSimulationResultLinkPipe {
    QString id;
    QUuid uuid;
    double flowM3PerH = 0.0;
    double leakageFlowM3PerH = 0.0;
    double velocityMPerS = 0.0;
    double headLossM = 0.0;
    double unitHeadLossMPerKm = 0.0;
    double frictionFactor = 0.0;
    bool open = false;
    // Only the one of the network's headloss formula is present.
    std::optional<double> roughnessHw;
    std::optional<double> roughnessDwMm;
    std::optional<double> roughnessCm;
    bool controlled = false;
};

struct HydraulicSimulationResultLinkPump {
    QString id;
    QUuid uuid;
    double flowM3PerH = 0.0;
    double velocityMPerS = 0.0;
    double headGainM = 0.0;
    bool running = false;
    // 0 cannot supply head, 1 closed, 2 open, 3 cannot supply flow.
    int operatingState = 0;
    double speed = 0.0;
    double efficiencyPercent = 0.0;
    double powerKw = 0.0;
    bool controlled = false;
};

struct HydraulicSimulationResultLinkValve {
    QString id;
    QUuid uuid;
    HydraulicLinkValveType valveType = HydraulicLinkValveType::PRV;
    double flowM3PerH = 0.0;
    double velocityMPerS = 0.0;
    double headLossM = 0.0;
    bool open = false;
    bool active = false;
    // The engine's setting goes to the member of the valve type.
    double settingPressureHeadM = 0.0;
    double settingFlowM3PerH = 0.0;
    double settingLossCoefficient = 0.0;
    double settingPositionPercent = 0.0;
    bool controlled = false;
};

// Energy figures of one pump over the whole run; averages are taken over the
// hours in operation.
struct HydraulicSimulationResultLinkPumpEnergyUsage {
    QString id;
    QUuid uuid;
    QString priceUnit;
    double utilizationPercent = 0.0;
    double averageEfficiencyPercent = 0.0;
    double averageKwhPerM3 = 0.0;
    double averagePowerKw = 0.0;
    double peakPowerKw = 0.0;
    double costPerDay = 0.0;
};

// One reporting time.
struct HydraulicSimulationResult {
    qint64 timeS = 0;
    HydraulicSimulationStatus status;
    QList<HydraulicSimulationResultNodeJunction> junctions;
    QList<HydraulicSimulationResultNodeReservoir> reservoirs;
    QList<HydraulicSimulationResultNodeTank> tanks;
    QList<HydraulicSimulationResultLinkPipe> pipes;
    QList<HydraulicSimulationResultLinkPump> pumps;
    QList<HydraulicSimulationResultLinkValve> valves;
    // Filled only on the last result of a run with pumps and a duration.
    QList<HydraulicSimulationResultLinkPumpEnergyUsage> pumpEnergyUsage;

    // Time-weighted flow balance over the run, in the last result only.
    double flowBalanceInflowM3PerH = 0.0;
    double flowBalanceOutflowM3PerH = 0.0;
    double flowBalanceConsumerDemandM3PerH = 0.0;
    double flowBalanceDemandDeficitM3PerH = 0.0;
    double flowBalanceEmitterFlowM3PerH = 0.0;
    double flowBalanceLeakageFlowM3PerH = 0.0;
    double flowBalanceStorageFlowM3PerH = 0.0;
    double flowBalanceRatio = 0.0;

    // System energy summary over all pumps; energyCurrency copies the
    // network's energy price unit and energyCostPerDay sums the pumps' costs.
    QString energyCurrency;
    double energyPeakPowerKw = 0.0;
    double energyCostPerDay = 0.0;
    double energyDemandCharge = 0.0;
    double energyTotalCostPerDay = 0.0;

    qint64 iterations = 0;
    double relativeError = 0.0;
    double maximumHeadErrorM = 0.0;
    double maximumFlowChangeM3PerH = 0.0;
    qint64 deficientNodeCount = 0;
    double demandReductionPercent = 0.0;
    double leakageLossPercent = 0.0;

    // What ends the step: 0 reporting time, 1 hydraulic step, 2 water-quality
    // step, 3 a tank fills or drains, 4 a simple control fires.
    int nextEventType = 0;
    qint64 nextEventDurationS = 0;
    QString nextEventTankId;
    QUuid nextEventTankUuid;
    QString nextEventControlId;
    QUuid nextEventControlUuid;
};

// Hydraulic results of one run. validity: 0 complete, 1 partial, 2 no
// results; only 0 counts as results the model shows.
struct HydraulicSimulationResultTimeline {
    HydraulicSimulationStatus status;
    int validity = 2;
    QList<HydraulicSimulationDiagnostic> diagnostics;
    // UTC.
    QDateTime timeStamp;
    QList<HydraulicSimulationResult> results;
    // Over every time step the run solved, those it did not keep too; no
    // steps where the timeline was made otherwise.
    HydraulicConvergenceSummary convergence;
};
