/*
 * These tests import EPANET input files and run the network validator over the result, so a rule
 * that is too strict for a realistic network shows up here. The four-tank text is embedded and
 * goes through a temporary file, while the larger networks are found by file name. Failures are
 * turned into strings before they are compared, so a failing test prints the messages themselves.
 */
#include "simulation/adapter/epanet_network_advisories.h"
#include "simulation/adapter/epanet_network_validator.h"

#include "hydraulic_run_fixture.h"
#include "test_support.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

using hydraulic_run_fixture::importNetwork;
using validator_fixture::texts;

namespace {

// The small four-tank example network, CMH units, coordinates in degrees.
const char* const kFourTanks = R"([TITLE]

[JUNCTIONS]
J1 447.0067 5.4
J2 448.6877 7.2
J3 447.7641 3.6
J4 452.1887 5.4
J5 450.7671 3.6

[RESERVOIRS]
R1 445.6264

[TANKS]
T1 450.0799 6 2 16 8 100.5310
T2 448.0509 12 2 18 8.7404 20
T3 452.7214 8 2 20 5.6419 40
T4 449.8338 12 3 16 4.9668 25 VC_T4

[PIPES]
P1 R1 J1 250 300 130 0
P2 J1 J2 300 250 130 0
P3 J1 J3 350 250 130 0
P4 J2 J4 400 200 130 0
P5 J3 J5 375 200 130 0
P6 J4 J5 500 180 130 0
P7 J2 J3 450 180 130 0
PT1 T1 J2 80 200 130 0
PT2 T2 J3 100 200 130 0
PT3 T3 J4 120 180 130 0
PT4 T4 J5 90 180 130 0

[CURVES]
VC_T4 0 0
VC_T4 3 25
VC_T4 6 65
VC_T4 9 120
VC_T4 12 190
VC_T4 16 310

[MIXING]
T1 MIXED
T2 MIXED
T3 MIXED
T4 MIXED

[TIMES]
Duration 0

[OPTIONS]
Units CMH
Headloss H-W

[COORDINATES]
J1 18.1920 11.98119
J2 18.1932 11.9820
J3 18.1932 11.98038
J4 18.1950 11.9820
J5 18.1950 11.98038
R1 18.1908 11.98119
T1 18.1932 11.9828
T2 18.1932 11.97958
T3 18.1950 11.9828
T4 18.1950 11.97958

[BACKDROP]
UNITS DEGREES

[END]
)";

// Only the list the validator fills is looked at: an empty vector means that no failure was
// appended.
std::vector<std::string> validationFailures(const NetworkHydraulic& network)
{
    QList<HydraulicSimulationStatus> failures;
    validateEpanetNetwork(network, &failures);
    return texts(failures);
}

TEST(RealNetworkValidation, FourTanksExamplePassesWithoutAdvisories)
{
    zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("4tanks.inp");
    zarvo::test::writeTextFile(file, kFourTanks);
    const NetworkHydraulic network = importNetwork(file);
    ASSERT_EQ(network.tanks.size(), 4);
    // P1 to P7 join the junctions and the reservoir, and PT1 to PT4 join one tank each, which
    // makes 11.
    ASSERT_EQ(network.pipes.size(), 11);
    // T4 is the last tank row and the only one that names a curve after its minimum volume of 25,
    // so the curve has to win over the diameter 4.9668.
    EXPECT_EQ(network.tanks[3].geometryInputType, HydraulicNodeTankGeometryInputType::VolumeCurve);
    EXPECT_DOUBLE_EQ(network.junctions[0].coordinate.longitude, 18.1920);

    EXPECT_EQ(validationFailures(network), std::vector<std::string> {});
    EXPECT_TRUE(collectEpanetNetworkAdvisories(network).isEmpty());
}

TEST(RealNetworkValidation, PublicNetworksPass)
{
    for (const char* name : {"c-town.inp", "ky4.inp"}) {
        SCOPED_TRACE(name);
        const NetworkHydraulic network = importNetwork(zarvo::test::networkFile(name));
        // An import that dropped most of the file would leave little to fail on, so the size is
        // checked before the validation.
        EXPECT_GT(network.junctions.size(), 300);
        EXPECT_EQ(validationFailures(network), std::vector<std::string> {});
    }
}

} // namespace
