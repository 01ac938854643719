#include "toolkit.h"

namespace zarvo::engine {
namespace {

// Pressure of one foot of water in the unit system's emitter basis.
double emitterbasis(const EngineProject* project)
{
    if (project->reader.unitSystem == UnitSystem::Si) return 0.3048;
    return 0.4333 * project->hydraulics.specificGravity;
}

} // namespace

double userminorloss(const LinkRecord& link)
{
    const double d = link.diameter;
    return link.minorLoss * std::pow(d, 4.0) / minorLossFactor;
}

double emitteruser(const EngineProject* project, double stored)
{
    if (stored <= 0.0) return 0.0;
    const double exponent = project->hydraulics.emitterHeadExponent;
    return unitfactor(project, Quantity::Flow)
         / std::pow(stored * emitterbasis(project), 1.0 / exponent);
}

double emitterstored(const EngineProject* project, double user)
{
    if (user <= 0.0) return 0.0;
    return emitterinternal(project, user);
}

} // namespace zarvo::engine
