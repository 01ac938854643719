#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/network_hydraulic.h"

#include <QList>

// Integrals over one hydraulic run, from which the energy and flow-balance
// summaries of its last result are made.

struct PumpEnergyAccumulator {
    double hoursOnline = 0.0;
    double efficiencyHours = 0.0;        // percent × h
    double energyIntensityHours = 0.0;   // kWh/m³ × h
    double energyKwh = 0.0;
    double peakPowerKw = 0.0;
    double cost = 0.0;
};

struct SystemEnergyAccumulator {
    double peakPowerKw = 0.0;
};

// Each flow in m³/h times the weight of its step.
struct FlowBalanceAccumulator {
    double totalWeight = 0.0;
    double inflow = 0.0;
    double outflow = 0.0;
    double consumerDemand = 0.0;
    double demandDeficit = 0.0;
    double emitterFlow = 0.0;
    double leakageFlow = 0.0;
    double storageFlow = 0.0;
};

// pumps holds one accumulator per network pump, in network order, as the
// result's pump list does.
void accumulatePumpEnergy(const NetworkHydraulic& network, const HydraulicSimulationResult& result, double hours,
                          QList<PumpEnergyAccumulator>& pumps, SystemEnergyAccumulator& system);
void accumulateFlowBalance(const HydraulicSimulationResult& result, double weight,
                           FlowBalanceAccumulator& accumulator);

// Per-pump usage and the system's energy figures, over the network's duration.
void writeEnergySummary(const NetworkHydraulic& network, const QList<PumpEnergyAccumulator>& pumps,
                        const SystemEnergyAccumulator& system, HydraulicSimulationResult& last);
// Time-weighted averages and the ratio of outflow to inflow, storage counted
// on the side it acts on; nothing without weight.
void writeFlowBalanceSummary(const FlowBalanceAccumulator& accumulator, HydraulicSimulationResult& last);
