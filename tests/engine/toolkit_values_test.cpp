// Values through the toolkit: unit conversions, options and time parameters,
// patterns, curves, controls and rules.

#include "toolkit_project.h"

#include "test_support.h"
#include "us_units.h"

#include <cmath>

namespace {

// Cubic feet per second in each unit.
constexpr double lpsPerCfs = 28.316846592;

// Starts each test from an empty network in gallons per minute, hence in US units with feet and
// psi, and with Hazen-Williams headloss. Tests add the nodes and links they need, so the first of
// each has index 1.
class Toolkit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(EN_init(project, "", "", EN_GPM, EN_HW), 0); }

    ToolkitProject project;
};

// Values are entered in US units, the flow units are switched to litres per second, and the same
// quantities are read back in SI units. A value left unconverted would read as the number first
// entered.
TEST_F(Toolkit, FlowUnitsRescaleDemandsCurvesAndControlSettings)
{
    project.addNode("J1", EN_JUNCTION);
    project.addNode("J2", EN_JUNCTION);
    project.addNode("R1", EN_RESERVOIR);
    ASSERT_EQ(EN_setjuncdata(project, 1, 100.0, 100.0, ""), 0);
    // A flow control valve is used because its setting is a flow, so the setting in the control
    // below has to be rescaled like a demand.
    const int valve = project.addLink("V1", EN_FCV, "J1", "J2");
    const int pump = project.addLink("U1", EN_PUMP, "R1", "J1");
    ASSERT_EQ(EN_addcurve(project, "C1"), 0);
    const double flows[] = {100.0, 200.0};
    const double heads[] = {50.0, 40.0};
    ASSERT_EQ(EN_setcurve(project, 1, flows, heads, 2), 0);
    // As the pump's head curve, its x values are flows and its y values heads, which is what the
    // two conversions checked below depend on.
    ASSERT_EQ(EN_setheadcurveindex(project, pump, 1), 0);
    int control = 0;
    // A timer control has no node, hence the 0; its level is a time in seconds, one hour here.
    ASSERT_EQ(EN_addcontrol(project, EN_TIMER, valve, 200.0, 0, 3600, &control), 0);

    ASSERT_EQ(EN_setflowunits(project, EN_LPS), 0);

    // Both factors are per cubic foot per second, so their ratio gives litres per second for one
    // gallon per minute. The demand of 100 becomes about 6.309, and the curve flow and valve
    // setting of 200 about 12.618.
    const double lpsPerGpm = lpsPerCfs / gpmPerCfs; // 0.0630901964
    EXPECT_NEAR(project.nodeValue("J1", EN_BASEDEMAND), 100.0 * lpsPerGpm, 1e-9);
    EXPECT_NEAR(project.nodeValue("J1", EN_ELEVATION), 30.48, 1e-9); // 100 ft
    double x = 0, y = 0;
    ASSERT_EQ(EN_getcurvevalue(project, 1, 2, &x, &y), 0);
    EXPECT_NEAR(x, 200.0 * lpsPerGpm, 1e-9);
    // 40 ft of head become 12.192 m.
    EXPECT_NEAR(y, 40.0 * 0.3048, 1e-9);
    int type = 0, link = 0, node = 0;
    double setting = 0, level = 0;
    ASSERT_EQ(EN_getcontrol(project, 1, &type, &link, &setting, &node, &level), 0);
    EXPECT_NEAR(setting, 200.0 * lpsPerGpm, 1e-9);
    int units = -1;
    EN_getflowunits(project, &units);
    EXPECT_EQ(units, EN_LPS);
}

