#include "simulation/epanet_runner.h"

#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hydraulic_run_fixture::HydraulicRun;

namespace {

// c-town's closed pumps and valves join zones only through the solver's tiny
// conductance of a closed link, so a last-bit difference of an input (a tank
// level the importer takes as head minus elevation) moves heads by some
// 1e-5 m. A level control firing a step apart moves them by metres.
constexpr double kReadBackHeadToleranceM = 1e-4;

std::vector<int> readBackNodeIndices(EN_Project from, EN_Project to)
{
    int count = 0;
    EN_getcount(from, EN_NODECOUNT, &count);
    std::vector<int> indices;
    for (int i = 1; i <= count; ++i) {
        char id[EN_MAXID + 1] = {};
        EN_getnodeid(from, i, id);
        int index = 0;
        EXPECT_EQ(EN_getnodeindex(to, id, &index), 0) << id;
        indices.push_back(index);
    }
    return indices;
}

} // namespace

// The exported file of a network, read back, runs as the network did: its
// level controls fire at the same times, so the steps and heads agree.
TEST(ExportedNetworkRun, CTownReadBackTakesTheModelStepsAndHeadsOverTwoDays)
{
    NetworkHydraulic network = hydraulic_run_fixture::importNetwork(zarvo::test::networkFile("c-town.inp"));
    network.durationS = 48 * 3600;
    EpanetRunRequest request;
    request.network = network;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();

    HydraulicRun model(network);
    HydraulicRun readBack(hydraulic_run_fixture::networkFromInp(exported.inpText.toStdString()));
    const EN_Project a = model.prepared.project().handle();
    const EN_Project b = readBack.prepared.project().handle();
    const std::vector<int> indices = readBackNodeIndices(a, b);
    ASSERT_EQ(EN_openH(a), 0);
    ASSERT_EQ(EN_initH(a, EN_NOSAVE), 0);
    ASSERT_EQ(EN_openH(b), 0);
    ASSERT_EQ(EN_initH(b, EN_NOSAVE), 0);
    long stepA = 0;
    long stepB = 0;
    int steps = 0;
    do {
        long timeA = 0;
        long timeB = 0;
        ASSERT_LE(EN_runH(a, &timeA), 6);
        ASSERT_LE(EN_runH(b, &timeB), 6);
        ASSERT_EQ(timeB, timeA) << "step " << steps;
        for (std::size_t k = 0; k < indices.size(); ++k) {
            double headA = 0.0;
            double headB = 0.0;
            ASSERT_EQ(EN_getnodevalue(a, int(k) + 1, EN_HEAD, &headA), 0);
            ASSERT_EQ(EN_getnodevalue(b, indices[k], EN_HEAD, &headB), 0);
            ASSERT_NEAR(headB, headA, kReadBackHeadToleranceM) << "node " << k + 1 << " at " << timeA << " s";
        }
        ASSERT_EQ(EN_nextH(a, &stepA), 0);
        ASSERT_EQ(EN_nextH(b, &stepB), 0);
        ASSERT_EQ(stepB, stepA) << "after " << timeA << " s";
        ++steps;
    } while (stepA > 0);
    EXPECT_GT(steps, 48 * 12);
}
