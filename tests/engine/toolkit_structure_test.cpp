// Building and changing a network's structure through the toolkit: index
// shifting when junctions come and go, deletions with their action codes,
// re-typing links and the error codes of bad indices and IDs.

#include "toolkit_project.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Three junctions, a tank and a reservoir, with pipes to both, a level
// control and a rule on the tank, and the tank as trace node.
class IndexedNetwork : public ::testing::Test {
protected:
    // Nodes end up as J1 to J3 at 1 to 3, T1 at 4 and R1 at 5, and links P1 to P4 at 1 to 4; the
    // tests count on these numbers. An assertion that fails here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(EN_init(project, "", "", EN_GPM, EN_HW), 0);
        for (const char* id : {"J1", "J2", "J3"}) project.addNode(id, EN_JUNCTION);
        project.addNode("T1", EN_TANK);
        project.addNode("R1", EN_RESERVOIR);
        project.addLink("P1", EN_PIPE, "J1", "J2");
        project.addLink("P2", EN_PIPE, "J2", "J3");
        project.addLink("P3", EN_PIPE, "T1", "J1");
        project.addLink("P4", EN_PIPE, "R1", "J3");
        // The elevation marks T1, so a test can tell that its data moved along with its index.
        ASSERT_EQ(EN_setnodevalue(project, project.node("T1"), EN_ELEVATION, 100.0), 0);
        int control = 0;
        // The control ties link P3 to node T1, so deleting either one has to deal with it.
        ASSERT_EQ(EN_addcontrol(project, EN_LOWLEVEL, project.link("P3"), 1e10, project.node("T1"),
                                5.0, &control), 0);
        // The rule refers to T1 in its premise and to P4 in its action, which lets tests reach it
        // through a node as well as through a link.
        ASSERT_EQ(EN_addrule(project, "RULE R1\nIF TANK T1 LEVEL < 5\nTHEN PIPE P4 STATUS IS OPEN"), 0);
        // Tracing names T1 by its ID, so this has to come after the node is added.
        ASSERT_EQ(EN_setqualtype(project, EN_TRACE, "", "", "T1"), 0);
    }

    // Node index that control 1 refers to. The check is an EXPECT because ASSERT macros need a
    // function returning void.
    int controlNode() const
    {
        int type = 0, link = 0, node = 0;
        double setting = 0, level = 0;
        EXPECT_EQ(EN_getcontrol(project, 1, &type, &link, &setting, &node, &level), 0);
        return node;
    }
    // Index of the object in the first premise of rule 1, which is a node index here because the
    // premise is about a tank.
    int rulePremiseNode() const
    {
        int logop = 0, object = 0, index = 0, variable = 0, relop = 0, status = 0;
        double value = 0;
        EXPECT_EQ(EN_getpremise(project, 1, 1, &logop, &object, &index, &variable, &relop, &status,
                                &value), 0);
        return index;
    }
    // Node index stored with the quality type. The call's code is not checked, so a failure would
    // show up as a wrong node in the caller's comparison.
    int traceNode() const
    {
        int type = 0, node = 0;
        EN_getqualtype(project, &type, &node);
        return node;
    }

    // GoogleTest builds a new fixture object for each test, so changes to the network do not carry
    // over from one test to the next.
    ToolkitProject project;
};

// Inserting at 4 pushes T1 from 4 to 5 and R1 from 5 to 6. Link ends, the control, the rule
// premise and the trace node hold node indices of their own, so they are checked separately from
// the ID lookup.
TEST_F(IndexedNetwork, NewJunctionGoesAheadOfTanksAndEveryReferenceFollows)
{
    ASSERT_EQ(project.node("T1"), 4);
    ASSERT_EQ(project.node("R1"), 5);

    // The new junction takes the slot right after J3, which T1 held until now.
    EXPECT_EQ(project.addNode("J4", EN_JUNCTION), 4);

    EXPECT_EQ(project.node("T1"), 5);
    EXPECT_EQ(project.node("R1"), 6);
    // The lookup from index to ID must agree with the one from ID to index.
    EXPECT_EQ(project.nodeId(5), "T1");
    int type = -1;
    EXPECT_EQ(EN_getnodetype(project, 5, &type), 0);
    EXPECT_EQ(type, EN_TANK);
    EXPECT_EQ(EN_getnodetype(project, 6, &type), 0);
    EXPECT_EQ(type, EN_RESERVOIR);
    EXPECT_DOUBLE_EQ(project.nodeValue("T1", EN_ELEVATION), 100.0);
    // P3 starts at T1 and P4 at R1, so both starts shift by one, while P4's end J3 stays at 3
    // because it lies below the insertion point.
    int start = 0, end = 0;
    EXPECT_EQ(EN_getlinknodes(project, project.link("P3"), &start, &end), 0);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(EN_getlinknodes(project, project.link("P4"), &start, &end), 0);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(controlNode(), 5);
    EXPECT_EQ(rulePremiseNode(), 5);
    EXPECT_EQ(traceNode(), 5);
    // Index 4 is now J4, and a new junction comes with one demand category.
    int demands = 0;
    EXPECT_EQ(EN_getnumdemands(project, 4, &demands), 0);
    EXPECT_EQ(demands, 1);
}