// The coefficient is tied to a unit of pressure and to the emitter exponent. Changing either
// option must leave the number the user entered as it was.
TEST_F(Toolkit, EmitterCoefficientsKeepTheirUserValue)
{
    ASSERT_EQ(EN_setflowunits(project, EN_LPS), 0);
    project.addNode("J1", EN_JUNCTION);
    ASSERT_EQ(EN_setnodevalue(project, 1, EN_EMITTER, 0.5), 0);
    // The emitter basis depends on the unit system, not on the pressure units.
    ASSERT_EQ(EN_setoption(project, EN_PRESS_UNITS, EN_KPA), 0);
    EXPECT_NEAR(project.nodeValue("J1", EN_EMITTER), 0.5, 1e-12);
    // The exponent is part of the relation between pressure and flow, so the coefficient has to be
    // kept apart from it to still read 0.5.
    ASSERT_EQ(EN_setoption(project, EN_EMITEXPON, 0.6), 0);
    EXPECT_NEAR(project.nodeValue("J1", EN_EMITTER), 0.5, 1e-12);
    // Zero means no emitter and must come back exactly, so this check has no tolerance.
    ASSERT_EQ(EN_setnodevalue(project, 1, EN_EMITTER, 0.0), 0);
    EXPECT_EQ(project.nodeValue("J1", EN_EMITTER), 0.0);
}

// Some values are cut down silently with code 0 and others refused with 213. After a call that
// succeeds, the stored value can therefore differ from the one passed in.
TEST_F(Toolkit, TimeParametersFollowTheirRules)
{
    long value = 0;
    EXPECT_EQ(EN_settimeparam(project, EN_HYDSTEP, 7200), 0);
    EN_gettimeparam(project, EN_HYDSTEP, &value);
    EXPECT_EQ(value, 3600); // the pattern step is 3600
    // The quality step is limited by the hydraulic step, which the calls above left at 3600.
    EXPECT_EQ(EN_settimeparam(project, EN_QUALSTEP, 7200), 0);
    EN_gettimeparam(project, EN_QUALSTEP, &value);
    EXPECT_EQ(value, 3600);
    // The start time is a clock time, and the limit of 24 hours, 86400 seconds, is itself
    // accepted.
    EXPECT_EQ(EN_settimeparam(project, EN_STARTTIME, 86401), 213);
    EXPECT_EQ(EN_settimeparam(project, EN_STARTTIME, 86400), 0);
    EXPECT_EQ(EN_settimeparam(project, EN_PATTERNSTEP, 0), 213);
    EXPECT_EQ(EN_settimeparam(project, EN_DURATION, -1), 213);
    // The number of reporting periods is a result that can be read but not set, so it counts as a
    // bad code.
    EXPECT_EQ(EN_settimeparam(project, EN_PERIODS, 1), 251);

    // The report start being set is what must lie within the duration.
    ASSERT_EQ(EN_settimeparam(project, EN_DURATION, 3600), 0);
    EXPECT_EQ(EN_settimeparam(project, EN_REPORTSTART, 7200), 213);
    EXPECT_EQ(EN_settimeparam(project, EN_REPORTSTART, 1800), 0);
    EN_gettimeparam(project, EN_REPORTSTART, &value);
    EXPECT_EQ(value, 1800);
    // Shortening the duration to 900 leaves the report start of 1800 outside it. It goes back to 0
    // and is not cut to 900.
    ASSERT_EQ(EN_settimeparam(project, EN_DURATION, 900), 0);
    EN_gettimeparam(project, EN_REPORTSTART, &value);
    EXPECT_EQ(value, 0);
}

TEST_F(Toolkit, OptionsAreCheckedAndStored)
{
    double value = 0;
    EXPECT_EQ(EN_setoption(project, EN_ACCURACY, 0.2), 213);
    // Negative values below -1 are accepted but stored as -1.
    EXPECT_EQ(EN_setoption(project, EN_UNBALANCED, -5), 0);
    EN_getoption(project, EN_UNBALANCED, &value);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(EN_setoption(project, EN_TRIALS, -3), 213);
    // The wall reaction order is restricted, while the bulk order just below may be negative.
    EXPECT_EQ(EN_setoption(project, EN_WALLORDER, 2), 213);
    EXPECT_EQ(EN_setoption(project, EN_BULKORDER, -1), 0);
    // No pattern has been added yet, so index 1 does not exist.
    EXPECT_EQ(EN_setoption(project, EN_DEMANDPATTERN, 1), 205);
    EXPECT_EQ(EN_setoption(project, 27, 1), 251);
    EXPECT_EQ(EN_setoption(project, EN_SP_VISCOS, 2.0), 0);
    EN_getoption(project, EN_SP_VISCOS, &value);
    EXPECT_DOUBLE_EQ(value, 2.0);
    // The headloss formula is switched before the pipe is added, because a new pipe takes its
    // default roughness from the formula in force. Hazen-Williams would have given 130.
    EXPECT_EQ(EN_setoption(project, EN_HEADLOSSFORM, 1), 0);
    project.addNode("A", EN_JUNCTION);
    project.addNode("B", EN_JUNCTION);
    project.addLink("P", EN_PIPE, "A", "B");
    // 0.0005 ft written in millifeet
    EXPECT_NEAR(project.linkValue("P", EN_ROUGHNESS), 0.5, 1e-12);
}

