/*
 * Checks the engine's store piece by piece: allocation and release, lookups by element, demand,
 * vertex and adjacency lists, interpolation, comments and tags, scratch files and progress
 * messages. Tests that need a network build their own StoreNetwork, so none depends on the order
 * in which they run. Expected indexes follow from the order of the add calls, because numbering
 * starts at 1.
 */
#include "store_fixture.h"

#include "engine/comments.h"
#include "engine/elements.h"
#include "engine/lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace zarvo::engine;

namespace {

TEST(EngineStore, AllocationSizesArraysFromTheReaderCapacities)
{
    test::StoreNetwork net(5, 7);
    const NetworkData& network = net.network();
    // Each array has one entry more than its capacity because position 0 is not used for an
    // element: 5 nodes give 6 entries, 7 links give 8, and the fixture's 4 controls give 5.
    EXPECT_EQ(network.nodes.size(), 6u);
    EXPECT_EQ(network.links.size(), 8u);
    EXPECT_EQ(network.controls.size(), 5u);
    EXPECT_EQ(net.project()->hydraulics.nodeHead.size(), 6u);
    EXPECT_EQ(net.project()->quality.nodeQuality.size(), 6u);
    EXPECT_EQ(net.project()->hydraulics.linkStatus.size(), 8u);
    ASSERT_TRUE(network.nodeHashTable);
    ASSERT_TRUE(network.linkHashTable);
}

TEST(EngineStore, FreeingClearsCountsWithTheArrays)
{
    test::StoreNetwork net(2, 1);
    net.addJunction("J1");
    net.addTank("T1");
    net.addLink("P1", LinkType::Pipe, 1, 2);
    int userData = 0;
    net.project()->report.reportUserData = &userData;
    net.project()->report.reportCallback = [](void*, void*, const char*) {};

    // After the release a lookup by ID must still be possible and find nothing, hence the findnode
    // call below, which expects 0.
    freedata(net.project());
    EXPECT_EQ(net.network().nodeCount, 0);
    EXPECT_EQ(net.network().linkCount, 0);
    EXPECT_EQ(findnode(net.project(), "J1"), 0);
    EXPECT_TRUE(net.project()->hydraulics.nodeHead.empty());

    // initpointers resets the callback but not the pointer that goes with it, so the two are
    // checked separately.
    initpointers(net.project());
    EXPECT_EQ(net.project()->report.reportCallback, nullptr);
    EXPECT_EQ(net.project()->report.reportUserData, &userData) << "the user data stays";
}

TEST(EngineStore, TankPumpAndValveRecordsOfElements)
{
    test::StoreNetwork net(4, 4);
    net.addJunction("J1");
    net.addJunction("J2");
    const int tank = net.addTank("T1");
    const int reservoir = net.addTank("R1", 0, 0);
    net.addLink("P1", LinkType::Pipe, 1, 2);
    const int pump = net.addLink("PU1", LinkType::Pump, 4, 1);
    const int valve = net.addLink("V1", LinkType::Prv, 2, 3);
    // The nodes are J1, J2, T1, R1, so T1 is node 3 and R1 node 4. Reservoirs share the tank
    // records, which makes them tanks 1 and 2; a junction gives 0.
    EXPECT_EQ(findtank(net.project(), tank), 1);
    EXPECT_EQ(findtank(net.project(), reservoir), 2);
    EXPECT_EQ(findtank(net.project(), 1), 0);
    // The pump is link 2 and the valve link 3, yet each is number 1 among its own kind. Asking for
    // the pump of a valve link gives 0.
    EXPECT_EQ(findpump(net.project(), pump), 1);
    EXPECT_EQ(findpump(net.project(), valve), 0);
    EXPECT_EQ(findvalve(net.project(), valve), 1);
}

TEST(EngineStore, DemandCategoriesInOrder)
{
    NodeRecord node;
    // adddemand reports success with 1, unlike the calls that return error code 0.
    EXPECT_EQ(adddemand(node, 1.5, 2, "Domestic"), 1);
    // A name of 40 characters is kept as its first 31.
    EXPECT_EQ(adddemand(node, 0.5, 0, std::string(40, 'n').c_str()), 1);
    EXPECT_EQ(adddemand(node, 0.25, 1, ""), 1);
    EXPECT_EQ(finddemand(node.demands, 1)->name, "Domestic");
    EXPECT_EQ(finddemand(node.demands, 2)->name, std::string(31, 'n'));
    EXPECT_TRUE(finddemand(node.demands, 3)->name.empty());
    EXPECT_EQ(finddemand(node.demands, 3)->base, 0.25);
    // Categories count from 1, so with three of them both 0 and 4 lie outside and give a null
    // pointer.
    EXPECT_EQ(finddemand(node.demands, 0), nullptr);
    EXPECT_EQ(finddemand(node.demands, 4), nullptr);
    freedemands(node);
    EXPECT_EQ(finddemand(node.demands, 1), nullptr);
}

TEST(EngineStore, LinkVertices)
{
    LinkRecord link;
    for (int k = 0; k < 12; ++k) ASSERT_EQ(addlinkvertex(link, k, -k), 0);
    EXPECT_EQ(link.vertices.x.size(), 12u);
    // Vertices keep the order of insertion: the twelfth was added with k = 11 and so has y = -11.
    EXPECT_EQ(link.vertices.y[11], -11);
    freelinkvertices(link);
    EXPECT_TRUE(link.vertices.x.empty());
    EXPECT_TRUE(link.vertices.y.empty());
}

TEST(EngineStore, AdjacencyListsPutTheLatestLinkFirst)
{
    test::StoreNetwork net(3, 3);
    net.addJunction("A");
    net.addJunction("B");
    net.addTank("R", 0, 0);
    net.addLink("L1", LinkType::Pipe, 1, 2);
    net.addLink("L2", LinkType::Pipe, 2, 3);
    net.addLink("L3", LinkType::Pipe, 1, 2);
    ASSERT_EQ(buildadjlists(net.project()), 0);
    const AdjacencyLists& lists = net.network().adjacencyLists;
    auto entries = [&](int node) {
        std::vector<std::pair<int, int>> result;
        for (const AdjacencyEntry& e : lists[node]) result.emplace_back(e.node, e.link);
        return result;
    };
    using Entries = std::vector<std::pair<int, int>>;
    // Links are entered in index order, each at the front. Node 1 gets link 1 and then link 3,
    // which reads back as 3, 1; both parallel links to node 2 are kept.
    EXPECT_EQ(entries(1), (Entries{{2, 3}, {2, 1}}));
    EXPECT_EQ(entries(2), (Entries{{1, 3}, {3, 2}, {1, 1}}));
    EXPECT_EQ(entries(3), (Entries{{2, 2}}));
    freeadjlists(net.project());
    EXPECT_TRUE(net.network().adjacencyLists.empty());
}

TEST(EngineStore, Interpolation)
{
    const double x[] = {0, 10, 10.0000005, 20};
    const double y[] = {100, 80, 50, 30};
    // With no points there is nothing to interpolate and the result is 0.
    EXPECT_EQ(interp(0, x, y, 5), 0);
    EXPECT_EQ(interp(4, x, y, -1), 100);
    // 5 is halfway between x = 0 and x = 10, so y is halfway between 100 and 80.
    EXPECT_DOUBLE_EQ(interp(4, x, y, 5), 90);
    // The segment starts at x = 10.0000005, not 10, which shifts the midpoint value from 40 to
    // 40.0000005.
    EXPECT_NEAR(interp(4, x, y, 15), 40.0000005, 1e-9);
    EXPECT_EQ(interp(4, x, y, 10.0000002), 50) << "neighbours within 1e-6 give the upper y";
    EXPECT_EQ(interp(4, x, y, 25), 30) << "no extrapolation";
}

TEST(EngineStore, ElementsUsedByControlsAndRules)
{
    test::StoreNetwork net(4, 3);
    for (const char* id : {"J1", "J2", "J3"}) net.addJunction(id);
    net.addTank("T1");
    net.addLink("L1", LinkType::Pipe, 1, 2);
    net.addLink("L2", LinkType::Pipe, 2, 3);
    net.addLink("L3", LinkType::Pipe, 3, 4);
    NetworkData& network = net.network();
    network.controls[1] = SimpleControl{.link = 1, .node = 4};
    network.controlCount = 1;
    RuleRecord rule;
    // As the cases below show, object 6 makes index 2 count as a node and object 7 makes index 3
    // count as a link.
    rule.premises.push_back(RulePremise{.object = 6, .index = 2});
    rule.premises.push_back(RulePremise{.object = 7, .index = 3});
    // Link 2 appears in no control or premise, so it is found only if the else actions are
    // searched too.
    rule.elseActions.push_back(RuleAction{.link = 2});
    network.rules[1] = rule;
    network.ruleCount = 1;

    // Node 3 and node 1 are unused although links 3 and 1 are used: an equal index of the other
    // object type must not match.
    const struct {
        int objectType, index, used;
    } cases[] = {
        {ObjectType::Node, 4, 1}, {ObjectType::Node, 2, 1}, {ObjectType::Node, 3, 0},
        {ObjectType::Node, 1, 0}, {ObjectType::Link, 1, 1}, {ObjectType::Link, 2, 1},
        {ObjectType::Link, 3, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(incontrols(net.project(), c.objectType, c.index), c.used) << c.objectType << " " << c.index;
    }
    // Node 2 and link 3 were named only by premises, so both become unused once these are gone.
    network.rules[1].premises.clear();
    EXPECT_EQ(incontrols(net.project(), ObjectType::Node, 2), 0);
    EXPECT_EQ(incontrols(net.project(), ObjectType::Link, 3), 0);
}

TEST(EngineStore, CommentsAndTags)
{
    test::StoreNetwork net(2, 1);
    net.addJunction("J1");
    net.addJunction("J2");
    net.addLink("L1", LinkType::Pipe, 1, 2);
    net.addPatterns(1);
    net.addCurves(1);
    EngineProject* project = net.project();
    // Room for the longest comment, 255 characters, and its terminating zero.
    char buffer[256];

    for (int type : {ObjectType::Node, ObjectType::Link, ObjectType::Pattern, ObjectType::Curve}) {
        ASSERT_EQ(setcomment(project, type, 1, "first of its kind"), 0) << type;
        ASSERT_EQ(getcomment(project, type, 1, buffer), 0);
        EXPECT_STREQ(buffer, "first of its kind");
    }
    EXPECT_EQ(setcomment(project, ObjectType::Node, 1, std::string(300, 'c').c_str()), 0);
    getcomment(project, ObjectType::Node, 1, buffer);
    EXPECT_EQ(std::string(buffer), std::string(255, 'c'));
    // Setting an empty text removes the comment from the node record as well.
    setcomment(project, ObjectType::Node, 1, "");
    getcomment(project, ObjectType::Node, 1, buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(net.network().nodes[1].comment.empty());

    // 251 covers an index past the last node, an index of 0 and an object type that takes no
    // comments.
    EXPECT_EQ(setcomment(project, ObjectType::Node, 3, "x"), 251);
    EXPECT_EQ(setcomment(project, ObjectType::Link, 0, "x"), 251);
    EXPECT_EQ(getcomment(project, 4, 1, buffer), 251);

    EXPECT_EQ(settag(project, ObjectType::Link, 1, "Main"), 0);
    EXPECT_EQ(gettag(project, ObjectType::Link, 1, buffer), 0);
    EXPECT_STREQ(buffer, "Main");
    // A node that was never tagged is no error; it reads back as an empty text.
    EXPECT_EQ(gettag(project, ObjectType::Node, 2, buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Patterns accept comments, as the loop above shows, but not tags.
    EXPECT_EQ(settag(project, ObjectType::Pattern, 1, "x"), 251);
}

TEST(EngineStore, ScratchFilesAreCreatedWithUniqueNames)
{
    char first[fileNameFieldSize];
    char second[fileNameFieldSize];
    // Here 1 means success. The first file still exists when the second name is requested, so that
    // name cannot be handed out again.
    ASSERT_EQ(getTmpName(first), 1);
    ASSERT_EQ(getTmpName(second), 1);
    EXPECT_STRNE(first, second);
    // rfind with position 0 matches only at the start, so this tests for the prefix "en".
    EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("en", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(first)) << "the name is taken by creating the file";
    std::filesystem::remove(first);
    std::filesystem::remove(second);
}

// At namespace scope so that the callback below can write to it without capturing anything.
std::string lastProgress;

TEST(EngineStore, ProgressMessagesAreCutTo255Characters)
{
    // A null callback must be accepted and the message dropped.
    writewin(nullptr, "nobody listens");
    writewin([](char* message) { lastProgress = message; }, std::string(300, 'p').c_str());
    EXPECT_EQ(lastProgress, std::string(255, 'p'));
}

} // namespace