// Tanks and reservoirs share the tail of the node list in the order they were added: T2 at 6
// follows the reservoir R1 at 5, and nothing already there has to move.
TEST_F(IndexedNetwork, NewTanksAndReservoirsGoLast)
{
    EXPECT_EQ(project.addNode("T2", EN_TANK), 6);
    EXPECT_EQ(project.addNode("R2", EN_RESERVOIR), 7);
    int type = -1;
    EN_getnodetype(project, 7, &type);
    EXPECT_EQ(type, EN_RESERVOIR);
    // The default tank has a cross-section of one square foot: pi / 4 * d^2 = 1 gives d = sqrt(4 /
    // pi), about 1.128 ft.
    EXPECT_DOUBLE_EQ(project.nodeValue("T2", EN_TANKDIAM), std::sqrt(4.0 / M_PI));
    // Starting from -1 shows that the zero was written by the call. Unlike a junction, a tank has
    // no demand category.
    int demands = -1;
    EXPECT_EQ(EN_getnumdemands(project, 6, &demands), 0);
    EXPECT_EQ(demands, 0);
}

// Action code 1 refuses when something depends on the node, and 0 deletes the dependents with it.
// The refusals run first, so the final deletion still starts from the full network.
TEST_F(IndexedNetwork, DeletingANodeHonoursTheActionCode)
{
    // The saved index stays valid because the deletions before its last use are refused and shift
    // nothing.
    const int tank = project.node("T1");
    // Being the trace node blocks the deletion even with action code 0.
    EXPECT_EQ(EN_deletenode(project, tank, 0), 260); // trace node
    ASSERT_EQ(EN_setqualtype(project, EN_NONE, "", "", ""), 0);
    // T1 also has P3 attached, yet the code is 261, so use in a control or rule is reported ahead
    // of attached links. J2 is in no control or rule and gives 259.
    EXPECT_EQ(EN_deletenode(project, tank, 1), 261); // used by a control
    EXPECT_EQ(EN_deletenode(project, project.node("J2"), 1), 259); // links attached

    // Removing T1 takes P3 with it, since P3 ends there, as well as the control and the rule: 5 -
    // 1 = 4 nodes and 4 - 1 = 3 links remain.
    ASSERT_EQ(EN_deletenode(project, tank, 0), 0);
    int count = 0;
    EN_getcount(project, EN_NODECOUNT, &count);
    EXPECT_EQ(count, 4);
    EN_getcount(project, EN_LINKCOUNT, &count);
    EXPECT_EQ(count, 3);
    // The helper gives 0 for an ID that is no longer there.
    EXPECT_EQ(project.link("P3"), 0);
    EN_getcount(project, EN_CONTROLCOUNT, &count);
    EXPECT_EQ(count, 0);
    // The rule goes because its premise names T1, although the pipe in its action still exists.
    EN_getcount(project, EN_RULECOUNT, &count);
    EXPECT_EQ(count, 0);
    // Reservoirs count as tanks here, so R1 makes this 1.
    EN_getcount(project, EN_TANKCOUNT, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(project.node("R1"), 4);
    int start = 0, end = 0;
    EN_getlinknodes(project, project.link("P4"), &start, &end);
    EXPECT_EQ(start, 4);
}

// Removing node 2 shifts what lies above it down by one: J3 to 2, T1 to 3 and R1 to 4. The control
// and the trace node refer to T1 and not to J2, so they survive and follow it.
TEST_F(IndexedNetwork, DeletingAJunctionMovesTanksDown)
{
    ASSERT_EQ(EN_deletenode(project, project.node("J2"), 0), 0);
    EXPECT_EQ(project.node("T1"), 3);
    EXPECT_EQ(project.node("R1"), 4);
    EXPECT_EQ(controlNode(), 3);
    EXPECT_EQ(traceNode(), 3);
    // P1 and P2 both touch J2 and go with it, which leaves P3 as the first link.
    EXPECT_EQ(project.link("P1"), 0);
    EXPECT_EQ(project.link("P2"), 0);
    EXPECT_EQ(project.link("P3"), 1);
    int type = -1;
    EN_getnodetype(project, 3, &type);
    EXPECT_EQ(type, EN_TANK);
}

TEST_F(IndexedNetwork, DeletingALinkRemovesItsControlsAndRules)
{
    // P3 is used by the control, so action code 1 refuses. P1 is in no control or rule, so the
    // same code lets it go.
    EXPECT_EQ(EN_deletelink(project, project.link("P3"), 1), 261);
    ASSERT_EQ(EN_deletelink(project, project.link("P1"), 1), 0);
    // With link 1 gone, P3 drops from 3 to 2, and the link index stored in the control has to drop
    // with it.
    EXPECT_EQ(project.link("P3"), 2);
    int type = 0, link = 0, node = 0;
    double setting = 0, level = 0;
    ASSERT_EQ(EN_getcontrol(project, 1, &type, &link, &setting, &node, &level), 0);
    EXPECT_EQ(link, 2);

    // P4 is looked up again because its index has changed. Its use in the THEN clause is enough to
    // take the rule along.
    ASSERT_EQ(EN_deletelink(project, project.link("P4"), 0), 0);
    int rules = -1;
    EN_getcount(project, EN_RULECOUNT, &rules);
    EXPECT_EQ(rules, 0);
}

// The three links share the same two ends, which is allowed as long as their IDs differ.
TEST(ToolkitLinks, NewLinksTakeTheDefaultsOfTheirType)
{
    ToolkitProject project;
    ASSERT_EQ(EN_init(project, "", "", EN_GPM, EN_HW), 0);
    project.addNode("A", EN_JUNCTION);
    project.addNode("B", EN_JUNCTION);
    project.addLink("P", EN_PIPE, "A", "B");
    project.addLink("U", EN_PUMP, "A", "B");
    project.addLink("V", EN_TCV, "A", "B");
    // This roughness belongs to the Hazen-Williams formula chosen in EN_init; another headloss
    // formula gives new pipes another default.
    EXPECT_DOUBLE_EQ(project.linkValue("P", EN_ROUGHNESS), 130.0);
    EXPECT_DOUBLE_EQ(project.linkValue("P", EN_LENGTH), 330.0);
    EXPECT_DOUBLE_EQ(project.linkValue("P", EN_DIAMETER), 10.0);
    EXPECT_DOUBLE_EQ(project.linkValue("P", EN_INITSTATUS), 1.0);
    // For a pump the setting is its relative speed, so 1.0 is normal speed.
    EXPECT_DOUBLE_EQ(project.linkValue("U", EN_INITSETTING), 1.0);
    EXPECT_DOUBLE_EQ(project.linkValue("V", EN_DIAMETER), 10.0);
    EXPECT_DOUBLE_EQ(project.linkValue("V", EN_INITSTATUS), 2.0); // active
    int pumpType = -1;
    EXPECT_EQ(EN_getpumptype(project, project.link("U"), &pumpType), 0);
    EXPECT_EQ(pumpType, 3); // no curve yet
    // Asking a link that is not a pump for its pump type is an error.
    EXPECT_EQ(EN_getpumptype(project, project.link("P"), &pumpType), 216);
}

TEST(ToolkitLinks, InitialStatusIsRoundedAndRefusedOnCheckValves)
{
    ToolkitProject project;
    ASSERT_EQ(EN_init(project, "", "", EN_GPM, EN_HW), 0);
    project.addNode("A", EN_JUNCTION);
    project.addNode("B", EN_JUNCTION);
    const int pipe = project.addLink("P", EN_PIPE, "A", "B");
    const int cv = project.addLink("C", EN_CVPIPE, "A", "B");
    const int gpv = project.addLink("G", EN_GPV, "A", "B");
    // A check valve's status and a general purpose valve's setting cannot be set by the user,
    // hence the same code for both.
    EXPECT_EQ(EN_setlinkvalue(project, cv, EN_INITSTATUS, 1), 207);
    EXPECT_EQ(EN_setlinkvalue(project, gpv, EN_INITSETTING, 1), 207);
    // A new pipe is open, so reading 0 proves that 0.4 was rounded down and stored; 1.4 then
    // rounds to 1 and opens it again.
    EXPECT_EQ(EN_setlinkvalue(project, pipe, EN_INITSTATUS, 0.4), 0);
    EXPECT_DOUBLE_EQ(project.linkValue("P", EN_INITSTATUS), 0.0);
    EXPECT_EQ(EN_setlinkvalue(project, pipe, EN_INITSTATUS, 1.4), 0);
    EXPECT_DOUBLE_EQ(project.linkValue("P", EN_INITSTATUS), 1.0);
    // After rounding, a pipe accepts closed (0) or open (1) and nothing above.
    EXPECT_EQ(EN_setlinkvalue(project, pipe, EN_INITSTATUS, 2), 211);
}

// Two paths are covered: pipe to valve replaces the link, so index, comment and vertices change,
// while pipe to check valve pipe alters it in place.
TEST(ToolkitLinks, RetypingAPipeToAValveMakesANewLinkUnderTheSameIdAndEnds)
{
    ToolkitProject project;
    ASSERT_EQ(EN_init(project, "", "", EN_GPM, EN_HW), 0);
    for (const char* id : {"A", "B", "C"}) project.addNode(id, EN_JUNCTION);
    int index = project.addLink("P", EN_PIPE, "A", "B");
    project.addLink("Q", EN_PIPE, "B", "C");
    // The comment and the two vertices are there to be lost: they show whether the link was
    // replaced or converted.
    ASSERT_EQ(EN_setcomment(project, EN_LINK, index, "main"), 0);
    const double xs[] = {1, 2};
    ASSERT_EQ(EN_setvertices(project, index, xs, xs, 2), 0);

    // The index is read and written. The old P at 1 is removed, Q moves down to 1, and the valve
    // is appended at 2.
    ASSERT_EQ(EN_setlinktype(project, &index, EN_PRV, 0), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(project.linkId(2), "P");
    int type = -1, start = 0, end = 0, vertices = -1;
    EN_getlinktype(project, 2, &type);
    EXPECT_EQ(type, EN_PRV);
    EN_getlinknodes(project, 2, &start, &end);
    EXPECT_EQ(project.nodeId(start), "A");
    EXPECT_EQ(project.nodeId(end), "B");
    char comment[256];
    EN_getcomment(project, EN_LINK, 2, comment);
    EXPECT_STREQ(comment, "");
    EN_getvertexcount(project, 2, &vertices);
    EXPECT_EQ(vertices, 0);

    int q = project.link("Q");
    // Closing Q first makes the reset visible: becoming a check valve opens it again, while its
    // index and comment stay.
    ASSERT_EQ(EN_setlinkvalue(project, q, EN_INITSTATUS, 0), 0);
    ASSERT_EQ(EN_setcomment(project, EN_LINK, q, "kept"), 0);
    ASSERT_EQ(EN_setlinktype(project, &q, EN_CVPIPE, 0), 0);
    EXPECT_EQ(q, 1);
    EN_getcomment(project, EN_LINK, q, comment);
    EXPECT_STREQ(comment, "kept");
    EXPECT_DOUBLE_EQ(project.linkValue("Q", EN_INITSTATUS), 1.0);
}

// Each row is a call and the code it must give on the network of
// IndexedNetwork (5 nodes, 4 links, 1 control, 1 rule, no patterns).
struct ErrorCase {
    // Printed with a mismatch, to tell which row failed.
    const char* name;
    // Receives the project and returns the toolkit's code; other outputs go to variables the
    // lambda captures by reference.
    std::function<int(EN_Project)> call;
    int code;
};

// The rows run in order on one network. They are expected to be refused, so later rows can still
// rely on the counts above.
TEST_F(IndexedNetwork, BadIndicesIdsAndDuplicatesGiveTheirCodes)
{
    // Scratch outputs shared by the lambdas. They are captured by reference, so they have to be
    // declared ahead of the table and outlive it.
    double value = 0;
    int index = 0;
    char id[EN_MAXID + 1];
    // Bad indices sit just outside the valid range, such as nodes 0 and 6 of 5 or link 5 of 4.
    // Rows about bad types or ends use the unused IDs N9 and L9, so that a duplicate ID cannot be
    // the reason for the refusal.
    const std::vector<ErrorCase> cases = {
        {"node index 0", [&](EN_Project p) { return EN_getnodevalue(p, 0, EN_ELEVATION, &value); }, 203},
        {"node index 6", [&](EN_Project p) { return EN_setnodevalue(p, 6, EN_ELEVATION, 1); }, 203},
        {"node code", [&](EN_Project p) { return EN_getnodevalue(p, 1, 33, &value); }, 251},
        {"link index", [&](EN_Project p) { return EN_getlinkvalue(p, 5, EN_LENGTH, &value); }, 204},
        {"link code", [&](EN_Project p) { return EN_setlinkvalue(p, 1, EN_FLOW, 1); }, 251},
        {"unknown node", [&](EN_Project p) { return EN_getnodeindex(p, "X", &index); }, 203},
        {"unknown link", [&](EN_Project p) { return EN_getlinkindex(p, "X", &index); }, 204},
        {"pattern index", [&](EN_Project p) { return EN_getpatternid(p, 1, id); }, 205},
        {"curve index", [&](EN_Project p) { return EN_getcurveid(p, 1, id); }, 206},
        {"control index", [&](EN_Project p) { return EN_deletecontrol(p, 2); }, 241},
        {"rule index", [&](EN_Project p) { return EN_getruleID(p, 2, id); }, 257},
        {"rule clause", [&](EN_Project p) { return EN_setpremisevalue(p, 1, 2, 1); }, 258},
        {"duplicate node", [&](EN_Project p) { return EN_addnode(p, "J1", EN_JUNCTION, &index); }, 215},
        {"duplicate link", [&](EN_Project p) { return EN_addlink(p, "P1", EN_PIPE, "J1", "J3", &index); }, 215},
        {"duplicate rename", [&](EN_Project p) { return EN_setnodeid(p, 1, "J2"); }, 215},
        {"blank in ID", [&](EN_Project p) { return EN_addnode(p, "J 9", EN_JUNCTION, &index); }, 252},
        {"32 characters", [&](EN_Project p) { return EN_addnode(p, std::string(32, 'n').c_str(), EN_JUNCTION, &index); }, 252},
        {"node type", [&](EN_Project p) { return EN_addnode(p, "N9", 3, &index); }, 251},
        {"link type", [&](EN_Project p) { return EN_addlink(p, "L9", 10, "J1", "J2", &index); }, 251},
        {"link end", [&](EN_Project p) { return EN_addlink(p, "L9", EN_PIPE, "J1", "X", &index); }, 203},
        {"same ends", [&](EN_Project p) { return EN_addlink(p, "L9", EN_PIPE, "J1", "J1", &index); }, 222},
        {"valve on tank", [&](EN_Project p) { return EN_addlink(p, "L9", EN_PRV, "T1", "J1", &index); }, 219},
        {"action code", [&](EN_Project p) { return EN_deletenode(p, 1, 2); }, 251},
        {"count code", [&](EN_Project p) { return EN_getcount(p, 7, &index); }, 251},
        {"demand category", [&](EN_Project p) { return EN_deletedemand(p, 1, 0); }, 253},
        {"vertex", [&](EN_Project p) { double y; return EN_getvertex(p, 1, 1, &value, &y); }, 255},
        {"coordinates", [&](EN_Project p) { double y; return EN_getcoord(p, 1, &value, &y); }, 254},
        {"not a tank", [&](EN_Project p) { return EN_setnodevalue(p, 1, EN_TANKDIAM, 10); }, 263},
        {"not a valve", [&](EN_Project p) { return EN_setlinkvalue(p, 1, EN_VALVE_TYPE, EN_PRV); }, 264},
        {"no source", [&](EN_Project p) { return EN_getnodevalue(p, 1, EN_SOURCEQUAL, &value); }, 240},
    };
    // EXPECT lets the remaining rows run after a mismatch.
    for (const ErrorCase& c : cases) EXPECT_EQ(c.call(project), c.code) << c.name;
}

// Neither EN_init nor EN_open is called, so the project exists without a network. The arguments
// are otherwise plausible, which leaves the missing network as the reason for 102.
TEST(ToolkitErrors, CallsBeforeANetworkIsLoadedGive102)
{
    ToolkitProject project;
    double value = 0;
    int count = 0;
    EXPECT_EQ(EN_getnodevalue(project, 1, EN_ELEVATION, &value), 102);
    EXPECT_EQ(EN_getcount(project, EN_NODECOUNT, &count), 102);
    EXPECT_EQ(EN_addpattern(project, "P"), 102);
    EXPECT_EQ(EN_saveinpfile(project, "never.inp"), 102);
    // Closing is the exception: with nothing loaded it still succeeds.
    EXPECT_EQ(EN_close(project), 0);
}

} // namespace