// The required pressure must exceed the minimum by at least 0.1, with a small allowance for
// rounding: 0.05 is refused and 0.1 accepted.
TEST_F(Toolkit, DemandModelRefusesNarrowPressureRanges)
{
    EXPECT_EQ(EN_setdemandmodel(project, EN_PDA, 20, 20.05, 0.5), 208);
    EXPECT_EQ(EN_setdemandmodel(project, EN_PDA, 20, 20.1, 0.5), 0);
    // 10.1 - 10 falls a rounding short of 0.1 in doubles.
    EXPECT_EQ(EN_setdemandmodel(project, EN_PDA, 10, 10.1, 0.5), 0);
    // A gap short by 1e-7 is still refused, so the allowance for rounding is smaller than that.
    EXPECT_EQ(EN_setdemandmodel(project, EN_PDA, 10, 10.0999999, 0.5), 208);
    // This sets known values ahead of the bad model code, so the reading at the end shows that the
    // refused call changed nothing: 20.1 and not 0.
    EXPECT_EQ(EN_setdemandmodel(project, EN_PDA, 20, 20.1, 0.5), 0);
    EXPECT_EQ(EN_setdemandmodel(project, 2, 0, 0, 0), 251);
    int model = 0;
    double pmin = 0, preq = 0, pexp = 0;
    EN_getdemandmodel(project, &model, &pmin, &preq, &pexp);
    EXPECT_EQ(model, EN_PDA);
    EXPECT_NEAR(preq, 20.1, 1e-12);
}

