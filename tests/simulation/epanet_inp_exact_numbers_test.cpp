// Numbers that the engine holds in its own units (elevations and roughness
// in feet, reaction coefficients per second) come into the model as the file
// wrote them, and an export of the model writes them back unchanged.

#include "simulation/epanet_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 12 m, 60 m and 30 m come back from the engine's feet as
// 12.000000000000002, 59.999999999999993 and 29.999999999999996.
constexpr const char* darcyNetwork = R"([RESERVOIRS]
 R1 60
[JUNCTIONS]
 J1 10 1
 J2 12 2
[TANKS]
 T1 30 2 0 5 10 0
[PIPES]
 P1 R1 J1 1000 300 3.5
 P2 J1 J2 1000 300 12
 P3 R1 J2 1000 200 120
 P4 J2 T1 1000 200 1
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
    ASSERT_EQ(network.junctions.size(), 2);
    ASSERT_EQ(network.reservoirs.size(), 1);
    ASSERT_EQ(network.tanks.size(), 1);
    EXPECT_EQ(network.junctions[1].elevationM, 12.0);
    EXPECT_EQ(network.reservoirs[0].headM, 60.0);
    EXPECT_EQ(network.tanks[0].bottomElevationM, 30.0);
    ASSERT_EQ(network.pipes.size(), 4);
    EXPECT_EQ(network.pipes[0].roughnessDwMm, 3.5);
    EXPECT_EQ(network.pipes[1].roughnessDwMm, 12.0);
    EXPECT_EQ(network.pipes[2].roughnessDwMm, 120.0);
    EXPECT_EQ(network.pipes[0].wallReactionCoefficient, -0.09144000000000001);
    EXPECT_EQ(network.pipes[1].wallReactionCoefficient, -0.5);
    EXPECT_EQ(network.pipes[0].bulkReactionCoefficient, -0.7);
    EXPECT_EQ(network.pipes[1].bulkReactionCoefficient, -0.3);
}

} // namespace

TEST(EpanetInpExactNumbers, ElevationsRoughnessAndReactionCoefficientsKeepTheFileNumbers)
{
    const Imported first = importAndExport(darcyNetwork);
    expectTheFileNumbers(first.result.network);
    const Imported second = importAndExport(first.exported.toStdString());
    expectTheFileNumbers(second.result.network);
    EXPECT_EQ(second.exported.toStdString(), first.exported.toStdString());
}

// A US file's feet become metres in one multiplication by 0.3048, and the
// export writes every digit of that product: its shortest text for the
// engine's own value in feet (0.0009144 for 0.003 thousandths of a foot) is
// another double.
TEST(EpanetInpExactNumbers, FeetBecomeMetresInOneMultiplicationOverRoundTrips)
{
    constexpr const char* usNetwork = R"([RESERVOIRS]
 R1 705.7985
[JUNCTIONS]
 J1 95 1
[TANKS]
 T1 592.3 7 0 18 33 0
[PIPES]
 P1 R1 J1 1000 12 0.003
 P2 J1 T1 1000 8 0.024
[OPTIONS]
 UNITS GPM
 HEADLOSS D-W
[END]
)";
    const auto expectProducts = [](const NetworkHydraulic& network) {
        ASSERT_EQ(network.pipes.size(), 2);
        ASSERT_EQ(network.tanks.size(), 1);
        EXPECT_EQ(network.reservoirs.value(0).headM, 705.7985 * 0.3048);
        EXPECT_EQ(network.junctions.value(0).elevationM, 95 * 0.3048);
        EXPECT_EQ(network.tanks[0].bottomElevationM, 592.3 * 0.3048);
        EXPECT_EQ(network.pipes[0].roughnessDwMm, 0.003 * 0.3048);
        EXPECT_EQ(network.pipes[1].roughnessDwMm, 0.024 * 0.3048);
    };
    const Imported first = importAndExport(usNetwork);
    expectProducts(first.result.network);
    const Imported second = importAndExport(first.exported.toStdString());
    expectProducts(second.result.network);
    EXPECT_EQ(second.exported.toStdString(), first.exported.toStdString());
    EXPECT_TRUE(first.exported.contains(QLatin1String("0.0009144000000000001")));
}
