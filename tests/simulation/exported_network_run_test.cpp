#include "simulation/epanet_runner.h"

#include "hydraulic_run_fixture.h"
#include "lockstep_hydraulics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using hydraulic_run_fixture::HydraulicRun;

namespace {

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
    const lockstep_hydraulics::Outcome outcome = lockstep_hydraulics::run(
        model.prepared.project().handle(), readBack.prepared.project().handle(), 1e-6);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(outcome.steps, GetParam().minimumSteps);
}

INSTANTIATE_TEST_SUITE_P(Networks, ExportedNetworkRun,
                         testing::Values(ExportedFile{"c-town.inp", 48 * 3600, 48 * 12},
                                         ExportedFile{"ctown-batadal.inp", 0, 336},
                                         // In m3/h Richmond's pumps cannot be balanced at
                                         // 1:43:51 and its run halts, as UNBALANCED STOP asks.
                                         ExportedFile{"richmond.inp", 0, 3}),
                         exportedFileName);
