// A 24 h chemical run with 5 min quality steps on a generated k x k grid of
// pipes fed by a reservoir at one corner, with bulk and wall decay. The flows
// are a tree carrying every junction's demand to it plus a circulation around
// each grid cell, whose sense flips every 6 hours so that chains turn and
// nodes are sorted again. Reports the time per quality step and checks that
// steps allocate nothing once the segment pool has grown.

#include "allocation_counter.h"

#include "engine/project.h"
#include "engine/qualreact.h"
#include "engine/qualroute.h"
#include "engine/quality.h"
#include "engine/elements.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zarvo::engine;

constexpr EngineTime qualityStep = 300;
constexpr EngineTime hydraulicStep = 3600;
constexpr EngineTime duration = 24 * 3600;
constexpr double demand = 1e-3; // cfs per junction

struct Grid {
    std::unique_ptr<EngineProject> project = std::make_unique<EngineProject>();
    int side = 0;
    std::vector<double> treeFlow;        // per link
    std::vector<double> circulationFlow; // per link, for one sense
};

int node(const Grid& g, int r, int c)
{
    return r * g.side + c + 1;
}

void join(Grid& g, int a, int b)
{
    LinkRecord link;
    link.startNode = a;
    link.endNode = b;
    link.type = LinkType::Pipe;
    link.diameter = 0.5;
    link.length = 500;
    link.bulkCoeff = -0.5 / 86400;
    link.wallCoeff = -0.1 / 86400;
    g.project->network.links.push_back(link);
}

// Links: reservoir to node 1, then per node its link to the right and down.
void buildlinks(Grid& g)
{
    NetworkData& network = g.project->network;
    network.links.resize(1);
    join(g, network.nodeCount, 1);
    for (int r = 0; r < g.side; ++r) {
        for (int c = 0; c < g.side; ++c) {
            if (c + 1 < g.side) join(g, node(g, r, c), node(g, r, c + 1));
            if (r + 1 < g.side) join(g, node(g, r, c), node(g, r + 1, c));
        }
    }
    network.linkCount = static_cast<int>(network.links.size()) - 1;
}

// Tree flows: down the first column, then along each row; a circulation of
// its own strength around each cell gives every other link a flow.
void buildflows(Grid& g)
{
    const NetworkData& network = g.project->network;
    g.treeFlow.assign(network.linkCount + 1, 0.0);
    g.circulationFlow.assign(network.linkCount + 1, 0.0);
    const int k = g.side;
    std::vector<double> cell((k + 1) * (k + 1), 0.0);
    for (int r = 0; r + 1 < k; ++r) {
        for (int c = 0; c + 1 < k; ++c) cell[r * k + c] = demand * (0.2 + 0.1 * ((r * 7 + c * 3) % 5));
    }
    const auto circulation = [&](int r, int c) { return r >= 0 && c >= 0 && r + 1 < k && c + 1 < k ? cell[r * k + c] : 0.0; };
    g.treeFlow[1] = demand * k * k;
    for (int l = 2; l <= network.linkCount; ++l) {
        const LinkRecord& link = network.links[l];
        const int r = (link.startNode - 1) / k;
        const int c = (link.startNode - 1) % k;
        const bool right = link.endNode == link.startNode + 1;
        if (right) {
            g.treeFlow[l] = demand * (k - 1 - c);
            g.circulationFlow[l] = circulation(r, c) - circulation(r - 1, c);
        } else {
            g.treeFlow[l] = c == 0 ? demand * k * (k - 1 - r) : 0.0;
            g.circulationFlow[l] = circulation(r, c - 1) - circulation(r, c);
        }
    }
}

Grid makegrid(int junctions)
{
    Grid g;
    g.side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(junctions))));
    EngineProject& p = *g.project;
    NetworkData& network = p.network;
    network.junctionCount = g.side * g.side;
    network.tankCount = 1;
    network.nodeCount = network.junctionCount + 1;
    network.nodes.resize(network.nodeCount + 1);
    for (int n = 1; n <= network.junctionCount; ++n) network.nodes[n].type = NodeType::Junction;
    network.nodes[network.nodeCount].type = NodeType::Reservoir;
    network.nodes[network.nodeCount].initialQuality = 1.0 / 0.035314666721488586;
    network.tanks.resize(2);
    network.tanks[1].node = network.nodeCount;
    buildlinks(g);
    buildflows(g);

    HydraulicState& h = p.hydraulics;
    h.nodeDemand.assign(network.nodeCount + 1, demand);
    h.nodeDemand[network.nodeCount] = -demand * network.junctionCount;
    h.linkFlow.assign(network.linkCount + 1, 0.0);
    h.linkStatus.assign(network.linkCount + 1, LinkStatus::Open);
    h.viscosity = 1.1e-5;
    p.quality.nodeQuality.assign(network.nodeCount + 1, 0.0);
    p.quality.qualityType = QualityType::Chemical;
    p.quality.qualityTolerance = 0.01 / 0.035314666721488586;
    p.quality.diffusivity = 1.3e-8;
    p.quality.bulkOrder = p.quality.wallOrder = p.quality.tankOrder = 1;
    p.unitFactors.fill(1.0);
    p.unitFactors[Quantity::Quality] = 0.035314666721488586;
    return g;
}

void sethydraulics(Grid& g, EngineTime t)
{
    const double sense = (t / (6 * 3600)) % 2 == 0 ? 1.0 : -1.0;
    std::vector<double>& flow = g.project->hydraulics.linkFlow;
    for (std::size_t l = 1; l < flow.size(); ++l) flow[l] = g.treeFlow[l] + sense * g.circulationFlow[l];
}

// One whole run; returns the allocations made by the quality steps.
std::size_t run(Grid& g)
{
    EngineProject* p = g.project.get();
    initqual(p);
    std::size_t allocations = 0;
    for (EngineTime t = 0; t < duration; t += qualityStep) {
        const std::size_t before = zarvo::bench::allocationCount();
        if (t % hydraulicStep == 0) {
            sethydraulics(g, t);
            ratecoeffs(p);
            setflowdirections(p);
        }
        transport(p, qualityStep);
        p->times.qualityTime = p->times.hydraulicTime = t + qualityStep;
        allocations += zarvo::bench::allocationCount() - before;
    }
    updatemassbalance(p);
    return allocations;
}

void BM_QualityDay(benchmark::State& state)
{
    Grid g = makegrid(static_cast<int>(state.range(0)));
    EngineProject* p = g.project.get();
    if (openqual(p) != 0) {
        state.SkipWithError("openqual failed");
        return;
    }
    run(g); // grows the segment pool to what a day needs
    std::size_t allocations = 0;
    for (auto _ : state) allocations += run(g);
    if (allocations != 0) state.SkipWithError("a quality step allocated memory");
    constexpr double stepsPerRun = duration / qualityStep;
    state.counters["junctions"] = p->network.junctionCount;
    state.counters["secondsPerQualityStep"] =
        benchmark::Counter(stepsPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["segments"] = p->quality.massBalance.segmentCount;
    state.counters["massRatio"] = p->quality.massBalance.ratio;
    closequal(p);
}

} // namespace

BENCHMARK(BM_QualityDay)->Arg(10000)->Unit(benchmark::kMillisecond);
