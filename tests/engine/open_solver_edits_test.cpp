// Edits made while the hydraulic solver is open reach the next solve: each
// gives the solution of the same edit made before the solver opened.

#include "solved_network.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zarvo::engine::test;

namespace {

using Edit = std::function<void(ToolkitProject&)>;

// One row of the table at the end: name becomes part of the test name, file is a fixture, and edit
// makes the change and checks its own toolkit calls.
struct EditCase {
    const char* name;
    const char* file;
    Edit edit;
};

// Heads of every node and flows of every link after one solve at time 0.
std::vector<double> solution(ToolkitProject& net)
{
    // Heads come first and flows after them, both by index, so solutions of the same network can
    // be compared by position.
    int nodes = 0;
    int links = 0;
    EN_getcount(net, EN_NODECOUNT, &nodes);
    EN_getcount(net, EN_LINKCOUNT, &links);
    std::vector<double> values;
    for (int i = 1; i <= nodes; ++i) {
        double head = 0;
        EN_getnodevalue(net, i, EN_HEAD, &head);
        values.push_back(head);
    }
    for (int k = 1; k <= links; ++k) {
        double flow = 0;
        EN_getlinkvalue(net, k, EN_FLOW, &flow);
        values.push_back(flow);
    }
    return values;
}

// Runs the same steps in both modes and moves only the edit, so any difference in the result comes
// from its place.
std::vector<double> solvedafter(const EditCase& c, bool editWhileOpen)
{
    // A fresh network per call keeps one edit from reaching the next solve.
    SolvedNetwork net(fixture(c.file));
    if (!editWhileOpen) c.edit(net);
    EXPECT_EQ(EN_openH(net), 0);
    EXPECT_EQ(EN_initH(net, EN_NOSAVE), 0);
    // Comes after EN_initH as well, so nothing prepared by the two calls above has seen the edit.
    if (editWhileOpen) c.edit(net);
    long time = 0;
    // Codes 1 to 6 are hydraulic warnings, which still leave a solution; higher codes are errors.
    EXPECT_LE(EN_runH(net, &time), 6);
    return solution(net);
}

int curve(ToolkitProject& net, const char* id)
{
    int index = 0;
    EXPECT_EQ(EN_getcurveindex(net, id, &index), 0);
    return index;
}

// Pumps with a curve of one or three points keep the curve's parameters
// found when the solver opened; a pump of more points follows the curve.
void replacecurve(ToolkitProject& net)
{
    const double x[] = {0, 10, 20, 30};
    const double y[] = {70, 66, 55, 38};
    EXPECT_EQ(EN_setcurve(net, curve(net, "C3"), x, y, 4), 0);
}

void movecurvepoint(ToolkitProject& net)
{
    // Changes one point and leaves the number of points as it was, unlike the edit above.
    EXPECT_EQ(EN_setcurvevalue(net, curve(net, "C3"), 3, 20, 54), 0);
}

void addcurveforpump(ToolkitProject& net)
{
    int index = 0;
    EXPECT_EQ(EN_addcurve(net, "NEW"), 0);
    EXPECT_EQ(EN_getcurveindex(net, "NEW", &index), 0);
    const double x[] = {0, 10, 20, 30};
    const double y[] = {65, 62, 52, 30};
    EXPECT_EQ(EN_setcurve(net, index, x, y, 4), 0);
    EXPECT_EQ(EN_setcurvetype(net, index, EN_PUMP_CURVE), 0);
    // The pump is given the curve last, once it has its points and type.
    EXPECT_EQ(EN_setheadcurveindex(net, net.link("PU5"), index), 0);
}

void addcontrol(ToolkitProject& net)
{
    int index = 0;
    // Setting 0 closes P3 when the pressure at J1 is below 150.
    EXPECT_EQ(EN_addcontrol(net, EN_LOWLEVEL, net.link("P3"), 0, net.node("J1"), 150, &index), 0);
}

void lowercontrollevel(ToolkitProject& net)
{
    // EN_setcontrol replaces the whole control, so link, setting and node are given again along
    // with the level.
    EXPECT_EQ(EN_setcontrol(net, 1, EN_LOWLEVEL, net.link("P2"), 0, net.node("J1"), 50), 0);
}

void deletefirstcontrol(ToolkitProject& net)
{
    EXPECT_EQ(EN_deletecontrol(net, 1), 0);
}

void raisejunction(ToolkitProject& net)
{
    // Sets elevation 20 and demand 8 in one call; the empty string means no demand pattern.
    EXPECT_EQ(EN_setjuncdata(net, net.node("J1"), 20, 8, ""), 0);
}

void raiseprvoutlet(ToolkitProject& net)
{
    EXPECT_EQ(EN_setjuncdata(net, net.node("J2"), 10, 10, ""), 0);
}

void roughenpipe(ToolkitProject& net)
{
    // For a pipe the initial setting is its roughness coefficient.
    EXPECT_EQ(EN_setlinkvalue(net, net.link("P2"), EN_INITSETTING, 60), 0);
}

// Test names must be unique and made of letters and digits, so the names in the table must be too.
std::string casename(const ::testing::TestParamInfo<EditCase>& info)
{
    return info.param.name;
}

} // namespace

class OpenSolverEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(OpenSolverEdit, GivesTheSolutionOfTheSameEditBeforeOpening)
{
    const EditCase& c = GetParam();
    const std::vector<double> before = solvedafter(c, false);
    // An edit that does nothing gives the solution of the file as it is.
    const std::vector<double> unedited = solvedafter({c.name, c.file, [](ToolkitProject&) {}}, false);
    // Otherwise an edit without effect would pass, since all three solutions would be equal.
    ASSERT_NE(before, unedited) << "the edit must change the solution to show anything";
    const std::vector<double> during = solvedafter(c, true);
    ASSERT_EQ(during.size(), before.size());
    // The tolerance is partly relative: about 1e-4 for a head of 100, and 1e-6 for a flow near 0.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(during[i], before[i], 1e-6 * (1 + std::abs(before[i]))) << "value " << i;
}

// Each row runs as its own test, so a new edit needs a function above and a row here.
INSTANTIATE_TEST_SUITE_P(Edits, OpenSolverEdit,
    ::testing::Values(EditCase{"ReplacedPumpCurve", "pumps.inp", replacecurve},
        EditCase{"MovedPumpCurvePoint", "pumps.inp", movecurvepoint},
        EditCase{"AddedPumpCurve", "pumps.inp", addcurveforpump},
        EditCase{"AddedJunctionControl", "parallel_controls.inp", addcontrol},
        EditCase{"ChangedControlLevel", "parallel_controls.inp", lowercontrollevel},
        EditCase{"DeletedControl", "parallel_controls.inp", deletefirstcontrol},
        EditCase{"PressureDrivenJunctionRaised", "pda.inp", raisejunction},
        EditCase{"PrvOutletRaised", "valves.inp", raiseprvoutlet},
        EditCase{"PipeInitialSetting", "4tanks.inp", roughenpipe}),
    casename);
