/*
 * Reads two full-size networks and compares the number of elements with known counts. Each must
 * read and then pass validateproject with code 0 and without a single report line.
 */
#include "read_network.h"
#include "test_support.h"

#include "engine/validate.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    const char* file;
    // tanks includes the reservoirs, since junctions and tanks together must give the node count.
    int junctions, tanks, pipes, pumps, valves, controls;
};

} // namespace

// The counts are those of the files' own sections (ky4 has CRLF line ends).
TEST(RealNetworks, ReadWithoutErrors)
{
    const Expected networks[] = {{"ky4.inp", 959, 5, 1156, 2, 0, 2},
                                 {"c-town.inp", 388, 8, 429, 11, 4, 20}};
    for (const Expected& e : networks) {
        const auto read = readNetworkFile(zarvo::test::networkFile(e.file));
        EXPECT_EQ(read->code, 0) << e.file;
        // Each line becomes a failure of its own, so the log shows them all.
        for (const auto& line : read->reportLines)
            ADD_FAILURE() << e.file << ": " << line;
        const auto& network = (*read)->network;
        EXPECT_EQ(network.junctionCount, e.junctions) << e.file;
        EXPECT_EQ(network.tankCount, e.tanks) << e.file;
        EXPECT_EQ(network.nodeCount, e.junctions + e.tanks) << e.file;
        EXPECT_EQ(network.pipeCount, e.pipes) << e.file;
        EXPECT_EQ(network.pumpCount, e.pumps) << e.file;
        EXPECT_EQ(network.valveCount, e.valves) << e.file;
        EXPECT_EQ(network.controlCount, e.controls) << e.file;
        EXPECT_EQ(zarvo::engine::validateproject(read->project.get()), 0) << e.file;
        // Checked again for lines added by validateproject. The message is evaluated only on
        // failure, when front() has a line to return.
        EXPECT_TRUE(read->reportLines.empty()) << e.file << ": " << read->reportLines.front();
    }
}
