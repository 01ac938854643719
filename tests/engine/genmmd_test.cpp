/*
 * Runs genmmd on small graphs and checks that the result is a valid elimination order. The
 * builders produce edge lists, order() turns them into the arrays genmmd expects and calls it, and
 * expectPermutation() checks the two vectors it fills. Nodes and arrays count from 1 throughout,
 * so slot 0 is unused.
 */
#include "engine/genmmd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using zarvo::engine::genmmd;

namespace {

// Each edge is listed once, in either direction; order() mirrors it.
struct Graph {
    std::string name;
    int nodes = 0;
    std::vector<std::pair<int, int>> edges;
};

struct Ordering {
    std::vector<int> perm;
    std::vector<int> invp;
};

// Everything passed to genmmd is built anew on each call, so repeated orderings of one graph
// cannot influence each other.
Ordering order(const Graph& graph, int maxint = INT_MAX)
{
    int n = graph.nodes;
    std::vector<std::vector<int>> lists(n + 1);
    for (auto [a, b] : graph.edges) {
        lists[a].push_back(b);
        lists[b].push_back(a);
    }
    // The neighbours of node i lie in adjncy from xadj[i] up to, but not including, xadj[i + 1],
    // so one entry past the last node is needed.
    std::vector<int> xadj(n + 2, 1);
    std::vector<int> adjncy(1);
    for (int i = 1; i <= n; ++i) {
        adjncy.insert(adjncy.end(), lists[i].begin(), lists[i].end());
        // Because of the unused slot 0, the size is also the next free position. If node 1 has two
        // neighbours, the size is 3 and node 2 starts at 3.
        xadj[i + 1] = static_cast<int>(adjncy.size());
    }
    Ordering result{std::vector<int>(n + 1), std::vector<int>(n + 1)};
    std::vector<int> dhead(n + 1), qsize(n + 1), llist(n + 1), marker(n + 1);
    int delta = -1;
    int nofsub = 0;
    // The inverse goes in before the permutation; swapping them would still compile.
    genmmd(&n, xadj.data(), adjncy.data(), result.invp.data(), result.perm.data(), &delta,
           dhead.data(), qsize.data(), llist.data(), marker.data(), &maxint, &nofsub);
    return result;
}

Graph star(int leaves)
{
    Graph graph{"star", leaves + 1, {}};
    for (int leaf = 2; leaf <= leaves + 1; ++leaf)
        graph.edges.emplace_back(1, leaf);
    return graph;
}

Graph complete(int nodes)
{
    Graph graph{"complete", nodes, {}};
    for (int a = 1; a <= nodes; ++a)
        for (int b = a + 1; b <= nodes; ++b)
            graph.edges.emplace_back(a, b);
    return graph;
}

Graph grid(int k)
{
    Graph graph{"grid", k * k, {}};
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            // Numbers run row by row: with k = 3, row 1 and column 2 give node 6. Linking only to
            // the right and downwards lists each edge once.
            const int node = r * k + c + 1;
            if (c + 1 < k)
                graph.edges.emplace_back(node, node + 1);
            if (r + 1 < k)
                graph.edges.emplace_back(node, node + k);
        }
    return graph;
}

void expectPermutation(const Graph& graph, const Ordering& ordering)
{
    std::vector<int> seen(graph.nodes + 1, 0);
    for (int k = 1; k <= graph.nodes; ++k) {
        const int node = ordering.perm[k];
        // The range is asserted before node is used as an index into seen.
        ASSERT_GE(node, 1) << graph.name;
        ASSERT_LE(node, graph.nodes) << graph.name;
        EXPECT_EQ(++seen[node], 1) << graph.name << " node " << node;
        // perm maps a position to its node and invp maps the node back to that position.
        EXPECT_EQ(ordering.invp[node], k) << graph.name;
    }
}

} // namespace

TEST(GenmmdTest, OrdersEveryNodeOnceWithInverse)
{
    const std::vector<Graph> graphs = {
        {"empty", 0, {}},
        {"isolated nodes", 4, {}},
        {"path", 6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}},
        {"two components and an isolated node", 8, {{1, 2}, {2, 3}, {3, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}}},
        star(9),
        complete(7),
        grid(12),
    };
    for (const Graph& graph : graphs)
        expectPermutation(graph, order(graph));
}

// Markers are reset whenever the tags reach maxint; a tiny bound must give a
// valid ordering all the same.
TEST(GenmmdTest, SmallTagBoundStillOrders)
{
    const Graph graph = grid(9);
    expectPermutation(graph, order(graph, 3));
    // The bound may cost extra resets but must not change the order itself.
    EXPECT_EQ(order(graph, 3).perm, order(graph).perm);
}

// The leaves have degree 1 and do not touch one another: they all go first,
// so the hub is eliminated last and no fill arises.
TEST(GenmmdTest, StarLeavesGoBeforeTheHub)
{
    const Graph graph = star(20);
    EXPECT_EQ(order(graph).perm[graph.nodes], 1);
}
