#include "simulation/epanet_runner.h"

#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hydraulic_run_fixture::HydraulicRun;

namespace {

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

struct ExportedFile {
    std::string name;
    // 0 runs the file's own duration.
    qint64 durationS;
    int minimumSteps;
};

std::string exportedFileName(const testing::TestParamInfo<ExportedFile>& info)
{
    std::string name = info.param.name.substr(0, info.param.name.find('.'));
    std::erase(name, '-');
    return name;
}

class ExportedNetworkRun : public testing::TestWithParam<ExportedFile> {};

} // namespace

// The exported file of a network, read back, runs as the network did: its
// tank values are the model's to the last bit, so level controls fire at the
// same times and the steps and heads agree.
TEST_P(ExportedNetworkRun, ReadBackTakesTheModelStepsAndHeads)
{
    NetworkHydraulic network = hydraulic_run_fixture::importNetwork(zarvo::test::networkFile(GetParam().name));
    if (GetParam().durationS > 0)
        network.durationS = GetParam().durationS;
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
            ASSERT_NEAR(headB, headA, 1e-6) << "node " << k + 1 << " at " << timeA << " s";
        }
        ASSERT_EQ(EN_nextH(a, &stepA), 0);
        ASSERT_EQ(EN_nextH(b, &stepB), 0);
        ASSERT_EQ(stepB, stepA) << "after " << timeA << " s";
        ++steps;
    } while (stepA > 0);
    EXPECT_GT(steps, GetParam().minimumSteps);
}

INSTANTIATE_TEST_SUITE_P(Networks, ExportedNetworkRun,
                         testing::Values(ExportedFile{"c-town.inp", 48 * 3600, 48 * 12},
                                         ExportedFile{"ctown-batadal.inp", 0, 336},
                                         // In m3/h Richmond's pumps cannot be balanced at
                                         // 1:43:51 and its run halts, as UNBALANCED STOP asks.
                                         ExportedFile{"richmond.inp", 0, 3}),
                         exportedFileName);
