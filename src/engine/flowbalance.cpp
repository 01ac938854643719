/*
 * Turns the current flows into a momentary balance, junctions first and tanks second, and adds it,
 * weighted by time, to the totals in hydraulics.flowBalance. Those totals hold flow times time
 * until endflowbalance divides them in place. The order is therefore one start, the updates, then
 * one end; a second end would divide again.
 */
#include "flowbalance.h"

#include <algorithm>

namespace zarvo::engine {
namespace {

void addjunctionflows(const EngineProject* project, FlowBalance* flows)
{
    const HydraulicState& hydraulics = project->hydraulics;
    const bool pressureDriven = hydraulics.demandModel == DemandModel::PressureDriven;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        const double d = hydraulics.demandFlow[i];
        if (d < 0) {
            // A negative demand is supply: d = -3 raises totalInflow by 3 and leaves
            // consumerDemand alone.
            flows->totalInflow -= d;
        } else {
            flows->consumerDemand += d;
            flows->totalOutflow += d;
        }
        flows->totalOutflow += hydraulics.emitterFlow[i] + hydraulics.leakageFlow[i];
        flows->emitterFlow += hydraulics.emitterFlow[i];
        flows->leakageFlow += hydraulics.leakageFlow[i];
        // Clamping per junction keeps a surplus at one from hiding a shortfall at another; full
        // demand 10 with 7 delivered adds 3.
        if (pressureDriven && hydraulics.fullDemand[i] > 0)
            flows->demandDeficit += std::max(0.0, hydraulics.fullDemand[i] - d);
    }
}

void addtankflows(const EngineProject* project, FlowBalance* flows)
{
    const NetworkData& network = project->network;
    for (int i = 1; i <= network.tankCount; ++i) {
        const TankRecord& tank = network.tanks[i];
        const double q = project->hydraulics.nodeDemand[tank.node];
        // Nodes with area keep a signed storageFlow, positive while filling; it joins inflow or
        // outflow only in endflowbalance.
        if (tank.area != 0) {
            flows->storageFlow += q;
        } else if (q >= 0) {
            flows->totalOutflow += q;
        } else {
            flows->totalInflow -= q;
        }
    }
}

} // namespace

void startflowbalance(EngineProject* project)
{
    project->hydraulics.flowBalance = FlowBalance{};
}

void updateflowbalance(EngineProject* project, EngineTime step)
{
    const TimeSettings& times = project->times;
    HydraulicState& hydraulics = project->hydraulics;
    // This return also leaves leakageLoss at its previous value.
    if (times.duration > 0 && times.hydraulicTime >= times.duration) return;
    const double dt = times.duration > 0 ? step : 1.0;

    FlowBalance flows;
    addjunctionflows(project, &flows);
    addtankflows(project, &flows);
    hydraulics.leakageLoss = 0;
    // Draining storage counts as supply: inflow 10, storageFlow -5 and leakage 3 give 3 / 15, or
    // 20 percent.
    const double supplied = flows.totalInflow + std::max(0.0, -flows.storageFlow);
    if (supplied > 0) hydraulics.leakageLoss = flows.leakageFlow / supplied * 100.0;

    FlowBalance& totals = hydraulics.flowBalance;
    totals.totalInflow += flows.totalInflow * dt;
    totals.totalOutflow += flows.totalOutflow * dt;
    totals.consumerDemand += flows.consumerDemand * dt;
    totals.emitterFlow += flows.emitterFlow * dt;
    totals.leakageFlow += flows.leakageFlow * dt;
    totals.demandDeficit += flows.demandDeficit * dt;
    totals.storageFlow += flows.storageFlow * dt;
}

void endflowbalance(EngineProject* project, EngineTime elapsed)
{
    FlowBalance& totals = project->hydraulics.flowBalance;
    const double seconds = elapsed > 0 ? elapsed : 1.0;
    for (double* total : {&totals.totalInflow, &totals.totalOutflow, &totals.consumerDemand,
             &totals.emitterFlow, &totals.leakageFlow, &totals.demandDeficit, &totals.storageFlow}) {
        *total /= seconds;
    }
    if (totals.storageFlow > 0) {
        totals.totalOutflow += totals.storageFlow;
    } else {
        totals.totalInflow -= totals.storageFlow;
    }
    // Testing equality first gives a system without any flow the ratio 1 instead of 0.
    if (totals.totalInflow == totals.totalOutflow) {
        totals.ratio = 1.0;
    } else {
        totals.ratio = totals.totalInflow > 0 ? totals.totalOutflow / totals.totalInflow : 0.0;
    }
}

} // namespace zarvo::engine
