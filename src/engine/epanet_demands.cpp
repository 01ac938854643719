// Toolkit: the demand model and the demand categories of junctions.

#include "epanet.h"
#include "hydscale.h"
#include "elements.h"
#include "toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zarvo::engine;

namespace {

// Checks the loaded network and the node index shared by the category calls.
int checknode(const EngineProject* p, int index)
{
    // The limit is nodeCount, so tanks and reservoirs pass too. Calls that treat junctions
    // differently compare the index with junctionCount themselves.
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.nodeCount) return 203;
    return 0;
}

// Category k (from 1) of a node, or none.
DemandCategory* category(EngineProject* p, int index, int k)
{
    // The node index is used unchecked here, so callers validate it first. When no category k
    // exists the result is null, which they report as 253.
    return finddemand(p->network.nodes[index].demands, k);
}

// The pattern named by an ID: 0 for an empty or absent ID, -1 when unknown.
int patternbyid(const EngineProject* p, const char* id)
{
    if (!id || id[0] == '\0') return 0;
    const int pattern = findpattern(p, id);
    // Results below 1 become -1, which leaves 0 free to mean that no pattern was named.
    return pattern >= 1 ? pattern : -1;
}

} // namespace

int EN_getdemandmodel(EN_Project p, int* model, double* pmin, double* preq, double* pexp)
{
    const HydraulicState& h = p->hydraulics;
    // Pressures are stored in internal units and multiplied by this factor on the way out; the
    // exponent has no unit and is returned as stored.
    const double pcf = unitfactor(p, Quantity::Pressure);
    *model = h.demandModel;
    *pmin = h.minimumPressure * pcf;
    *preq = h.requiredPressure * pcf;
    *pexp = h.pressureExponent;
    return 0;
}

int EN_setdemandmodel(EN_Project p, int model, double pmin, double preq, double pexp)
{
    if (model < DemandModel::DemandDriven || model > DemandModel::PressureDriven) return 251;
    // The pressures and the exponent must meet conditions only for the pressure-driven model. The
    // test uses the caller's values before the division below, so the required gap of 0.1 is
    // measured in the user's pressure unit.
    if (model == DemandModel::PressureDriven && (pexp <= 0.0 || pmin < 0.0 || !EN_pdapressuresapart(pmin, preq)))
        return 208;
    HydraulicState& h = p->hydraulics;
    const double pcf = unitfactor(p, Quantity::Pressure);
    h.demandModel = model;
    h.pressureExponent = pexp;
    h.minimumPressure = pmin / pcf;
    h.requiredPressure = preq / pcf;
    return compilehydraulicsolvermodel(p);
}

int EN_pdapressuresapart(double pmin, double preq)
{
    // 10.1 - 10 is 0.0999999999999996 in doubles: a step written to one
    // decimal, or carried through other units, falls short of 0.1 by a few
    // units in the last place of the larger pressure.
    const double rounding = 1e-12 * std::max({1.0, std::abs(pmin), std::abs(preq)});
    // For 10 and 10.1 the allowance is 1.01e-11, so a gap that falls just short of 0.1 still
    // passes. For 0 and 0.05 it is 1e-12 and the result is 0.
    return preq - pmin >= 0.1 - rounding ? 1 : 0;
}

int EN_adddemand(EN_Project p, int index, double baseDemand, const char* patternId,
                 const char* name)
{
    if (const int error = checknode(p, index)) return error;
    const int pattern = patternbyid(p, patternId);
    if (pattern < 0) return 205;
    // A tank or reservoir takes no demand category: the call succeeds and adds nothing. An unknown
    // pattern is still reported first, as 205.
    if (index > p->network.junctionCount) return 0;
    // The base demand is kept in internal flow units: with a factor of 2, a demand of 50 is stored
    // as 25.
    const double base = baseDemand / unitfactor(p, Quantity::Flow);
    return adddemand(p->network.nodes[index], base, pattern, name) ? 0 : 101;
}

int EN_deletedemand(EN_Project p, int index, int k)
{
    if (const int error = checknode(p, index)) return error;
    if (index > p->network.junctionCount) return 0;
    auto& demands = p->network.nodes[index].demands;
    if (!category(p, index, k)) return 253;
    // The categories after k move down by one, so indices the caller obtained earlier for them no
    // longer fit.
    demands.erase(demands.begin() + (k - 1));
    return 0;
}

int EN_getdemandindex(EN_Project p, int index, const char* name, int* k)
{
    *k = 0;
    if (const int error = checknode(p, index)) return error;
    const auto& demands = p->network.nodes[index].demands;
    if (!name || demands.empty()) return 253;
    for (std::size_t i = 0; i < demands.size(); ++i) {
        // The first exact match wins, so of two categories with the same name the one with the
        // lower index is returned.
        if (demands[i].name == name) {
            *k = static_cast<int>(i) + 1;
            return 0;
        }
    }
    return 253;
}

int EN_getnumdemands(EN_Project p, int index, int* count)
{
    *count = 0;
    if (const int error = checknode(p, index)) return error;
    *count = static_cast<int>(p->network.nodes[index].demands.size());
    return 0;
}

int EN_getbasedemand(EN_Project p, int index, int k, double* baseDemand)
{
    *baseDemand = 0.0;
    if (const int error = checknode(p, index)) return error;
    const DemandCategory* demand = category(p, index, k);
    if (!demand) return 253;
    *baseDemand = demanduser(p, demand->base);
    return 0;
}

int EN_setbasedemand(EN_Project p, int index, int k, double baseDemand)
{
    if (const int error = checknode(p, index)) return error;
    DemandCategory* demand = category(p, index, k);
    if (!demand) return 253;
    demand->base = baseDemand / unitfactor(p, Quantity::Flow);
    return 0;
}

int EN_getdemandpattern(EN_Project p, int index, int k, int* pattern)
{
    *pattern = 0;
    if (const int error = checknode(p, index)) return error;
    const DemandCategory* demand = category(p, index, k);
    if (!demand) return 253;
    *pattern = demand->pattern;
    return 0;
}

int EN_setdemandpattern(EN_Project p, int index, int k, int pattern)
{
    if (const int error = checknode(p, index)) return error;
    // Pattern 0 is accepted and stands for no pattern, as in patternbyid.
    if (pattern < 0 || pattern > p->network.patternCount) return 205;
    DemandCategory* demand = category(p, index, k);
    if (!demand) return 253;
    demand->pattern = pattern;
    return 0;
}

int EN_getdemandname(EN_Project p, int index, int k, char* name)
{
    name[0] = '\0';
    if (!p->networkLoaded) return 102;
    // Names are read and set for junctions only, while the calls for base demand and pattern
    // accept the index of any node.
    if (index < 1 || index > p->network.junctionCount) return 203;
    const DemandCategory* demand = category(p, index, k);
    if (!demand) return 253;
    // The copy has no length limit, so the caller's buffer must hold the whole stored name and its
    // terminator.
    std::strcpy(name, demand->name.c_str());
    return 0;
}

int EN_setdemandname(EN_Project p, int index, int k, const char* name)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.junctionCount) return 203;
    DemandCategory* demand = category(p, index, k);
    if (!demand) return 253;
    xstrcpy(demand->name, name, maxIdLength);
    return 0;
}
