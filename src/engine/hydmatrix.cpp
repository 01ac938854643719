// Assembly of the junction system: links, emitters, pressure-driven demands,
// leakage and the special equations of active control valves.

#include "hydcoeffs.h"

#include "leakage.h"

#include <algorithm>
#include <cmath>

namespace zarvo::engine {
namespace {

// The assembly steps only add to these arrays, so old values would leak into the new system
// without this reset. X may be longer than the node count, because allocmatrix sizes it by the
// larger of nodes and links; just its node part is cleared.
void clearsystem(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    SparseMatrix& m = hyd.matrix;
    const int nodes = project->network.nodeCount;
    std::fill_n(m.diagonal.begin(), nodes + 1, 0.0);
    std::fill_n(m.rhs.begin(), nodes + 1, 0.0);
    std::fill_n(m.offDiagonal.begin(), m.coefficientCount + 1, 0.0);
    std::fill_n(hyd.X.begin(), nodes + 1, 0.0);
}

// Each flow leaves X at the start node and enters it at the end node, so X builds up inflow minus
// outflow. A link with p = 2 between two junctions adds 2 to both diagonals and takes 2 from their
// off-diagonal.
void linkcontributions(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    SparseMatrix& m = hyd.matrix;
    const NetworkData& network = project->network;
    const std::vector<double>& head = hyd.solverModel.solverHead;
    const int n = network.junctionCount;
    for (int k = 1; k <= network.linkCount; ++k) {
        const double p = hyd.P[k];
        // A zero P leaves the link out altogether, so its flow does not reach X either.
        if (p == 0.0) continue;
        const int a = network.links[k].startNode;
        const int b = network.links[k].endNode;
        const double q = hyd.solverModel.solverLinkFlow[k];
        hyd.X[a] -= q;
        hyd.X[b] += q;
        m.offDiagonal[m.linkPosition[k]] -= p;
        if (a <= n) {
            m.diagonal[m.row[a]] += p;
            m.rhs[m.row[a]] += hyd.Y[k];
        } else {
            // The head at a tank or reservoir is known, so its term goes to the right-hand side of
            // the other end's row. With p = 2 and a head of 50 that adds 100.
            m.rhs[m.row[b]] += p * head[a];
        }
        if (b <= n) {
            m.diagonal[m.row[b]] += p;
            m.rhs[m.row[b]] -= hyd.Y[k];
        } else {
            m.rhs[m.row[a]] += p * head[b];
        }
    }
}

// A virtual link with head loss h and gradient g from the junction to a
// fixed head datum.
void addoutflowlink(SparseMatrix& m, int row, double datum, double h, double g)
{
    // The linearised outflow is q + (H - datum - h) / g. The part with the unknown H goes on the
    // diagonal and the constant part to the right; -q has to arrive through X. With datum 10, h =
    // 4 and g = 2 the diagonal gains 0.5 and the right-hand side 7.
    m.diagonal[row] += 1.0 / g;
    m.rhs[row] += (datum + h) / g;
}

void emittercontributions(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        if (project->network.nodes[i].emitterCoeff == 0.0) continue;
        double h = 0.0;
        double g = 0.0;
        emitterheadloss(project, i, &h, &g);
        addoutflowlink(hyd.matrix, hyd.matrix.row[i], model.solverElevation[i], h, g);
        hyd.X[i] -= model.solverEmitterFlow[i];
    }
}

// X is left alone here, unlike in emittercontributions, because matrixcoeffs takes
// solverDemandFlow off X for every junction. Doing it here too would count the demand twice.
void demandcontributions(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    const double n = 1.0 / hyd.pressureExponent;
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        // Only a positive full demand gets a virtual link, which also keeps demandheadloss from
        // dividing by zero.
        if (!(model.solverFullDemand[i] > 0.0)) continue;
        double h = 0.0;
        double g = 0.0;
        demandheadloss(project, i, model.constants.pressureRange, n, &h, &g);
        if (g > 0.0) addoutflowlink(hyd.matrix, hyd.matrix.row[i], model.solverPressureDatum[i], h, g);
    }
}

void addlinkconductance(SparseMatrix& m, int k, int i, int j, double p)
{
    m.offDiagonal[m.linkPosition[k]] -= p;
    m.diagonal[i] += p;
    m.diagonal[j] += p;
}

