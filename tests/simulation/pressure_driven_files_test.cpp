// Pressure-driven files whose minimum and required pressures lie closer than
// the engine's step of 0.1 in metres, as files in psi, feet and kPa hold
// them: the program runs them as the engine runs the file, and so does the
// file it exports, read back.

#include "import/epanet_inp_importer.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_runner.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct PressureCase {
    const char* name;
    bool metric;
    std::string options;
    // The pair in metres of head, by hand from the file's numbers.
    double minimumM;
    double requiredM;
    // Closer than 0.1 ft the engine's demand function spans 0.1 ft all the
    // same, and its run ends unbalanced: only its numbers are compared.
    bool settles = true;
};

void PrintTo(const PressureCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr double metresPerFoot = 0.3048;
constexpr double metresPerPsi = metresPerFoot / 0.4333;
constexpr double metresPerKpa = metresPerFoot / 2.9876035;

const PressureCase cases[] = {
    // The engine's defaults: 0 and 0.1 psi.
    {"gpm without pressures", false, " UNITS GPM\n", 0.0, 0.1 * metresPerPsi},
    {"psi", false, " UNITS GPM\n MINIMUM PRESSURE 10\n REQUIRED PRESSURE 10.12\n", 10 * metresPerPsi,
     10.12 * metresPerPsi},
    {"feet", false, " UNITS GPM\n PRESSURE FEET\n MINIMUM PRESSURE 20\n REQUIRED PRESSURE 20.2\n",
     20 * metresPerFoot, 20.2 * metresPerFoot},
    {"kpa", true, " UNITS LPS\n PRESSURE KPA\n MINIMUM PRESSURE 50\n REQUIRED PRESSURE 50.5\n",
     50 * metresPerKpa, 50.5 * metresPerKpa},
    // kPa are heads only with the gravity: 0.12 kPa are 0.08 kPa at gravity 1.
    {"kpa at gravity 1.5", true,
     " UNITS LPS\n PRESSURE KPA\n SPECIFIC GRAVITY 1.5\n MINIMUM PRESSURE 50\n REQUIRED PRESSURE 50.12\n",
     50 * metresPerKpa / 1.5, 50.12 * metresPerKpa / 1.5, false},
    // The engine's required pressure 0.1 kPa above the minimum comes back
    // from metres a rounding short of 0.1 kPa.
    {"kpa minimum alone", true, " UNITS LPS\n PRESSURE KPA\n MINIMUM PRESSURE 37.3\n", 37.3 * metresPerKpa,
     37.4 * metresPerKpa, false},
    // 10.1 - 10 is 0.0999999999999996 in doubles.
    {"metres one step apart", true, " UNITS LPS\n MINIMUM PRESSURE 10\n REQUIRED PRESSURE 10.1\n", 10.0, 10.1},
    // At a gravity below 0.335 a foot of head is finer than a kPa: only
    // feet hold a pair 0.1 ft apart.
    {"feet at gravity 0.2", false,
     " UNITS GPM\n PRESSURE FEET\n SPECIFIC GRAVITY 0.2\n MINIMUM PRESSURE 20\n REQUIRED PRESSURE 20.1\n",
     20 * metresPerFoot, 20.1 * metresPerFoot},
    {"feet one step apart", false, " UNITS GPM\n PRESSURE FEET\n MINIMUM PRESSURE 0.3\n REQUIRED PRESSURE 0.4\n",
     0.3 * metresPerFoot, 0.4 * metresPerFoot},
    {"kpa at gravity 1.2", true,
     " UNITS LPS\n PRESSURE KPA\n SPECIFIC GRAVITY 1.2\n MINIMUM PRESSURE 100\n", 100 * metresPerKpa / 1.2,
     100.1 * metresPerKpa / 1.2, false},
    {"gpm defaults at gravity 1.5", false, " UNITS GPM\n SPECIFIC GRAVITY 1.5\n", 0.0, 0.1 * metresPerPsi / 1.5},
};

// Hazen-Williams, C 100: the loss in feet of q cfs through l ft of d ft.
double headLossFt(double cfs, double lengthFt, double diameterFt)
{
    return 4.727 * lengthFt * std::pow(cfs, 1.852) / (std::pow(100.0, 1.852) * std::pow(diameterFt, 4.871));
}

constexpr double gpmPerCfs = 448.8311688311688;
constexpr double lpsPerCfs = 28.316846592;

// The junction's full demand, in the file's flow units and in cfs.
double fullDemand(const PressureCase& c)
{
    return c.metric ? 1.0 : 10.0;
}

double fullDemandCfs(const PressureCase& c)
{
    return fullDemand(c) / (c.metric ? lpsPerCfs : gpmPerCfs);
}

// A reservoir feeds a junction at elevation 0 through 1000 ft of 6 in pipe
// (1000 m of 150 mm in a metric file). Its head stands halfway between the
// minimum and the required pressure, plus the loss of the demand the
// junction takes there, the root of a half of its full demand.
std::string networkText(const PressureCase& c)
{
    const double halfwayM = (c.minimumM + c.requiredM) / 2;
    const double lossFt = c.metric ? headLossFt(fullDemandCfs(c) * std::sqrt(0.5), 1000 / metresPerFoot,
                                                0.15 / metresPerFoot)
                                   : headLossFt(fullDemandCfs(c) * std::sqrt(0.5), 1000, 0.5);
    const double headM = halfwayM + lossFt * metresPerFoot;
    const double head = c.metric ? headM : headM / metresPerFoot;
    const std::string pipe = c.metric ? " P1 R1 J1 1000 150 100\n" : " P1 R1 J1 1000 6 100\n";
    return "[JUNCTIONS]\n J1 0 " + std::to_string(fullDemand(c)) + "\n[RESERVOIRS]\n R1 "
         + QString::number(head, 'g', 17).toStdString() + "\n[PIPES]\n" + pipe
         + "[OPTIONS]\n DEMAND MODEL PDA\n" + c.options
         + "[COORDINATES]\n R1 0 0\n J1 0.01 0\n[BACKDROP]\n UNITS DEGREES\n[END]\n";
}

struct Solution {
    double deliveredM3PerH = 0.0;
    double pressureM = 0.0;
};

// The engine's own run of the file, read in m3/h and metres.
Solution engineSolution(const std::filesystem::path& file)
{
    EpanetProject project;
    EXPECT_TRUE(project.openInput(QString::fromStdString(file.string()), QProcess::nullDevice()).ok);
    const EN_Project handle = project.handle();
    EXPECT_EQ(EN_setflowunits(handle, EN_CMH), 0);
    EXPECT_EQ(EN_setoption(handle, EN_PRESS_UNITS, EN_METERS), 0);
    EXPECT_EQ(EN_openH(handle), 0);
    EXPECT_EQ(EN_initH(handle, 0), 0);
    long time = 0;
    EXPECT_LT(EN_runH(handle, &time), 100);
    int junction = 0;
    EXPECT_EQ(EN_getnodeindex(handle, "J1", &junction), 0);
    Solution solution;
    EXPECT_EQ(EN_getnodevalue(handle, junction, EN_DEMANDFLOW, &solution.deliveredM3PerH), 0);
    EXPECT_EQ(EN_getnodevalue(handle, junction, EN_PRESSURE, &solution.pressureM), 0);
    EN_closeH(handle);
    return solution;
}

EpanetResultImport importFile(const std::filesystem::path& file)
{
    return EpanetRunner().importInp(QString::fromStdString(file.string()));
}

std::string importText(const EpanetResultImport& imported)
{
    std::string text = imported.status.message.toStdString() + " " + imported.status.backendMessage.toStdString();
    for (const HydraulicSimulationDiagnostic& diagnostic : imported.diagnostics)
        text += "\n" + diagnostic.message.toStdString();
    return text;
}

// The program's run of an imported network.
void expectEnginesSolution(const NetworkHydraulic& network, const Solution& expected)
{
    EpanetRunRequest request;
    request.network = network;
    const EpanetResultRun run = EpanetRunner().run(request);
    ASSERT_TRUE(run.status.ok) << run.status.message.toStdString() << " " << run.status.backendMessage.toStdString();
    ASSERT_FALSE(run.hydraulic.results.isEmpty());
    const HydraulicSimulationResultNodeJunction& junction = run.hydraulic.results.first().junctions.value(0);
    EXPECT_NEAR(junction.deliveredDemandM3PerH, expected.deliveredM3PerH, 1e-6 * expected.deliveredM3PerH);
    EXPECT_NEAR(junction.pressureM, expected.pressureM, 1e-9);
}

// The program's export of a network, as the user saves it.
std::string exportedText(const NetworkHydraulic& network)
{
    EpanetRunRequest request;
    request.network = network;
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    EXPECT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    return exported.inpText.toStdString();
}

class PressureDrivenFile : public testing::TestWithParam<PressureCase> {};

} // namespace