// The same property code can mean different things for a junction, a reservoir and a tank, and a
// tank's volumes depend on its diameter or its volume curve.
TEST_F(Toolkit, NodeValuesOfEachKind)
{
    project.addNode("J", EN_JUNCTION);
    project.addNode("R", EN_RESERVOIR);
    project.addNode("T", EN_TANK);
    // A property that belongs to tanks can still be read on a junction and gives a default,
    // whereas setting the tank level there is refused with 263.
    EXPECT_EQ(project.nodeValue("J", EN_MIXFRACTION), 1.0);
    // A reservoir has no level of its own, so setting one sets its elevation.
    ASSERT_EQ(EN_setnodevalue(project, project.node("R"), EN_TANKLEVEL, 50.0), 0);
    EXPECT_EQ(project.nodeValue("R", EN_ELEVATION), 50.0);
    EXPECT_EQ(EN_setnodevalue(project, project.node("J"), EN_TANKLEVEL, 5.0), 263);

    // A tank of 10 ft diameter between levels 2 and 20, starting at 8.
    const int tank = project.node("T");
    // The order is elevation, initial, minimum and maximum level, diameter, minimum volume and
    // volume curve.
    ASSERT_EQ(EN_settankdata(project, tank, 100, 8, 2, 20, 10, 0, ""), 0);
    // Radius 5 gives 25 * pi, about 78.54 square feet. Without a curve, volume is area times
    // level, so the minimum volume is about 157.08 cubic feet.
    const double area = M_PI * 25.0;
    EXPECT_NEAR(project.nodeValue("T", EN_MINVOLUME), 2 * area, 1e-9);
    EXPECT_NEAR(project.nodeValue("T", EN_INITVOLUME), 8 * area, 1e-9);
    EXPECT_NEAR(project.nodeValue("T", EN_MAXVOLUME), 20 * area, 1e-9);
    // Level 21 is above the maximum of 20. Level 10 is accepted, and the initial volume follows it
    // without a further call.
    EXPECT_EQ(EN_setnodevalue(project, tank, EN_TANKLEVEL, 21.0), 225);
    ASSERT_EQ(EN_setnodevalue(project, tank, EN_TANKLEVEL, 10.0), 0);
    EXPECT_NEAR(project.nodeValue("T", EN_INITVOLUME), 10 * area, 1e-9);
    // An initial level of 1 is below the minimum of 2. The refusal leaves the earlier level of 10
    // in place, which the volume read from the curve below relies on.
    EXPECT_EQ(EN_settankdata(project, tank, 100, 1, 2, 20, 10, 0, ""), 225);

    // A volume curve sets the volumes and the mean area.
    ASSERT_EQ(EN_addcurve(project, "VC"), 0);
    const double levels[] = {0, 10, 30};
    const double volumes[] = {0, 1000, 5000};
    ASSERT_EQ(EN_setcurve(project, 1, levels, volumes, 3), 0);
    ASSERT_EQ(EN_setnodevalue(project, tank, EN_VOLCURVE, 1), 0);
    // Level 10 is a point of the curve. The maximum level of 20 lies halfway between (10, 1000)
    // and (30, 5000), which gives 3000.
    EXPECT_NEAR(project.nodeValue("T", EN_INITVOLUME), 1000.0, 1e-9);
    EXPECT_NEAR(project.nodeValue("T", EN_MAXVOLUME), 3000.0, 1e-9);
    // The mean area is taken over the whole curve, 5000 / 30 or about 166.7, and not over the
    // tank's own levels. A circle of that area has a diameter of about 14.57 ft.
    EXPECT_NEAR(project.nodeValue("T", EN_TANKDIAM), std::sqrt(4.0 * (5000.0 / 30.0) / M_PI), 1e-9);
}

// A tank set by a call holds what reading the same numbers from a file
// gives, to the last bit: levels, diameter and volumes, with and without a
// volume curve, in SI and US units.
TEST(TankData, SetByACallAsReadFromAFile)
{
    // One tank in two forms, as text for the input file and as numbers for the call. The two must
    // be kept equal, or the comparison says nothing.
    struct Tank {
        const char* line;
        // In the order EN_settankdata takes them: elevation, initial, minimum and maximum level,
        // diameter and minimum volume.
        double values[6];
        const char* curve;
    };
    // The rows differ in how volumes arise: from the diameter alone, from a given minimum volume
    // of 12.3, and from a curve whose points do not coincide with the tank's levels, so that
    // volumes are interpolated.
    const Tank tanks[] = {
        {" T 101.5 5.2 0 5.5 8.33 0", {101.5, 5.2, 0, 5.5, 8.33, 0}, ""},
        {" T 112.9 3 0.25 6.75 13.73 12.3", {112.9, 3, 0.25, 6.75, 13.73, 12.3}, ""},
        {" T 132.5 2.5 0.1 4.7 11.64 0 VC", {132.5, 2.5, 0.1, 4.7, 11.64, 0}, "VC"},
    };
    // The curve is written to the file for each tank, used or not, just as the other project below
    // adds it each time.
    const std::string curve = "[CURVES]\n VC 0 0\n VC 3.3 147.1\n VC 7 310.7\n";
    for (const char* units : {"LPS", "GPM"}) {
        for (const Tank& tank : tanks) {
            // Adds the units and the tank line to failure messages from inside the loops.
            SCOPED_TRACE(std::string(units) + tank.line);
            zarvo::test::TemporaryDirectory directory;
            const auto file = directory.file("tank.inp");
            // The pipe joins J and T, so the file describes a connected network.
            zarvo::test::writeTextFile(file, std::string("[JUNCTIONS]\n J 10\n[TANKS]\n") + tank.line
                                                 + "\n[PIPES]\n P J T 100 100 100\n" + curve
                                                 + "[OPTIONS]\n UNITS " + units + "\n[END]\n");
            ToolkitProject read;
            ASSERT_EQ(EN_open(read, file.c_str(), directory.file("tank.rpt").c_str(), ""), 0);

            ToolkitProject set;
            // The units are chosen when the project is made, so that the numbers below are taken
            // in the same units as those in the file.
            ASSERT_EQ(EN_init(set, "", "", std::string(units) == "LPS" ? EN_LPS : EN_GPM, EN_HW), 0);
            ASSERT_EQ(EN_addcurve(set, "VC"), 0);
            const double levels[] = {0, 3.3, 7};
            const double volumes[] = {0, 147.1, 310.7};
            // The curve has to exist before the tank data, which refers to it by its ID.
            ASSERT_EQ(EN_setcurve(set, 1, levels, volumes, 3), 0);
            const int index = set.addNode("T", EN_TANK);
            const double* v = tank.values;
            ASSERT_EQ(EN_settankdata(set, index, v[0], v[1], v[2], v[3], v[4], v[5], tank.curve), 0);

            // The comparison has no tolerance on purpose: both ways must convert units and work
            // out volumes with the same arithmetic in the same order.
            for (int code : {EN_ELEVATION, EN_TANKLEVEL, EN_MINLEVEL, EN_MAXLEVEL, EN_TANKDIAM, EN_MINVOLUME,
                             EN_INITVOLUME, EN_MAXVOLUME})
                EXPECT_EQ(set.nodeValue("T", code), read.nodeValue("T", code)) << "code " << code;
        }
    }
}