// Active PRVs, PSVs and FCVs fix a head or a flow; the others act as
// open or closed links.
void controlvalvecontributions(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    SparseMatrix& m = hyd.matrix;
    const HydraulicSolverModel& model = hyd.solverModel;
    const SolverConstants& c = model.constants;
    const NetworkData& network = project->network;
    for (int v = 1; v <= network.valveCount; ++v) {
        const int k = network.valves[v].link;
        const LinkRecord& link = network.links[k];
        const double s = model.solverSetting[k];
        // initlink stores missingValue for a valve of fixed status; such a valve gets no special
        // equation.
        if (s == missingValue) continue;
        if (link.type != LinkType::Prv && link.type != LinkType::Psv && link.type != LinkType::Fcv)
            continue;
        const int a = link.startNode;
        const int b = link.endNode;
        const int i = m.row[a];
        const int j = m.row[b];
        const double q = model.solverLinkFlow[k];
        if (hyd.linkStatus[k] != LinkStatus::Active) {
            valvecoeffwithloss(project, k, model.solverMinorLoss[k]);
            addlinkconductance(m, k, i, j, hyd.P[k]);
            // X has already gone into the right-hand side by now, so the valve's flow is entered
            // directly together with Y, with opposite signs at the two ends.
            m.rhs[i] += hyd.Y[k] - q;
            m.rhs[j] -= hyd.Y[k] - q;
        } else if (link.type == LinkType::Prv) {
            hyd.P[k] = 0.0;
            hyd.Y[k] = q + hyd.X[b];
            // Adding s x C to the right and C to the diagonal drives the solved downstream head
            // towards s once C outweighs the other terms of the row.
            m.rhs[j] += s * c.bigConductance;
            m.diagonal[j] += c.bigConductance;
            // A negative excess is a shortfall downstream, and the upstream node has to supply it:
            // X[b] = -3 lowers the upstream right-hand side by 3.
            if (hyd.X[b] < 0.0) m.rhs[i] += hyd.X[b];
        } else if (link.type == LinkType::Psv) {
            hyd.P[k] = 0.0;
            hyd.Y[k] = q - hyd.X[a];
            // The PRV's device applied to the upstream node, whose head is held at s. A surplus
            // there is passed on to the downstream row.
            m.rhs[i] += s * c.bigConductance;
            m.diagonal[i] += c.bigConductance;
            if (hyd.X[a] > 0.0) m.rhs[j] += hyd.X[a];
            m.offDiagonal[m.linkPosition[k]] -= c.smallConductance;
            m.diagonal[j] += c.smallConductance;
        } else {
            // The flow setting becomes a demand upstream and a supply downstream.
            hyd.X[a] -= s;
            hyd.X[b] += s;
            // For a setting of 5 and a present flow of 7, Y is 2, the amount by which the flow is
            // too high.
            hyd.Y[k] = q - s;
            m.rhs[i] -= s;
            m.rhs[j] += s;
            // Without some conductance the valve would drop out of the matrix, and an area
            // connected through it alone could make the system singular.
            hyd.P[k] = c.smallConductance;
            addlinkconductance(m, k, i, j, hyd.P[k]);
        }
    }
}

// A smooth step in head loss at dq = 0: steep for dq < 0 when side is -1
// (lower bound), for dq > 0 when side is 1 (upper bound).
void addbarrier(const EngineProject* project, double dq, double side, double* hloss, double* hgrad)
{
    const SolverConstants& c = project->hydraulics.solverModel.constants;
    const double a = dq * c.barrierSlope;
    // b is at least barrierWidth, so a / b stays defined at dq = 0, where the step adds side x
    // width / 2 to the loss and half the slope to the gradient. Far past the bound the loss nears
    // slope x dq; far inside it both additions fade to zero.
    const double b = std::sqrt(a * a + c.barrierWidth * c.barrierWidth);
    *hloss += (a + side * b) / 2.0;
    *hgrad += c.barrierSlope / 2.0 * (1.0 + side * a / b);
}

} // namespace

// The order matters: links and emitters must have added to X before it is folded into the
// right-hand side, and the valves come last because their equations read the finished X of their
// end nodes.
void matrixcoeffs(EngineProject* project)
{
    HydraulicState& hyd = project->hydraulics;
    clearsystem(project);
    linkcontributions(project);
    emittercontributions(project);
    if (hyd.demandModel == DemandModel::PressureDriven) demandcontributions(project);
    if (hyd.hasLeakage) leakagecoeffs(project);
    for (int i = 1; i <= project->network.junctionCount; ++i) {
        hyd.X[i] -= hyd.solverModel.solverDemandFlow[i];
        hyd.matrix.rhs[hyd.matrix.row[i]] += hyd.X[i];
    }
    controlvalvecontributions(project);
}

void emitterheadloss(const EngineProject* project, int i, double* hloss, double* hgrad)
{
    const HydraulicState& hyd = project->hydraulics;
    const HydraulicSolverModel& model = hyd.solverModel;
    const double q = model.solverEmitterFlow[i];
    const double e = hyd.emitterHeadExponent;
    const double tolerance = model.constants.resistanceTolerance;
    // The loss is K x q^e with the sign of q. For e = 2, K = 3 and q = 4 the gradient is 24 and
    // the loss 24 x 4 / 2 = 48.
    double g = e * model.solverEmitterCoeff[i] * std::pow(std::fabs(q), e - 1.0);
    double h;
    if (g < tolerance) {
        // Near zero flow the gradient can vanish, and addoutflowlink divides by it. A straight
        // line through the origin replaces the curve there.
        g = tolerance / e;
        h = g * q;
    } else {
        h = g * q / e;
    }
    if (hyd.emitterBackflow == 0) addlowerbarrier(project, q, &h, &g);
    *hloss = h;
    *hgrad = g;
}

void demandheadloss(const EngineProject* project, int i, double pressureRange, double n, double* hloss,
    double* hgrad)
{
    const HydraulicSolverModel& model = project->hydraulics.solverModel;
    const double d = model.solverDemandFlow[i];
    const double full = model.solverFullDemand[i];
    // The loss is pressureRange x (d / full)^n. For n = 2, a range of 20, full = 10 and d = 5, g
    // is 2 and h is 5, a quarter of the range for half the demand.
    double g = n * pressureRange * std::pow(std::fabs(d) / full, n - 1.0) / full;
    double h = g * d / n;
    addlowerbarrier(project, d, &h, &g);
    // Together the two barriers hold the demand between zero and its full value, which the power
    // curve alone would not do.
    addupperbarrier(project, d - full, &h, &g);
    *hloss = h;
    *hgrad = g;
}

void addlowerbarrier(const EngineProject* project, double dq, double* hloss, double* hgrad)
{
    addbarrier(project, dq, -1.0, hloss, hgrad);
}

void addupperbarrier(const EngineProject* project, double dq, double* hloss, double* hgrad)
{
    addbarrier(project, dq, 1.0, hloss, hgrad);
}

} // namespace zarvo::engine
