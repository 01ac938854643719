/*
 * Turns stored internal values back into the numbers a user would enter. Each read-back function
 * computes an estimate by inverting the formula and passes it to readbackvalue together with the
 * forward conversion, so the two directions must stay exact counterparts. emitterstored is the
 * forward direction for emitters and treats zero like emitteruser does.
 */
#include "toolkit.h"

#include "numtext.h"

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
    return readbackvalue(link.minorLoss, link.minorLoss * std::pow(d, 4.0) / minorLossFactor,
                         [d](double k) { return minorlossinternal(k, d); });
}

double emitteruser(const EngineProject* project, double stored)
{
    // Zero stands for no emitter in both directions, and returning early avoids dividing by a zero
    // power.
    if (stored <= 0.0) return 0.0;
    const double exponent = project->hydraulics.emitterHeadExponent;
    // Solves emitterinternal for the coefficient: with exponent 2, stored = F^2 / (b * C^2), hence
    // C = F / sqrt(stored * b).
    const double user = unitfactor(project, Quantity::Flow) / std::pow(stored * emitterbasis(project), 1.0 / exponent);
    return readbackvalue(stored, user, [project](double value) { return emitterinternal(project, value); });
}

double emitterexponentuser(double headExponent)
{
    return readbackvalue(headExponent, 1.0 / headExponent, [](double value) { return 1.0 / value; });
}

double demanduser(const EngineProject* project, double base)
{
    const double factor = unitfactor(project, Quantity::Demand);
    return readbackvalue(base, base * factor, [factor](double value) { return value / factor; });
}

double emitterstored(const EngineProject* project, double user)
{
    if (user <= 0.0) return 0.0;
    return emitterinternal(project, user);
}

} // namespace zarvo::engine