// A gets 1.0, then B is refused because an emitter coefficient cannot be negative. A must read its
// old 0 again, so a failed call leaves no partial change behind.
TEST_F(Toolkit, SettingManyNodeValuesUndoesThemOnAFailure)
{
    for (const char* id : {"A", "B", "C"}) project.addNode(id, EN_JUNCTION);
    const double values[] = {1.0, -1.0, 2.0};
    int failed = 0;
    EXPECT_EQ(EN_setnodevalues(project, EN_EMITTER, values, &failed), 209);
    // The reported position is the index of the node counted from 1, so B is 2.
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(project.nodeValue("A", EN_EMITTER), 0.0);
}

TEST_F(Toolkit, DemandCategoriesAreAddressedFromOne)
{
    project.addNode("J", EN_JUNCTION);
    ASSERT_EQ(EN_addpattern(project, "PAT"), 0);
    // The junction already has a demand category from its creation, so this one becomes the
    // second.
    ASSERT_EQ(EN_adddemand(project, 1, 5.0, "PAT", "fire"), 0);
    // An unknown pattern ID adds nothing, as the count of 2 below confirms.
    EXPECT_EQ(EN_adddemand(project, 1, 5.0, "NOPE", ""), 205);
    int k = 0, n = 0, pattern = 0;
    EN_getnumdemands(project, 1, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(EN_getdemandindex(project, 1, "fire", &k), 0);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(EN_getdemandindex(project, 1, "", &k), 0);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(EN_getdemandpattern(project, 1, 2, &pattern), 0);
    EXPECT_EQ(pattern, 1);
    EXPECT_EQ(EN_deletedemand(project, 1, 0), 253);
    // Removing the first category moves the later one down, so "fire" is then found at 1.
    EXPECT_EQ(EN_deletedemand(project, 1, 1), 0);
    char name[EN_MAXID + 1];
    EXPECT_EQ(EN_getdemandname(project, 1, 1, name), 0);
    EXPECT_STREQ(name, "fire");
}

// Pattern A is the default demand pattern, and B is used by the junction. Deleting A must clear
// the reference to it and lower the reference to B from 2 to 1, so that the junction keeps its
// pattern.
TEST_F(Toolkit, DeletingAPatternRenumbersItsUsers)
{
    ASSERT_EQ(EN_addpattern(project, "A"), 0);
    ASSERT_EQ(EN_addpattern(project, "B"), 0);
    EXPECT_EQ(EN_addpattern(project, "A"), 215);
    EXPECT_EQ(EN_addpattern(project, "with blank"), 252);
    project.addNode("J", EN_JUNCTION);
    ASSERT_EQ(EN_setdemandpattern(project, 1, 1, 2), 0);
    ASSERT_EQ(EN_setoption(project, EN_DEMANDPATTERN, 1), 0);

    ASSERT_EQ(EN_deletepattern(project, 1), 0);
    double value = 0;
    int pattern = -1;
    // The default pattern was the deleted one, so the option becomes 0, which stands for no
    // pattern.
    EN_getoption(project, EN_DEMANDPATTERN, &value);
    EXPECT_EQ(value, 0);
    EN_getdemandpattern(project, 1, 1, &pattern);
    EXPECT_EQ(pattern, 1);
    char id[EN_MAXID + 1];
    // Index 1 has to name B, or the lowered reference would point at the wrong pattern.
    EN_getpatternid(project, 1, id);
    EXPECT_STREQ(id, "B");
}

// Lines that do not start with a number, here the remark and the blank line, are skipped. Text
// after a number and a tab before one are ignored. The factors are thus 1.0, 2.5 and 0.5, and
// their average is 4 / 3.
TEST_F(Toolkit, PatternFilesGiveOneFactorPerNumberedLine)
{
    zarvo::test::TemporaryDirectory directory;
    const auto file = directory.file("factors.txt");
    zarvo::test::writeTextFile(file, "1.0\n# note\n2.5 junk\n\n\t0.5\n");
    ASSERT_EQ(EN_loadpatternfile(project, file.c_str(), "LOADED"), 0);
    int length = 0;
    EN_getpatternlen(project, 1, &length);
    ASSERT_EQ(length, 3);
    double average = 0;
    EN_getaveragepatternvalue(project, 1, &average);
    EXPECT_DOUBLE_EQ(average, 4.0 / 3.0);
    // A file that cannot be opened gives 302.
    EXPECT_EQ(EN_loadpatternfile(project, directory.file("none.txt").c_str(), "X"), 302);
}

TEST_F(Toolkit, CurvePointsStayInIncreasingOrder)
{
    ASSERT_EQ(EN_addcurve(project, "C"), 0);
    const double xs[] = {1, 2, 3};
    const double ys[] = {10, 20, 30};
    ASSERT_EQ(EN_setcurve(project, 1, xs, ys, 3), 0);
    // Point 3 already has x = 3, and equal values are refused too, so the order is strict. 2.5
    // fits between 1 and 3.
    EXPECT_EQ(EN_setcurvevalue(project, 1, 2, 3.0, 25), 230);
    EXPECT_EQ(EN_setcurvevalue(project, 1, 2, 2.5, 25), 0);
    // The curve has three points, so setting the fourth appends it.
    EXPECT_EQ(EN_setcurvevalue(project, 1, 4, 5.0, 50), 0);
    // A point further out than one past the last has no neighbour to check.
    EXPECT_EQ(EN_setcurvevalue(project, 1, 6, 9.0, 90), 251);
    EXPECT_EQ(EN_setcurvevalue(project, 1, 0, 0.5, 5), 251);
    int length = 0;
    // A length of 4 shows that the refused calls for points 6 and 0 added nothing.
    EN_getcurvelen(project, 1, &length);
    EXPECT_EQ(length, 4);
    // Setting a whole curve applies the same strict order, so the repeated 1 is refused.
    const double repeated[] = {1, 1, 2};
    EXPECT_EQ(EN_setcurve(project, 1, repeated, ys, 3), 230);
    EXPECT_EQ(EN_setcurvetype(project, 1, 6), 251);
}

TEST_F(Toolkit, ControlsReadBackTheirUserValues)
{
    project.addNode("J", EN_JUNCTION);
    project.addNode("J2", EN_JUNCTION);
    project.addNode("T", EN_TANK);
    const int pipe = project.addLink("P", EN_PIPE, "T", "J");
    // The valve sits between two junctions because a pressure reducing valve may not be connected
    // directly to a tank.
    const int valve = project.addLink("V", EN_PRV, "J", "J2");
    // The elevation is not zero, so a pressure that was confused with a head in the control on J
    // would read back wrong.
    ASSERT_EQ(EN_setnodevalue(project, 1, EN_ELEVATION, 10), 0);
    int index = 0;
    // A negative time is refused and takes up no place, so the next control gets index 1.
    EXPECT_EQ(EN_addcontrol(project, EN_TIMER, pipe, 1e10, 0, -5, &index), 202);
    ASSERT_EQ(EN_addcontrol(project, EN_TIMER, pipe, 1e10, 0, 3600, &index), 0);
    // Node 1 is J, so the level is a pressure at a junction; the setting is a pressure as well,
    // because the link is a pressure reducing valve.
    ASSERT_EQ(EN_addcontrol(project, EN_LOWLEVEL, valve, 40, 1, 25, &index), 0);
    int type = 0, link = 0, node = 0;
    double setting = 0, level = 0;
    ASSERT_EQ(EN_getcontrol(project, 1, &type, &link, &setting, &node, &level), 0);
    EXPECT_EQ(setting, 1e10);
    EXPECT_EQ(level, 3600);
    ASSERT_EQ(EN_getcontrol(project, 2, &type, &link, &setting, &node, &level), 0);
    // These two may pass through unit conversion, hence the tolerance; the time and the pipe
    // setting above are compared exactly.
    EXPECT_NEAR(setting, 40, 1e-9);
    EXPECT_NEAR(level, 25, 1e-9);
    // The flag takes 0 or 1. Disabling keeps the control in the list, where it can still be
    // queried.
    EXPECT_EQ(EN_setcontrolenabled(project, 2, 3), 202);
    ASSERT_EQ(EN_setcontrolenabled(project, 2, 0), 0);
    int enabled = 1;
    EN_getcontrolenabled(project, 2, &enabled);
    EXPECT_EQ(enabled, 0);
}

// A complete rule is added first; the faulty ones after it must leave the rule count at 1,
// including those whose RULE line was fine and whose failure came in a later clause.
TEST_F(Toolkit, RuleTextIsParsedLineByLine)
{
    project.addNode("J", EN_JUNCTION);
    project.addNode("T", EN_TANK);
    project.addLink("P", EN_PIPE, "T", "J");
    ASSERT_EQ(EN_addrule(project, "RULE R1\nIF TANK T LEVEL > 10\nTHEN PIPE P STATUS IS CLOSED\n"
                                  "ELSE PIPE P STATUS IS OPEN\nPRIORITY 2"), 0);
    int premises = 0, thens = 0, elses = 0;
    double priority = 0;
    ASSERT_EQ(EN_getrule(project, 1, &premises, &thens, &elses, &priority), 0);
    EXPECT_EQ(premises, 1);
    EXPECT_EQ(thens, 1);
    EXPECT_EQ(elses, 1);
    EXPECT_EQ(priority, 2.0);

    int rules = 0;
    // The premise stops before its operator and value, which is a format error. The next rule is
    // well formed but names a tank that does not exist, so it gets the code for an unknown node.
    EXPECT_EQ(EN_addrule(project, "RULE R2\nIF TANK T LEVEL\nTHEN PIPE P STATUS IS OPEN"), 250);
    EXPECT_EQ(EN_addrule(project, "RULE R3\nIF TANK X LEVEL > 1\nTHEN PIPE P STATUS IS OPEN"), 203);
    // A clause before any RULE line starts no rule, so none may be dropped.
    EXPECT_EQ(EN_addrule(project, "IF TANK T LEVEL > 1"), 221);
    // The padding consists of spaces, so the clause itself is valid and the length of the line is
    // what gets it refused.
    const std::string longLine = "RULE R4\nIF TANK T LEVEL > 1" + std::string(1100, ' ') + "\n";
    EXPECT_EQ(EN_addrule(project, longLine.c_str()), 214);
    EN_getcount(project, EN_RULECOUNT, &rules);
    EXPECT_EQ(rules, 1);
    // Rule indices start at 1, so 0 is out of range although a rule exists.
    EXPECT_EQ(EN_getruleenabled(project, 0, &rules), 257);
}

} // namespace
