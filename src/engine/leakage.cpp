/*
 * Models pipe leakage as up to two pressure-dependent outflows at each junction, one for a fixed
 * leak area and one for an area that grows with head. openleakage builds the junction coefficients
 * from the pipe data and must succeed before the solver functions index the leakage array. In an
 * iteration, leakagecoeffs adds the linearised leaks to the matrix, leakageflowchange corrects the
 * stored flows from the solved heads, and leakagehasconverged compares those flows with the ones
 * the heads imply. The flows kept in NodeLeakage carry over from one iteration to the next.
 */
#include "leakage.h"

#include "hydcoeffs.h"
#include "hydscale.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zarvo::engine {
namespace {

// Discharge coefficient 0.6 x sqrt(2 g) with the leak area in mm^2.
constexpr double Co = 4.8149766e-6;
// One square foot in square metres: dividing an area in square metres by it gives square feet.
constexpr double squareFeetPerSquareMetre = 0.09290304;
constexpr double feetPerMetre = 0.3048;
// Fixed area gives Q = C H^0.5 and so H proportional to Q^2; an area growing with head gives Q = C
// H^1.5 and so H proportional to Q^(2/3).
constexpr double fixedAreaExponent = 2.0;
constexpr double variableAreaExponent = 2.0 / 3.0;

bool leaks(const LinkRecord& link)
{
    return link.type <= LinkType::Pipe && (link.leakArea > 0.0 || link.leakExpansion > 0.0);
}

bool hasleakdata(const LinkRecord& link)
{
    return link.type <= LinkType::Pipe && (link.leakArea != 0.0 || link.leakExpansion != 0.0);
}

struct HeadLoss {
    double h = 0.0;
    double g = 0.0;
};

// One equivalent emitter H = c q^x; the barrier keeps q from turning negative.
HeadLoss leakheadloss(const EngineProject* project, double q, double c, double x)
{
    // The zero gradient returned here makes the callers skip this component, which avoids a
    // division by zero.
    if (c == 0.0) return {};
    HeadLoss loss;
    loss.g = x * c * std::pow(std::fabs(q), x - 1.0);
    // Dividing by x recovers the loss from its gradient: c = 2, q = 3, x = 2 gives g = 12 and h =
    // 12 * 3 / 2 = 18, which is 2 * 3^2.
    loss.h = loss.g * q / x;
    addlowerbarrier(project, q, &loss.h, &loss.g);
    return loss;
}

HeadLoss fixedarealoss(const EngineProject* project, const NodeLeakage& leak)
{
    return leakheadloss(project, leak.fixedAreaFlow, leak.fixedAreaCoeff, fixedAreaExponent);
}

HeadLoss variablearealoss(const EngineProject* project, const NodeLeakage& leak)
{
    return leakheadloss(project, leak.variableAreaFlow, leak.variableAreaCoeff, variableAreaExponent);
}

bool hasleak(const NodeLeakage& leak)
{
    return leak.fixedAreaCoeff != 0.0 || leak.variableAreaCoeff != 0.0;
}

// Sums each leaking pipe's discharge coefficients (per unit of sqrt(head))
// onto its end junctions: half each between two junctions, all of it to the
// junction when the other end is a tank or reservoir.
void sumpipecoefficients(EngineProject* project)
{
    const NetworkData& network = project->network;
    std::vector<NodeLeakage>& leakage = project->hydraulics.leakage;
    const int n = network.junctionCount;
    for (int k = 1; k <= network.linkCount; ++k) {
        const LinkRecord& link = network.links[k];
        if (!hasleakdata(link)) continue;
        const bool startJunction = link.startNode <= n;
        const bool endJunction = link.endNode <= n;
        // Junctions are numbered 1 to n, ahead of the tanks and reservoirs; a pipe with no
        // junction end has nowhere to place its leak.
        if (!startJunction && !endJunction) continue;
        const double ca = Co * link.leakArea / squareFeetPerSquareMetre;
        const double ce = Co * link.leakExpansion / feetPerMetre;
        // Leak data applies per 100 units of length: a pipe of length 400 gives f = 2 to each of
        // two junctions, or 4 to a single one.
        const double f = link.length / 100.0 * (startJunction && endJunction ? 0.5 : 1.0);
        for (const int node : {link.startNode, link.endNode}) {
            if (node > n) continue;
            leakage[node].fixedAreaCoeff += ca * f;
            leakage[node].variableAreaCoeff += ce * f;
        }
    }
}

// Turns the summed discharge coefficients into head-loss coefficients.
void invertcoefficients(EngineProject* project)
{
    const double startFlow = hydflowtosolver(project, 0.001);
    std::vector<NodeLeakage>& leakage = project->hydraulics.leakage;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        NodeLeakage& leak = leakage[i];
        const double ca = leak.fixedAreaCoeff;
        const double ce = leak.variableAreaCoeff;
        // Solving Q = C H^0.5 for H gives the factor 1 / C^2, so C = 0.5 becomes 4 before solver
        // scaling. This has to wait until all pipes are summed, because discharge coefficients add
        // up and resistances do not.
        leak.fixedAreaCoeff = ca > 0.0 ? hydresistancetosolver(project, 1.0 / (ca * ca), fixedAreaExponent) : 0.0;
        leak.variableAreaCoeff = ce > 0.0
            ? hydresistancetosolver(project, 1.0 / std::pow(ce, variableAreaExponent), variableAreaExponent)
            : 0.0;
        // The first flow must not be zero: with exponent 2/3 the gradient holds q^(-1/3), which is
        // infinite at q = 0.
        if (leak.fixedAreaCoeff > 0.0) leak.fixedAreaFlow = startFlow;
        if (leak.variableAreaCoeff > 0.0) leak.variableAreaFlow = startFlow;
    }
}

} // namespace