TEST_P(PressureDrivenFile, RunsAndExportsAsTheEngineRunsIt)
{
    const PressureCase& c = GetParam();
    const zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path original = directory.file("original.inp");
    zarvo::test::writeTextFile(original, networkText(c));

    const Solution expected = engineSolution(original);
    if (c.settles) {
        const double range = c.requiredM - c.minimumM;
        EXPECT_NEAR(expected.pressureM, c.minimumM + range / 2, range / 20);
        const double fullM3PerH = fullDemandCfs(c) * 101.9406477312;
        EXPECT_NEAR(expected.deliveredM3PerH, fullM3PerH * std::sqrt(0.5), fullM3PerH / 50);
    }

    const EpanetResultImport imported = importFile(original);
    ASSERT_TRUE(imported.status.ok) << importText(imported);
    EXPECT_TRUE(imported.clean) << importText(imported);
    EXPECT_NEAR(imported.network.minimumPressureM, c.minimumM, 1e-9);
    EXPECT_NEAR(imported.network.requiredPressureM, c.requiredM, 1e-9);
    expectEnginesSolution(imported.network, expected);

    const std::string exported = exportedText(imported.network);
    ASSERT_FALSE(exported.empty());
    const std::filesystem::path saved = directory.file("exported.inp");
    zarvo::test::writeTextFile(saved, exported);
    const EpanetResultImport again = importFile(saved);
    ASSERT_TRUE(again.status.ok) << importText(again);
    EXPECT_TRUE(again.clean) << importText(again);
    EXPECT_EQ(again.network.minimumPressureM, imported.network.minimumPressureM);
    EXPECT_EQ(again.network.requiredPressureM, imported.network.requiredPressureM);
    expectEnginesSolution(again.network, expected);
    const Solution exportedByTheEngine = engineSolution(saved);
    EXPECT_NEAR(exportedByTheEngine.deliveredM3PerH, expected.deliveredM3PerH, 1e-6 * expected.deliveredM3PerH);
    EXPECT_EQ(exportedText(again.network), exported);
}

INSTANTIATE_TEST_SUITE_P(Files, PressureDrivenFile, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<PressureCase>& info) {
                             std::string name = info.param.name;
                             for (char& character : name)
                                 if (!std::isalnum(static_cast<unsigned char>(character)))
                                     character = '_';
                             return name;
                         });
