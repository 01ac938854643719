// Numbers that the engine holds in its own units (roughness in feet,
// reaction coefficients per second) come into the model as the file wrote
// them, and an export of the model writes them back unchanged.

#include "simulation/epanet_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* darcyNetwork = R"([RESERVOIRS]
 R1 60
[JUNCTIONS]
 J1 10 1
 J2 12 2
[PIPES]
 P1 R1 J1 1000 300 3.5
 P2 J1 J2 1000 300 12
 P3 R1 J2 1000 200 120
[REACTIONS]
 ORDER WALL 1
 GLOBAL BULK -0.7
 GLOBAL WALL -0.5
 WALL P1 -0.09144000000000001
 BULK P2 -0.3
[OPTIONS]
 UNITS LPS
 HEADLOSS D-W
 QUALITY CHEMICAL mg/L
[END]
)";

struct Imported {
    EpanetResultImport result;
    QString exported;
};

Imported importAndExport(const std::string& text)
{
    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("network.inp");
    zarvo::test::writeTextFile(file, text);
    Imported imported{EpanetRunner().importInp(QString::fromStdString(file.string())), {}};
    EXPECT_TRUE(imported.result.status.ok) << imported.result.status.message.toStdString();
    EpanetRunRequest request;
    request.network = imported.result.network;
    request.qualityRuns = imported.result.qualityAnalyses;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    EXPECT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    imported.exported = exported.inpText;
    return imported;
}

void expectTheFileNumbers(const NetworkHydraulic& network)
{
    ASSERT_EQ(network.pipes.size(), 3);
    EXPECT_EQ(network.pipes[0].roughnessDwMm, 3.5);
    EXPECT_EQ(network.pipes[1].roughnessDwMm, 12.0);
    EXPECT_EQ(network.pipes[2].roughnessDwMm, 120.0);
    EXPECT_EQ(network.pipes[0].wallReactionCoefficient, -0.09144000000000001);
    EXPECT_EQ(network.pipes[1].wallReactionCoefficient, -0.5);
    EXPECT_EQ(network.pipes[0].bulkReactionCoefficient, -0.7);
    EXPECT_EQ(network.pipes[1].bulkReactionCoefficient, -0.3);
}

} // namespace

TEST(EpanetInpExactNumbers, RoughnessAndReactionCoefficientsKeepTheFileNumbers)
{
    const Imported first = importAndExport(darcyNetwork);
    expectTheFileNumbers(first.result.network);
    const Imported second = importAndExport(first.exported.toStdString());
    expectTheFileNumbers(second.result.network);
    EXPECT_EQ(second.exported.toStdString(), first.exported.toStdString());
}