int openleakage(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const NetworkData& network = project->network;
    hyd.leakage = {};
    hyd.hasLeakage = 0;
    hyd.leakageChanged = 0;
    std::fill_n(hyd.leakageFlow.begin(), network.nodeCount + 1, 0.0);
    bool any = false;
    for (int k = 1; k <= network.linkCount && !any; ++k)
        any = leaks(network.links[k]);
    if (!any) return 0;
    hyd.hasLeakage = 1;
    try {
        // One extra element, since junction indexes start at 1.
        hyd.leakage.assign(network.junctionCount + 1, NodeLeakage{});
    } catch (const std::bad_alloc&) {
        return 101;
    }
    sumpipecoefficients(project);
    invertcoefficients(project);
    return 0;
}

void closeleakage(EngineProject* project)
{
    project->hydraulics.leakage = {};
    project->hydraulics.hasLeakage = 0;
}

void leakagecoeffs(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    SparseMatrix& m = hyd.matrix;
    const std::vector<double>& elevation = hyd.solverModel.solverElevation;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        const NodeLeakage& leak = hyd.leakage[i];
        if (!hasleak(leak)) continue;
        const int row = m.row[i];
        // Each component acts like a link from the junction to a fixed head at its elevation. Its
        // flow q - (h - (H - elevation)) / g is linear in the unknown head H, which puts 1/g on
        // the diagonal and the constant part on the right-hand side.
        for (const HeadLoss loss : {fixedarealoss(project, leak), variablearealoss(project, leak)}) {
            if (!(loss.g > 0.0)) continue;
            m.diagonal[row] += 1.0 / loss.g;
            m.rhs[row] += (loss.h + elevation[i]) / loss.g;
        }
        // The flow q of that linear form enters through the junction's flow balance, as water
        // leaving it.
        hyd.X[i] -= leak.fixedAreaFlow + leak.variableAreaFlow;
    }
}

// Returns the amount by which the junction's leakage fell, negative when it rose. Call it once per
// head solution, since each call takes another step on the stored flows.
double leakageflowchange(EngineProject* project, int i)
{
    HydraulicState& hyd = project->hydraulics;
    HydraulicSolverModel& model = hyd.solverModel;
    NodeLeakage& leak = hyd.leakage[i];
    if (!hasleak(leak)) return 0.0;
    const HeadLoss fixed = fixedarealoss(project, leak);
    const HeadLoss variable = variablearealoss(project, leak);
    const double p = model.solverHead[i] - model.solverElevation[i];
    double dqfa = 0.0;
    double dqva = 0.0;
    if (fixed.g > 0.0) {
        // Newton step on the loss: h = 18, p = 15, g = 12 and a relaxation factor of 1 give 0.25,
        // so a flow of 3 becomes 2.75.
        dqfa = (fixed.h - p) / fixed.g * hyd.relaxationFactor;
        leak.fixedAreaFlow -= dqfa;
    }
    if (variable.g > 0.0) {
        dqva = (variable.h - p) / variable.g * hyd.relaxationFactor;
        leak.variableAreaFlow -= dqva;
    }
    model.solverLeakageFlow[i] = leak.fixedAreaFlow + leak.variableAreaFlow;
    return dqfa + dqva;
}

int leakagehasconverged(const EngineProject* project)
{
    const HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        const NodeLeakage& leak = hyd.leakage[i];
        if (!hasleak(leak)) continue;
        const double p = model.solverHead[i] - model.solverElevation[i];
        double reference = 0.0;
        // Without positive pressure the expected leakage is zero, so the stored flows must have
        // died down as well.
        if (p > 0.0) {
            if (leak.fixedAreaCoeff > 0.0) reference += std::sqrt(p / leak.fixedAreaCoeff);
            // 1.5 inverts the exponent 2/3, as the square root above inverts 2.
            if (leak.variableAreaCoeff > 0.0) reference += std::pow(p / leak.variableAreaCoeff, 1.5);
        }
        // The sum of both components is tested, and the first junction out of tolerance settles
        // the result.
        if (std::fabs(reference - (leak.fixedAreaFlow + leak.variableAreaFlow)) > model.constants.convergenceFlow)
            return 0;
    }
    return 1;
}

} // namespace zarvo::engine
