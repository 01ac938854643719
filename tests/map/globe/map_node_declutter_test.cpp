/*
 * Checks the offsets that pull apart map nodes lying closer together than a given separation.
 * Nodes linked directly or through a chain of close neighbours form a group, and each group is
 * spread evenly on a circle round its mean position. The result is keyed by node ID and holds only
 * nodes that move. A second function derives the separation from the extent of the network, and
 * its result is then passed to the first.
 */
#include "map/globe/map_node_declutter.h"
#include "test_numbers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using zarvo::test::kNaN;
constexpr double pi = std::numbers::pi;

// A node without an entry gets a default QPointF of (0, 0) and so stays where it is.
QPointF moved(const MapNodeDeclutterInput& node, const QHash<unsigned int, QPointF>& offsets)
{
    return QPointF(node.x, node.y) + offsets.value(node.id);
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

void expectPoint(const QPointF& actual, double x, double y)
{
    EXPECT_NEAR(actual.x(), x, 1e-12);
    EXPECT_NEAR(actual.y(), y, 1e-12);
}

} // namespace

TEST(NodeDeclutter, NothingToDoWithoutTwoNodesOrAPositiveSeparation)
{
    const QList<MapNodeDeclutterInput> pair {{1, 0, 0}, {2, 0, 0}};
    EXPECT_TRUE(computeNodeDeclutterOffsets({{1, 0, 0}}, 1.0).isEmpty());
    // Both nodes share one spot, so only the separation can be the reason for an empty result.
    for (const double separation : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(computeNodeDeclutterOffsets(pair, separation).isEmpty()) << separation;
}

// Two nodes need a radius of 1 / (2 sin(pi / 2)) = 0.5. Places are given out by ascending ID from
// angle 0, so 3 goes right and 7 left although 7 comes first in the input.
TEST(NodeDeclutter, TwoCoincidentNodesMoveApartLowestIdFirst)
{
    const QHash<unsigned int, QPointF> offsets =
        computeNodeDeclutterOffsets({{7, 0, 0}, {3, 0, 0}}, 1.0);
    ASSERT_EQ(offsets.size(), 2);
    expectPoint(offsets.value(3), 0.5, 0.0);
    expectPoint(offsets.value(7), -0.5, 0.0);
}

TEST(NodeDeclutter, ThreeCoincidentNodesEndPairwiseOneSeparationApart)
{
    const QList<MapNodeDeclutterInput> nodes {{20, 5, 5}, {10, 5, 5}, {30, 5, 5}};
    const QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(nodes, 1.0);
    // Neighbours among n points on a circle are 2 r sin(pi / n) apart. Solving for one separation
    // with n = 3 gives this radius.
    const double radius = 1.0 / (2.0 * std::sin(pi / 3.0));
    EXPECT_NEAR(radius, 0.57735, 1e-5);
    expectPoint(offsets.value(10), radius, 0.0);
    expectPoint(offsets.value(20), radius * std::cos(2 * pi / 3), radius * std::sin(2 * pi / 3));
    expectPoint(offsets.value(30), radius * std::cos(4 * pi / 3), radius * std::sin(4 * pi / 3));
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b)
            EXPECT_NEAR(distance(moved(nodes[a], offsets), moved(nodes[b], offsets)), 1.0, 1e-12);
    }
}

TEST(NodeDeclutter, GroupsFormThroughChainsAndAcrossCellBorders)
{
    struct Case {
        const char* name;
        QList<MapNodeDeclutterInput> nodes;
        int movedCount;
    };
    // Only the number of moved nodes is compared. For 1e300 a position check would say nothing,
    // because an offset of 0.5 is lost when added to so large a number.
    const Case cases[] = {
        {"chain through the middle node", {{1, 0, 0}, {2, 0.9, 0}, {3, 1.8, 0}}, 3},
        {"across a cell border", {{1, 0.99, 0}, {2, 1.01, 0}}, 2},
        {"across a negative cell border", {{1, -0.01, -0.01}, {2, 0.01, 0.01}}, 2},
        {"exactly one separation apart", {{1, 0, 0}, {2, 1, 0}}, 0},
        {"diagonal neighbours", {{1, 0.95, 0.95}, {2, 1.05, 1.05}}, 2},
        {"isolated node stays", {{1, 0, 0}, {2, 0.5, 0}, {3, 10, 10}}, 2},
        {"node without a position", {{1, 0, 0}, {2, kNaN, 0}, {3, 0, kNaN}}, 0},
        {"beyond the integer cell range", {{1, 1e300, 0}, {2, 1e300, 0}, {3, -1e300, 5}}, 2},
    };
    for (const Case& c : cases) {
        const QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(c.nodes, 1.0);
        EXPECT_EQ(offsets.size(), c.movedCount) << c.name;
    }

    // The chain is spread round its centre x 0.9, far end included.
    const QList<MapNodeDeclutterInput> chain {{1, 0, 0}, {2, 0.9, 0}, {3, 1.8, 0}};
    const QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(chain, 1.0);
    const double radius = 1.0 / (2.0 * std::sin(pi / 3.0));
    expectPoint(moved(chain[0], offsets), 0.9 + radius, 0.0);
    for (const MapNodeDeclutterInput& node : chain)
        EXPECT_NEAR(distance(moved(node, offsets), QPointF(0.9, 0.0)), radius, 1e-12);
}

