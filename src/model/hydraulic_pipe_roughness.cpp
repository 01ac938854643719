/*
 * Picks the pipe's own roughness field for a headloss formula; Hazen-Williams leaves the switch to
 * share the final return with unknown values.
 */
#include "model/hydraulic_pipe_roughness.h"

double hydraulicPipeRoughness(const HydraulicLinkPipe& pipe, HydraulicHeadlossFormula formula)
{
    switch (formula) {
    case HydraulicHeadlossFormula::DarcyWeisbach: return pipe.roughnessDwMm;
    case HydraulicHeadlossFormula::ChezyManning: return pipe.roughnessCm;
    case HydraulicHeadlossFormula::HazenWilliams: break;
    }
    return pipe.roughnessHw;
}
