#include "store_fixture.h"

#include "engine/smatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace zarvo::engine;
using zarvo::engine::test::StoreNetwork;

namespace {

// Junctions 1..junctions, then reservoirs; pipes join (start, end).
struct PipeNetwork {
    std::string name;
    int junctions = 0;
    int reservoirs = 0;
    std::vector<std::pair<int, int>> pipes;
};

// Conductances, reservoir heads and demands varied so that no two entries
// of the system are alike.
double conductance(int pipe)
{
    return 0.5 + 0.37 * (pipe % 11);
}

double reservoirhead(int node)
{
    return 100.0 + 7.0 * node;
}

double demand(int node, double scale)
{
    return scale * (0.01 + 0.003 * (node % 5));
}

StoreNetwork build(const PipeNetwork& net)
{
    StoreNetwork store(net.junctions + net.reservoirs, static_cast<int>(net.pipes.size()));
    for (int j = 1; j <= net.junctions; ++j)
        store.addJunction(("J" + std::to_string(j)).c_str());
    for (int r = 1; r <= net.reservoirs; ++r)
        store.addTank(("R" + std::to_string(r)).c_str(), 0, 0);
    int k = 0;
    for (auto [start, end] : net.pipes)
        store.addLink(("P" + std::to_string(++k)).c_str(), LinkType::Pipe, start, end);
    return store;
}

// Continuity at every junction with flow g (h_a - h_b) in each pipe:
// A h = F in matrix rows, parallel pipes adding up in their shared position.
void assemble(SparseMatrix& m, const PipeNetwork& net, double demandScale)
{
    std::fill(m.diagonal.begin(), m.diagonal.end(), 0.0);
    std::fill(m.offDiagonal.begin(), m.offDiagonal.end(), 0.0);
    std::fill(m.rhs.begin(), m.rhs.end(), 0.0);
    const int n = net.junctions;
    for (int k = 1; k <= static_cast<int>(net.pipes.size()); ++k) {
        const auto [start, end] = net.pipes[k - 1];
        const double g = conductance(k);
        for (const auto& [node, other] : {std::pair{start, end}, std::pair{end, start}}) {
            if (node > n)
                continue;
            m.diagonal[m.row[node]] += g;
            if (other > n)
                m.rhs[m.row[node]] += g * reservoirhead(other);
        }
        if (start <= n && end <= n)
            m.offDiagonal[m.linkPosition[k]] -= g;
    }
    for (int node = 1; node <= n; ++node)
        m.rhs[m.row[node]] -= demand(node, demandScale);
}

// The same system by node index, solved densely with partial pivoting.
std::vector<double> denseheads(const PipeNetwork& net, double demandScale)
{
    const int n = net.junctions;
    std::vector<std::vector<double>> a(n + 1, std::vector<double>(n + 2, 0.0)); // column n+1: F
    for (int k = 1; k <= static_cast<int>(net.pipes.size()); ++k) {
        const auto [start, end] = net.pipes[k - 1];
        const double g = conductance(k);
        for (const auto& [node, other] : {std::pair{start, end}, std::pair{end, start}}) {
            if (node > n)
                continue;
            a[node][node] += g;
            if (other > n)
                a[node][n + 1] += g * reservoirhead(other);
            else
                a[node][other] -= g;
        }
    }
    for (int node = 1; node <= n; ++node)
        a[node][n + 1] -= demand(node, demandScale);
    for (int c = 1; c <= n; ++c) {
        int pivot = c;
        for (int r = c + 1; r <= n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        for (int r = c + 1; r <= n; ++r) {
            const double factor = a[r][c] / a[c][c];
            for (int j = c; j <= n + 1; ++j)
                a[r][j] -= factor * a[c][j];
        }
    }
    std::vector<double> h(n + 1, 0.0);
    for (int r = n; r >= 1; --r) {
        double sum = a[r][n + 1];
        for (int j = r + 1; j <= n; ++j)
            sum -= a[r][j] * h[j];
        h[r] = sum / a[r][r];
    }
    return h;
}

void expectSolvesLikeDense(EngineProject* project, const PipeNetwork& net, double demandScale)
{
    SparseMatrix& m = project->hydraulics.matrix;
    assemble(m, net, demandScale);
    ASSERT_EQ(linsolve(m, net.junctions), 0) << net.name;
    const std::vector<double> dense = denseheads(net, demandScale);
    for (int node = 1; node <= net.junctions; ++node)
        EXPECT_NEAR(m.rhs[m.row[node]], dense[node], 1e-10 * std::fabs(dense[node]))
            << net.name << " junction " << node;
}

PipeNetwork tree()
{
    // A reservoir feeding a binary tree of 15 junctions.
    PipeNetwork net{"tree", 15, 1, {{16, 1}}};
    for (int j = 2; j <= 15; ++j)
        net.pipes.emplace_back(j / 2, j);
    return net;
}

PipeNetwork grid(int k)
{
    // k x k junctions in rows and columns, reservoirs at two opposite corners.
    const int n = k * k;
    PipeNetwork net{"grid", n, 2, {{n + 1, 1}, {n, n + 2}}};
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            const int node = r * k + c + 1;
            if (c + 1 < k)
                net.pipes.emplace_back(node, node + 1);
            if (r + 1 < k)
                net.pipes.emplace_back(node, node + k);
        }
    return net;
}

PipeNetwork parallel()
{
    // Pipes 2 and 3 run beside pipe 1 (one of them drawn the other way round),
    // pipes 6 and 7 join the same junction and reservoir.
    return {"parallel links", 3, 1, {{1, 2}, {1, 2}, {2, 1}, {2, 3}, {4, 1}, {3, 4}, {4, 3}}};
}

PipeNetwork mesh()
{
    // A ring of 80 junctions with pseudo-random chords, fed at two points:
    // irregular degrees, many loops.
    PipeNetwork net{"mesh", 80, 2, {{81, 1}, {82, 41}}};
    for (int j = 1; j <= 80; ++j)
        net.pipes.emplace_back(j, j % 80 + 1);
    unsigned state = 12345;
    for (int c = 0; c < 60; ++c) {
        state = state * 1103515245u + 12345u;
        const int a = static_cast<int>(state >> 16) % 80 + 1;
        state = state * 1103515245u + 12345u;
        const int b = static_cast<int>(state >> 16) % 80 + 1;
        if (a != b)
            net.pipes.emplace_back(a, b);
    }
    return net;
}

} // namespace

