// The junction system of the gradient solver on k x k grids of pipes fed by a
// reservoir at one corner: opening (minimum degree ordering and the factor's
// structure) and one trial (numeric factorisation and solve).

#include "allocation_counter.h"
#include "grid_network.h"

#include "engine/project.h"
#include "engine/smatrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zarvo::engine;

// Side of a square grid of about the requested number of junctions.
std::unique_ptr<EngineProject> gridproject(int k)
{
    auto project = std::make_unique<EngineProject>();
    NetworkData& network = project->network;
    network.junctionCount = k * k;
    network.tankCount = 1;
    network.nodeCount = k * k + 1;
    // Links are numbered from 1: index 0 holds an unused record, so the first join becomes link 1
    // and linkCount is the size less one.
    network.links.resize(1);
    const auto join = [&](int a, int b) {
        LinkRecord link;
        link.startNode = a;
        link.endNode = b;
        network.links.push_back(link);
    };
    // The reservoir takes the number after the last junction, which lets assemble tell it apart by
    // node > n. Link 1 ties it to the corner junction 1.
    join(network.nodeCount, 1);
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c) {
            // Junctions are numbered row by row from 1. With k = 3, row 1 and column 2 give node
            // 6, which has no right neighbour and joins node 9 below; the whole grid has 12 pipes
            // and the feeder.
            const int node = r * k + c + 1;
            if (c + 1 < k)
                join(node, node + 1);
            if (r + 1 < k)
                join(node, node + k);
        }
    }
    network.linkCount = static_cast<int>(network.links.size()) - 1;
    return project;
}

// The numeric arrays as one trial's assembly leaves them: conductances
// between 1 and 7, a small demand at every junction, a reservoir head of 100.
struct Assembly {
    std::vector<double> diagonal;
    std::vector<double> offDiagonal;
    std::vector<double> rhs;
};

// Needs a project on which createsparse has succeeded, since the array sizes, row and linkPosition
// all come from its matrix.
Assembly assemble(const EngineProject& project)
{
    const NetworkData& network = project.network;
    const SparseMatrix& matrix = project.hydraulics.matrix;
    const int n = network.junctionCount;
    Assembly a{std::vector<double>(matrix.diagonal.size()),
               std::vector<double>(matrix.offDiagonal.size()), std::vector<double>(matrix.rhs.size())};
    for (int k = 1; k <= network.linkCount; ++k) {
        const double g = 1.0 + k % 7;
        const int start = network.links[k].startNode;
        const int end = network.links[k].endNode;
        for (const auto& [node, other] : {std::pair{start, end}, std::pair{end, start}}) {
            // The reservoir has no equation of its own. Its known head moves to the right side of
            // the junction it feeds: link 1 has g = 2, so junction 1 gets 2 on the diagonal and
            // 200 on the right side.
            if (node > n)
                continue;
            a.diagonal[matrix.row[node]] += g;
            if (other > n)
                a.rhs[matrix.row[node]] += g * 100.0;
        }
        // The matrix is symmetric, so a link between two junctions is entered once, not once per
        // direction. The feeder has no such coefficient.
        if (start <= n && end <= n)
            a.offDiagonal[matrix.linkPosition[k]] -= g;
    }
    for (int node = 1; node <= n; ++node)
        a.rhs[matrix.row[node]] -= 1e-4;
    return a;
}

void BM_SparseOpen(benchmark::State& state)
{
    const int k = gridside(state);
    auto project = gridproject(k);
    // Counted from here so that building the grid stays out of the figure; kAvgIterations then
    // divides the total by the iterations.
    const std::size_t before = zarvo::bench::allocationCount();
    for (auto _ : state) {
        if (createsparse(project.get()) != 0)
            state.SkipWithError("createsparse failed");
    }
    state.counters["allocationsPerOpen"] = benchmark::Counter(
        static_cast<double>(zarvo::bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
    const SparseMatrix& matrix = project->hydraulics.matrix;
    state.counters["junctions"] = k * k;
    state.counters["fillins"] = matrix.coefficientCount - project->network.linkCount;
    state.counters["factorNonZeros"] = matrix.columnStart[k * k + 1] - 1;
}

void BM_SparseTrial(benchmark::State& state)
{
    const int k = gridside(state);
    auto project = gridproject(k);
    if (createsparse(project.get()) != 0) {
        state.SkipWithError("createsparse failed");
        return;
    }
    SparseMatrix& matrix = project->hydraulics.matrix;
    // Assembled once before the loop, so its cost is not part of a trial.
    const Assembly assembly = assemble(*project);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = zarvo::bench::allocationCount();
        // Each solve starts from the same numbers, whatever the last one left in the matrix. The
        // copies go into arrays that createsparse has already sized, so they allocate nothing, but
        // their time counts.
        std::copy(assembly.diagonal.begin(), assembly.diagonal.end(), matrix.diagonal.begin());
        std::copy(assembly.offDiagonal.begin(), assembly.offDiagonal.end(), matrix.offDiagonal.begin());
        std::copy(assembly.rhs.begin(), assembly.rhs.end(), matrix.rhs.begin());
        if (linsolve(matrix, k * k) != 0)
            state.SkipWithError("non-positive pivot");
        // The difference is taken inside the iteration, which keeps allocations before and after
        // the loop out of the sum. A single one is enough to fail the benchmark below.
        allocations += zarvo::bench::allocationCount() - before;
    }
    if (allocations != 0)
        state.SkipWithError("a trial allocated memory");
    state.counters["junctions"] = k * k;
    state.counters["allocationsPerTrial"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_SparseOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseTrial)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
