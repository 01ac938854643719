/*
 * Feeds network texts with faulty lines to readNetworkText, then checks the code, the report lines
 * and what was kept of the network. The table test appends one line at a time to the same small
 * network, so IDs such as J1, T1, P2 and PU1 already exist when the line is read. The remaining
 * tests bring their own texts and look at how reading goes on after a fault, how nodes are
 * numbered and how an overlong line is handled. A refused text gives the overall code 200, while
 * the specific code stands in the report lines.
 */
#include "read_network.h"

#include <gtest/gtest.h>

namespace {

// A small network ahead of each broken line.
const char* const network = "[JUNCTIONS]\nJ1 10\nJ2 10\n[RESERVOIRS]\nR1 100\n"
                            "[TANKS]\nT1 50 2 1 5 10\n[PIPES]\nP1 R1 J1\nP2 J1 J2 100 10 100 0 CV\n"
                            "[PUMPS]\nPU1 J2 T1 POWER 5\n[PATTERNS]\nPA 1\n[CURVES]\nC1 1 2\n";

// The code is the number expected in the report line, not the one the read returns. A code of 0
// marks a line that must be accepted, and its token is then not looked at.
struct BrokenLine {
    const char* section;
    const char* line;
    int code;
    const char* token; // the token the error line quotes
};

} // namespace

TEST(InputErrors, EachBrokenLineIsReportedWithItsCodeAndText)
{
    // Many rows depend on the network above: P2 is a CV pipe, so setting its status gives 207, and
    // T1 is a tank, so a PRV ending there gives 219. The time limits come from seconds held in an
    // int: 596524 hours are 2147486400 seconds, just above 2147483647.
    const BrokenLine cases[] = {
        {"[JUNCTIONS]", "J3 abc", 202, "abc"},
        {"[JUNCTIONS]", "J1 5", 215, "J1"},
        {"[JUNCTIONS]", "J4 5 1 NOPAT", 205, "NOPAT"},
        {"[JUNCTIONS]", "J5678901234567890123456789012345 1", 252, "J5678901234567890123456789012345"},
        {"[TANKS]", "T2 1 2 3 4", 201, ""},
        {"[TANKS]", "T3 1 -2 1 5 10", 209, "-2"},
        {"[TANKS]", "T4 1 2 1 5 10 0 NOCURVE", 206, "NOCURVE"},
        {"[TANKS]", "T5 1 2 1 5 10 0 * MAYBE", 213, "MAYBE"},
        {"[PIPES]", "P3 J1 NOWHERE", 203, "NOWHERE"},
        {"[PIPES]", "P4 J1 J1", 222, "P4"},
        {"[PIPES]", "P5 J1 J2 -100", 202, "-100"},
        {"[PIPES]", "P6 J1 J2 100 10 100 0 SHUT", 213, "SHUT"},
        {"[PUMPS]", "PU2 J1 J2 FLOW 5", 201, "FLOW"},
        {"[PUMPS]", "PU3 J1 J2 HEAD NOCURVE", 206, "NOCURVE"},
        {"[VALVES]", "V1 J1 T1 10 PRV 50", 219, "T1"},
        {"[VALVES]", "V2 J1 J2 10 XYZ 50", 213, "XYZ"},
        {"[RESERVOIRS]", "R2 10 NOPAT", 205, "NOPAT"},
        {"[PATTERNS]", "PA 1 x 3", 202, "x"},
        {"[CURVES]", "C1 1", 201, ""},
        {"[DEMANDS]", "NOWHERE 5", 203, "NOWHERE"},
        {"[EMITTERS]", "J1 -1", 209, "-1"},
        {"[STATUS]", "P2 OPEN", 207, "P2"},
        {"[STATUS]", "P1 -1", 211, "-1"},
        {"[CONTROLS]", "LINK P1 OPEN AT TIME", 201, ""},
        {"[CONTROLS]", "LINK P2 OPEN AT TIME 5", 207, "P2"},
        {"[CONTROLS]", "LINK P1 OPEN AT CLOCKTIME 13 PM", 202, "13"},
        {"[CONTROLS]", "LINK P1 OPEN IF NODE T1 WHEN 3", 213, "WHEN"},
        {"[CONTROLS]", "LINK PU1 -2 AT TIME 1", 211, "-2"},
        {"[SOURCES]", "J1 MASS", 202, ""},
        {"[SOURCES]", "J1 HEAVY 5", 213, "HEAVY"},
        {"[REACTIONS]", "ORDER WALL 2", 213, "2"},
        {"[REACTIONS]", "SPEED BULK 2", 213, "SPEED"},
        {"[MIXING]", "T1 STIRRED", 213, "STIRRED"},
        {"[ENERGY]", "PUMP P1 PRICE 1", 216, "P1"},
        {"[ENERGY]", "GLOBAL EFFIC 0", 217, "0"},
        {"[REPORT]", "PAGESIZE 300", 213, "300"},
        // Decimals beyond the 17 digits of a double, not a report of gigabytes.
        {"[REPORT]", "PRESSURE PRECISION 17", 0, ""},
        {"[REPORT]", "PRESSURE PRECISION -17", 0, ""},
        {"[REPORT]", "PRESSURE PRECISION 18", 213, "18"},
        {"[REPORT]", "PRESSURE PRECISION 1e40", 213, "1e40"},
        // What was read is named: the value, or an unknown keyword as such.
        {"[TIMES]", "DURATION LONG", 213, "LONG"},
        {"[TIMES]", "DURATION 5 FORTNIGHTS", 213, "FORTNIGHTS"},
        {"[OPTIONS]", "FOOBAR 0", 201, "FOOBAR"},
        {"[OPTIONS]", "FOOBAR 5", 201, "FOOBAR"},
        {"[OPTIONS]", "RQTOL 5", 213, "5"},
        {"[OPTIONS]", "UNITS XYZ", 213, "XYZ"},
        {"[OPTIONS]", "PRESSURE 0.5", 213, "0.5"},
        {"[OPTIONS]", "REQUIRED PRESSURE 30", 0, ""},
        {"[OPTIONS]", "QUALITY TRACE N9", 212, "N9"},
        {"[OPTIONS]", "TRIALS 0", 213, "0"},
        // Counts and times beyond what an int holds, and counts whose whole
        // part is 0, are illegal values.
        {"[OPTIONS]", "TRIALS 1e40", 213, "1e40"},
        {"[OPTIONS]", "CHECKFREQ 1e40", 213, "1e40"},
        {"[OPTIONS]", "MAXCHECK 0.5", 213, "0.5"},
        {"[TIMES]", "DURATION 600000 HOURS", 213, "600000"},
        {"[TIMES]", "HYDRAULIC TIMESTEP 596524", 213, "596524"},
        {"[CONTROLS]", "LINK P1 OPEN AT TIME 700000", 202, "700000"},
        {"[TAGS]", "NODE NOWHERE x", 203, "NODE"},
    };
    for (const BrokenLine& c : cases) {
        // The section header is written a second time after the whole network, so a line can clash
        // with earlier ones: "J1 5" meets the J1 already read and gives 215.
        const auto read = readNetworkText(std::string(network) + c.section + "\n" + c.line + "\n");
        if (c.code == 0) {
            EXPECT_EQ(read->code, 0) << c.line;
            continue;
        }
        EXPECT_EQ(read->code, 200) << c.line;
        // The checks below index both lines, so a wrong count must end the test here. Exactly two
        // also shows that the fault was reported once and that the network ahead of it raised
        // nothing.
        ASSERT_EQ(read->reportLines.size(), 2u) << c.line;
        const std::string prefix = "Error " + std::to_string(c.code) + ": ";
        // A search that may start only at position 0 is a starts-with test.
        EXPECT_EQ(read->reportLines[0].rfind(prefix, 0), 0u) << read->reportLines[0];
        // The first row looks for " abc in [JUNCTIONS] section:". With an empty token the text
        // sought has two spaces before "in".
        EXPECT_NE(read->reportLines[0].find(std::string(" ") + c.token + " in " + c.section
                                            + " section:"),
                  std::string::npos)
            << read->reportLines[0];
        EXPECT_EQ(read->reportLines[1], c.line);
    }
}

