// Toolkit: statistics of the last hydraulic and quality solution, and the
// event that will end the next hydraulic step.

#include "epanet.h"

#include "project.h"
#include "tankvolume.h"
#include "timestep.h"

using namespace zarvo::engine;

int EN_getstatistic(EN_Project p, int type, double* value)
{
    const HydraulicState& h = p->hydraulics;
    switch (type) {
    case EN_ITERATIONS: *value = h.iterations; return 0;
    case EN_RELATIVEERROR: *value = h.relativeError; return 0;
    // Head and flow are kept in internal units and scaled to the user's here; the other statistics
    // are returned as stored.
    case EN_MAXHEADERROR: *value = h.maxHeadError * p->unitFactors[Quantity::Head]; return 0;
    case EN_MAXFLOWCHANGE: *value = h.maxFlowChange * p->unitFactors[Quantity::Flow]; return 0;
    case EN_MASSBALANCE: *value = p->quality.massBalance.ratio; return 0;
    case EN_DEFICIENTNODES: *value = h.deficientNodes; return 0;
    case EN_DEMANDREDUCTION: *value = h.demandReduction; return 0;
    case EN_LEAKAGELOSS: *value = h.leakageLoss; return 0;
    default: *value = 0; return 251;
    }
}

// Finds which comes first: a control, a tank event or the end of the hydraulic step. Both searches
// begin with the full step and work on their own copy.
int EN_timetonextevent(EN_Project p, int* eventType, long* duration, int* elementIndex)
{
    const EngineTime hydraulicStep = p->times.hydraulicStep;
    EngineTime tankStep = hydraulicStep;
    const int tank = tanktimestep(p, &tankStep);
    EngineTime controlStep = hydraulicStep;
    const int control = controltimestep(p, &controlStep);
    // The comparisons are strict, which settles ties. With a step of 3600, a control and a tank
    // both at 1800 give the tank event; a control at 900 wins; a tank at 3600 counts as the plain
    // step with element 0.
    if (controlStep < tankStep) {
        *eventType = EN_STEP_CONTROLEVENT;
        *duration = controlStep;
        *elementIndex = control;
    } else if (tankStep < hydraulicStep) {
        *eventType = EN_STEP_TANKEVENT;
        *duration = tankStep;
        *elementIndex = tank;
    } else {
        *eventType = EN_STEP_HYD;
        *duration = hydraulicStep;
        *elementIndex = 0;
    }
    return 0;
}
