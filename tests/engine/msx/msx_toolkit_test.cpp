/*
 * Checks the toolkit calls of the multi-species engine: their error codes, the first problem
 * reported for a faulty text, and the results of sources and tank mixing on a network with one
 * tank. Tests that reach a run do so through solveHydraulics and open; the error tests also make
 * calls before open to see them refused.
 */
#include "msx_network.h"

#include <cstring>

namespace zarvo::msx::test {
namespace {

// The tank starts at a head of 30 + 5 = 35, below the 50 of the reservoir, so water from R1 both
// serves J1 and fills the tank.
const char* smallInp = R"([JUNCTIONS]
 J1  0  10
[RESERVOIRS]
 R1  50
[TANKS]
 T1  30  5  0  10  20  0
[PIPES]
 P1  R1  J1  500  200  130
 P2  J1  T1  300  150  130
[TIMES]
 DURATION  6:00
[OPTIONS]
 UNITS  CMH
[END]
)";

std::string errorText(int code)
{
    // The buffer is zeroed and one byte larger than the length passed, which leaves a terminator
    // in place.
    char text[256] = {};
    EXPECT_EQ(MSXgeterror(code, text, 255), 0);
    return text;
}

TEST(MsxToolkit, NamesSpeciesAndRefusesCallsOutOfOrder)
{
    MsxNetwork net(smallInp, "[SPECIES]\nBULK Chlorine MG\nWALL Biofilm UG 0.1 0.01\n[END]\n");
    net.solveHydraulics();
    // These calls must come before open, since an open project answers MSXopen with 514, as
    // checked further down.
    EXPECT_EQ(MSXopen("nothing.msx"), 502);
    double time = 0;
    double left = 0;
    EXPECT_EQ(MSXstep(&time, &left), 513);
    double ratio = 0;
    EXPECT_EQ(zarvoMsxGetMassBalanceRatio(1, &ratio), 2);

    ASSERT_EQ(net.open(), 0);
    int count = 0;
    ASSERT_EQ(MSXgetcount(MSX_SPECIES, &count), 0);
    EXPECT_EQ(count, 2);
    int length = 0;
    ASSERT_EQ(MSXgetIDlen(MSX_SPECIES, 2, &length), 0);
    EXPECT_EQ(length, 7);
    // Seven letters of the name plus the terminator fill the array exactly.
    char id[8] = {};
    ASSERT_EQ(MSXgetID(MSX_SPECIES, 2, id, length + 1), 0);
    EXPECT_STREQ(id, "Biofilm");
    EXPECT_EQ(MSXgetIDlen(MSX_SPECIES, 3, &length), 518);
    EXPECT_EQ(MSXgetcount(9, &count), 517);
    double value = 0;
    EXPECT_EQ(MSXgetqual(MSX_NODE, 1, 3, &value), 518);
    EXPECT_EQ(zarvoMsxGetMassBalanceRatio(1, nullptr), 1);
    EXPECT_EQ(zarvoMsxGetMassBalanceRatio(3, &ratio), 2);
    EXPECT_EQ(MSXopen("again.msx"), 514);
    EXPECT_EQ(errorText(514), "Error 514 - a multi-species project is already open.");
    EXPECT_EQ(errorText(42), "Unknown multi-species error code.");
}

TEST(MsxToolkit, ReportsTheFirstProblemOfTheInputText)
{
    struct Case {
        const char* text;
        int code;
    };
    // Code 506 covers both an unknown solver name and a line before any section. The others are an
    // unknown node, an undefined k, two terms that need each other, and a coefficient named like a
    // species.
    const Case cases[] = {
        {"[SPECIES]\nBULK A MG\n[OPTIONS]\nSOLVER FAST\n", 506},
        {"[SPECIES]\nBULK A MG\n[QUALITY]\nNODE NoSuchNode A 1\n", 507},
        {"[SPECIES]\nBULK A MG\n[PIPES]\nRATE A -k*A\n", 508},
        {"[SPECIES]\nBULK A MG\n[TERMS]\nX Y+1\nY X*2\n", 509},
        {"[SPECIES]\nBULK A MG\n[COEFFICIENTS]\nCONSTANT A 1\n", 519},
        {"BULK A MG\n", 506},
    };
    for (const Case& c : cases) {
        MsxNetwork net(smallInp, c.text);
        net.solveHydraulics();
        EXPECT_EQ(net.open(), c.code) << c.text;
        // Both projects are closed before the next turn builds its own network.
        MSXclose();
        MSXENclose();
    }
}

TEST(MsxToolkit, ATankMixesCompletelyAndTheBalanceCloses)
{
    MsxNetwork net(smallInp, R"([OPTIONS]
RATE_UNITS HR
SOLVER RK5
TIMESTEP 120
[SPECIES]
BULK C MG 1e-08 1e-08
[PIPES]
RATE C -0.1*C
[TANKS]
RATE C -0.4*C
[QUALITY]
NODE R1 C 2
NODE T1 C 0.5
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    const double tank = MsxNetwork::node("T1", 1);
    // The waters start at 2 and 0.5 and the reactions only lower them, so the tank must end
    // between 0 and 2.
    EXPECT_GT(tank, 0.0);
    EXPECT_LT(tank, 2.0);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
}

TEST(MsxToolkit, ASetpointSourceRaisesTheOutflow)
{
    MsxNetwork net(smallInp, R"([OPTIONS]
RATE_UNITS HR
TIMESTEP 300
[SPECIES]
BULK C MG 1e-08 1e-08
[SOURCES]
SETPOINT J1 C 1.5
[QUALITY]
NODE R1 C 1
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    // A setpoint lifts the water to 1.5 and does not add 1.5 to what arrives, which would give up
    // to 2.5.
    EXPECT_DOUBLE_EQ(MsxNetwork::node("J1", 1), 1.5);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
}

} // namespace
} // namespace zarvo::msx::test

namespace zarvo::msx::test {
namespace {

// The tank of the small network fills all day with water of quality 1 on
// top of water of quality 0; each model shows a different part of it.
double fillingTankQuality(const std::string& mixing)
{
    std::string inp = smallInp;
    // The mixing section has to stand before the end mark, so the five characters of [END] are
    // replaced by the section and a new mark.
    inp.replace(inp.find("[END]"), 5, "[MIXING]\n T1  " + mixing + "\n[END]");
    MsxNetwork net(inp, R"([OPTIONS]
TIMESTEP 300
[SPECIES]
BULK X MG 1e-08 1e-08
[QUALITY]
NODE R1 X 1
[END])");
    net.solveHydraulics();
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed open is recorded
    // and the run still follows.
    EXPECT_EQ(net.open(), 0) << mixing;
    net.run();
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6) << mixing;
    return MsxNetwork::node("T1", 1);
}

TEST(MsxToolkit, TankMixingModelsKeepTheirBalanceAndShowTheirOwnWater)
{
    const double mixed = fillingTankQuality("MIXED");
    EXPECT_GT(mixed, 0.05);
    EXPECT_LT(mixed, 0.95);
    // With two compartments the new water first enters a smaller zone, so the value shown is no
    // lower than with full mixing. FIFO shows the oldest water, still 0, and LIFO the newest,
    // already 1.
    EXPECT_GE(fillingTankQuality("2COMP 0.3"), mixed);
    EXPECT_DOUBLE_EQ(fillingTankQuality("FIFO"), 0.0);
    EXPECT_DOUBLE_EQ(fillingTankQuality("LIFO"), 1.0);
}

} // namespace
} // namespace zarvo::msx::test