TEST(SparseSolverTest, SolvesNetworkSystemsLikeADenseSolve)
{
    for (const PipeNetwork& net : {tree(), grid(7), parallel(), mesh()}) {
        StoreNetwork store = build(net);
        ASSERT_EQ(createsparse(store.project()), 0) << net.name;
        // Two trials with different demands: the factorisation starts afresh.
        expectSolvesLikeDense(store.project(), net, 1.0);
        expectSolvesLikeDense(store.project(), net, 3.0);
    }
}

// A tree has no loops to close: eliminating a leaf joins nothing, so the
// minimum degree ordering adds no fill-in.
TEST(SparseSolverTest, TreeHasNoFillIns)
{
    StoreNetwork store = build(tree());
    ASSERT_EQ(createsparse(store.project()), 0);
    EXPECT_EQ(store.project()->hydraulics.matrix.coefficientCount, store.network().linkCount);
}

TEST(SparseSolverTest, ParallelLinksShareTheFirstLinksPosition)
{
    StoreNetwork store = build(parallel());
    ASSERT_EQ(createsparse(store.project()), 0);
    const SparseMatrix& m = store.project()->hydraulics.matrix;
    EXPECT_EQ(m.linkPosition[1], 1);
    EXPECT_EQ(m.linkPosition[2], 1);
    EXPECT_EQ(m.linkPosition[3], 1);
    EXPECT_EQ(m.linkPosition[4], 4);
    EXPECT_EQ(m.linkPosition[5], 5);
    EXPECT_EQ(m.linkPosition[6], 6);
    EXPECT_EQ(m.linkPosition[7], 6);
    // Three junctions in a line: one factor entry per joined pair, no fill-in.
    EXPECT_EQ(m.coefficientCount, 7);
    EXPECT_EQ(m.columnStart[4] - m.columnStart[1], 2);
    // The network's own lists keep every link.
    EXPECT_EQ(store.network().adjacencyLists[1].size(), 4u);
    EXPECT_EQ(store.network().adjacencyLists[4].size(), 3u);
}

TEST(SparseSolverTest, NetworkWithoutJunctionsGivesAnEmptySystem)
{
    StoreNetwork store(3, 2);
    store.addTank("R1", 0, 0);
    store.addTank("T1", 0, 50);
    store.addTank("R2", 0, 0);
    store.addLink("P1", LinkType::Pipe, 1, 2);
    store.addLink("P2", LinkType::Pipe, 2, 3);
    ASSERT_EQ(createsparse(store.project()), 0);
    SparseMatrix& m = store.project()->hydraulics.matrix;
    EXPECT_EQ(m.coefficientCount, 2);
    for (int node = 1; node <= 3; ++node) {
        EXPECT_EQ(m.row[node], node);
        EXPECT_EQ(m.order[node], node);
    }
    EXPECT_EQ(linsolve(m, 0), 0);
}

TEST(SparseSolverTest, TanksAndReservoirsKeepTheirOwnRow)
{
    const PipeNetwork net = grid(5);
    StoreNetwork store = build(net);
    ASSERT_EQ(createsparse(store.project()), 0);
    const SparseMatrix& m = store.project()->hydraulics.matrix;
    EXPECT_EQ(m.row[26], 26);
    EXPECT_EQ(m.row[27], 27);
    EXPECT_EQ(m.order[26], 26);
    EXPECT_EQ(m.order[27], 27);
}

// Only junction 3's diagonal is made non-positive. Every row before it
// belongs to a principal submatrix of the positive-definite system, so the
// factorisation first fails at junction 3's row and reports that row.
TEST(SparseSolverTest, NonPositivePivotReturnsItsRow)
{
    const PipeNetwork net = mesh();
    for (const int junction : {3, 41, 77}) {
        for (const double diagonal : {0.0, -2.5}) {
            StoreNetwork store = build(net);
            ASSERT_EQ(createsparse(store.project()), 0);
            SparseMatrix& m = store.project()->hydraulics.matrix;
            assemble(m, net, 1.0);
            m.diagonal[m.row[junction]] = diagonal;
            EXPECT_EQ(linsolve(m, net.junctions), m.row[junction])
                << "junction " << junction << " diagonal " << diagonal;
        }
    }
}

// In the natural order (row by row) of a k x k grid, eliminating a junction
// fills the whole band of the next k junctions: the factor has k entries
// below the diagonal in every row after the first grid row and 1 in each
// first-row junction but the first, (k-1)^3 fill-ins in all
// (k = 60: 205,379). The minimum degree ordering makes 46,017, under a
// quarter of that.
TEST(SparseSolverTest, MinimumDegreeFillFarBelowNaturalOrder)
{
    const int k = 60;
    const PipeNetwork net = grid(k);
    StoreNetwork store = build(net);
    ASSERT_EQ(createsparse(store.project()), 0);
    const int fillins = store.project()->hydraulics.matrix.coefficientCount - store.network().linkCount;
    const int natural = (k - 1) * (k - 1) * (k - 1);
    EXPECT_LT(fillins, natural / 4);
    EXPECT_GT(fillins, 0);
}
