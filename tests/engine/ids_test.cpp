/*
 * Checks the rules for IDs: which names are accepted, how they are compared and copied, and what
 * the searches return. Lookups run on a small network store, while the text helpers are called
 * directly.
 */
#include "store_fixture.h"

#include "engine/lookup.h"
#include "engine/idtext.h"

#include <gtest/gtest.h>

#include <string>

using namespace zarvo::engine;

namespace {

TEST(EngineIds, NameRules)
{
    // The limit is 31 bytes. A double quote is refused only at the start, and bytes outside ASCII
    // are accepted.
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {std::string(31, 'a'), true},
        {std::string(32, 'a'), false},
        {"", false},
        {"J 1", false},
        {"J;1", false},
        {"\"J1", false},
        {"J\"1", true},
        {"Jonction-\xC3\xA9", true},
    };
    for (const auto& c : cases) EXPECT_EQ(namevalid(c.id.c_str()), c.valid) << c.id;
}

TEST(EngineIds, CaseRules)
{
    // A true result means equal, unlike the C function strcmp. This comparison ignores case, but
    // the ID lookups below do not, so "Node" and "node" can coexist.
    EXPECT_TRUE(strcomp("Pump-1", "pUMP-1"));
    EXPECT_FALSE(strcomp("Pump", "Pump1"));
    EXPECT_FALSE(strcomp("\xC3\xA9", "\xC3\x89")) << "only ASCII letters fold";

    test::StoreNetwork net(3, 1);
    net.addJunction("Node");
    net.addJunction("node");
    net.addLink("Link", LinkType::Pipe, 1, 2);
    EXPECT_EQ(findnode(net.project(), "Node"), 1);
    EXPECT_EQ(findnode(net.project(), "node"), 2);
    EXPECT_EQ(findnode(net.project(), "NODE"), 0);
    EXPECT_EQ(findlink(net.project(), "Link"), 1);
    EXPECT_EQ(findlink(net.project(), "Node"), 0) << "links and nodes have separate tables";
}

TEST(EngineIds, CopiesAreCutAndTerminated)
{
    std::string owned = "old";
    xstrcpy(owned, "abcdef", 3);
    EXPECT_EQ(owned, "abc");
    xstrcpy(owned, "", 3);
    EXPECT_TRUE(owned.empty());
    xstrcpy(owned, nullptr, 3);
    EXPECT_TRUE(owned.empty());

    char field[idFieldSize];
    // Of 40 characters 31 are kept, leaving room for the terminator.
    strncpyz(field, std::string(40, 'x').c_str(), maxIdLength);
    EXPECT_EQ(std::string(field), std::string(31, 'x'));
}

TEST(EngineIds, PatternAndCurveSearch)
{
    test::StoreNetwork net(1, 1);
    net.addPatterns(2);
    net.addCurves(2);
    // Position 0 is a real pattern, so a failed pattern search returns -1, whereas a failed curve
    // search returns 0.
    EXPECT_EQ(findpattern(net.project(), ""), 0) << "the default pattern sits at position 0";
    EXPECT_EQ(findpattern(net.project(), "P2"), 2);
    EXPECT_EQ(findpattern(net.project(), "P3"), -1);
    EXPECT_EQ(findcurve(net.project(), "C1"), 1);
    EXPECT_EQ(findcurve(net.project(), "C9"), 0);
}

} // namespace