TEST(InputErrors, ReadingGoesOnAfterAnError)
{
    // J1 and J3 have unreadable elevations, and [JUNC] is no section name, so J4 below it is not
    // counted as a junction.
    const auto read = readNetworkText("[JUNCTIONS]\nJ1 abc\nJ2 5\nJ3 oops\n[JUNC]\nJ4 1\n"
                                      "[RESERVOIRS]\nR1 10\n");
    EXPECT_EQ(read->code, 200);
    EXPECT_EQ((*read)->network.junctionCount, 3); // J1 and J3 are kept with what was read
    EXPECT_EQ((*read)->network.tankCount, 1);
    EXPECT_TRUE(read->reported("Error 299: invalid section keyword [JUNC]: section contents ignored."));
    EXPECT_EQ(read->reportLines.size(), 6u);
}

TEST(InputErrors, ARefusedJunctionLeavesNoGapBeforeTheTanks)
{
    const auto read = readNetworkText("[JUNCTIONS]\nJ1 1\nJ1 2\n[RESERVOIRS]\nR1 10\n"
                                      "[PIPES]\nP1 R1 J1\n");
    const auto& network = (*read)->network;
    EXPECT_EQ(read->code, 200);
    // Junctions come before tanks in the node numbering. The second J1 is refused and must not use
    // up number 2, or R1 would land on 3 behind an empty node.
    EXPECT_EQ(network.nodeCount, 2);
    EXPECT_EQ(network.tanks[1].node, 2);
    EXPECT_STREQ(network.nodes[2].id, "R1");
    // The pipe has to follow R1 to its final number too.
    EXPECT_EQ(network.links[1].startNode, 2);
}

TEST(InputErrors, ALineLongerThanTheBufferIsReported)
{
    // Only the length is at fault here: 5 + 1100 + 1 = 1106 characters, nearly all of them blanks.
    const std::string longLine = "J1 1 " + std::string(1100, ' ') + "2";
    const auto read = readNetworkText("[JUNCTIONS]\n" + longLine + "\n");
    EXPECT_EQ(read->code, 200);
    EXPECT_TRUE(read->reported("too many characters in input line section: [JUNCTIONS]"));
}