TEST(NodeDeclutter, GroupsMatchAllPairsComparison)
{
    // Dense random nodes give clusters that touch cells in every direction;
    // every cluster found by comparing all pairs must be spread as one.
    QRandomGenerator random(11);
    QList<MapNodeDeclutterInput> nodes;
    // 7919 shares no factor with 1000, so the 300 IDs are distinct, below 1000 and out of input
    // order. The stacks count from 1000 and cannot clash with them.
    for (unsigned int id = 0; id < 300; ++id)
        nodes.append({id * 7919u % 1000u, random.bounded(15.0) - 7.5, random.bounded(15.0) - 7.5});
    // Stacks of nodes on one spot: two stacks just under one separation
    // apart, and two exactly one apart.
    const QPointF stacks[] = {{2.0, 2.0}, {2.999, 2.0}, {-9.0, -9.0}, {-8.0, -9.0}};
    unsigned int id = 1000;
    for (const QPointF& spot : stacks) {
        for (int k = 0; k < 25; ++k)
            nodes.append({id++, spot.x(), spot.y()});
    }

    std::vector<int> component(nodes.size());
    std::iota(component.begin(), component.end(), 0);
    // Each pass hands the smaller label to close neighbours until nothing changes. Labels only
    // ever fall, so the loop ends, and every group then carries its lowest node index.
    for (bool merged = true; merged;) {
        merged = false;
        for (int a = 0; a < nodes.size(); ++a) {
            for (int b = 0; b < nodes.size(); ++b) {
                if (std::hypot(nodes[a].x - nodes[b].x, nodes[a].y - nodes[b].y) < 1.0
                    && component[b] < component[a]) {
                    component[a] = component[b];
                    merged = true;
                }
            }
        }
    }
    QHash<int, QList<int>> members;
    for (int i = 0; i < nodes.size(); ++i)
        members[component[i]].append(i);

    const QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(nodes, 1.0);
    int grouped = 0;
    for (const QList<int>& group : members) {
        if (group.size() < 2)
            continue;
        grouped += group.size();
        QPointF centre;
        for (const int i : group)
            centre += QPointF(nodes[i].x, nodes[i].y) / group.size();
        // The circle grows with the group: 25 nodes need a radius of about 3.99.
        const double radius = 1.0 / (2.0 * std::sin(pi / group.size()));
        for (const int i : group) {
            ASSERT_TRUE(offsets.contains(nodes[i].id));
            EXPECT_NEAR(distance(moved(nodes[i], offsets), centre), radius, 1e-9);
        }
    }
    EXPECT_GT(grouped, 50) << "the fixture must form clusters";
    // Equal counts show that no lone node was moved, which the loop above does not look at.
    EXPECT_EQ(offsets.size(), grouped);
}

// A network smaller than a hundred separations declutters at a hundredth of
// its larger side: a town 5 cm by 3 cm keeps its shape, and only nodes a
// hair apart for that town are spread.
TEST(NodeDeclutter, SeparationShrinksWithANetworkSmallerThanAHundredOfThem)
{
    struct Case {
        QList<MapNodeDeclutterInput> nodes;
        double expected;
    };
    // The larger side decides: 200 / 100 = 2 is capped at 1, while 50 / 100 gives 0.5. The NaN
    // node is ignored as a whole, otherwise its y of 5 would give 0.05 instead of 3e-4. With no
    // extent the full separation is kept, since 0 would turn spreading off.
    const Case cases[] = {
        {{{1, 0, 0}, {2, 200, 10}}, 1.0},
        {{{1, 0, 0}, {2, 50, 10}}, 0.5},
        {{{1, 0, 0}, {2, 0.05, 0.03}}, 5e-4},
        {{{1, 0, 0}, {2, kNaN, 5.0}, {3, 0.02, 0.03}}, 3e-4},
        {{{1, 4, 4}, {2, 4, 4}}, 1.0},
        {{}, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(nodeDeclutterSeparation(c.nodes, 1.0), c.expected) << c.nodes.size();

    const QList<MapNodeDeclutterInput> town{{1, 0, 0}, {2, 0.05, 0.01}, {3, 0.02, 0.03}, {4, 0.02, 0.03 + 1e-6}};
    // The larger side of 0.05 gives a separation of 5e-4. With the full 1.0 all four nodes would
    // fall into one group and the town would lose its shape.
    const QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(town, nodeDeclutterSeparation(town, 1.0));
    EXPECT_EQ(offsets.keys().size(), 2) << "only the pair a micrometre apart";
    EXPECT_NEAR(distance(moved(town[2], offsets), moved(town[3], offsets)), 5e-4, 1e-12);
}
