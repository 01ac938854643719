#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_runner.h"

#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Each pump lifts from a reservoir at 0 m to a junction of elevation 0 that
// draws a fixed demand: the pump's flow is that demand and its head gain the
// design head of its one-point curve, so power is worked out by hand. PE1 is
// 0 percent at every flow; E2 starts at 0 percent at a flow above zero and is
// about 0.5 percent at U2's 1.5 m3/h.
constexpr const char* kZeroEfficiencyNetwork = R"([TITLE]
zero efficiency curves
[JUNCTIONS]
 J1 0 10
 J2 0 1.5
[RESERVOIRS]
 R1 0
[PUMPS]
 U1 R1 J1 HEAD H1
 U2 R1 J2 HEAD H2
[CURVES]
 H1 10 40
 H2 1.5 25
 PE1 0 0
 PE1 10 0
 PE1 20 0
 E2 1.1 0
 E2 48 60
 E2 57 70
[ENERGY]
 GLOBAL PRICE 0.1
 PUMP U1 EFFIC PE1
 PUMP U2 EFFIC E2
[TIMES]
 DURATION 2:00
 HYDRAULIC TIMESTEP 1:00
[OPTIONS]
 UNITS CMH
[END]
)";

// kW of lifting q m3/h by h m at efficiency e (a fraction): the engine's
// water of 62.4 lbf/ft3, 550 ft lbf/s per hp and 0.7457 kW per hp.
double liftPowerKw(double q, double h, double e)
{
    const double cfs = q / 3600.0 / 0.028316846592;
    const double feet = h / 0.3048;
    return cfs * feet * 62.4 / 550.0 * 0.7457 / e;
}

} // namespace

TEST(ZeroEfficiencyCurves, ImportRunAndExportWithOnePercentAsTheEngineCountsIt)
{
    zarvo::test::TemporaryDirectory directory;
    const std::filesystem::path file = directory.file("zero-efficiency.inp");
    zarvo::test::writeTextFile(file, kZeroEfficiencyNetwork);
    EpanetRunRequest request;
    request.network = hydraulic_run_fixture::importNetwork(file);
    ASSERT_EQ(request.network.curvesPumpEfficiency.size(), 2);

    const EpanetResultRun run = EpanetRunner().run(request);
    ASSERT_TRUE(run.status.ok) << run.status.message.toStdString();
    const auto warned = [&run](const QString& curve) {
        return std::any_of(run.diagnostics.cbegin(), run.diagnostics.cend(), [&](const auto& diagnostic) {
            return diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Warning
                   && diagnostic.message.contains(QStringLiteral("curve %1 has efficiencies below 1 percent").arg(curve));
        });
    };
    EXPECT_TRUE(warned("PE1"));
    EXPECT_TRUE(warned("E2"));

    const double expectedKw[] = {liftPowerKw(10.0, 40.0, 0.01), liftPowerKw(1.5, 25.0, 0.01)};
    const HydraulicSimulationResult& last = run.hydraulic.results.last();
    ASSERT_EQ(last.pumpEnergyUsage.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const HydraulicSimulationResultLinkPumpEnergyUsage& usage = last.pumpEnergyUsage[i];
        EXPECT_NEAR(usage.averageEfficiencyPercent, 1.0, 1e-12);
        EXPECT_NEAR(usage.averagePowerKw, expectedKw[i], 1e-3 * expectedKw[i]);
        EXPECT_NEAR(usage.utilizationPercent, 100.0, 1e-9);
        EXPECT_NEAR(usage.costPerDay, 0.1 * usage.averagePowerKw * 24.0, 1e-9 * usage.costPerDay);
    }

    // The engine's run of the file gives the same power.
    EpanetProject original;
    ASSERT_TRUE(original.openInput(QString::fromStdString(file.string()),
                                   QString::fromStdString(directory.file("zero-efficiency.rpt").string()))
                    .ok);
    const EN_Project raw = original.handle();
    ASSERT_EQ(EN_openH(raw), 0);
    ASSERT_EQ(EN_initH(raw, EN_NOSAVE), 0);
    long time = 0;
    ASSERT_EQ(EN_runH(raw, &time), 0);
    for (int i = 0; i < 2; ++i) {
        int index = 0;
        ASSERT_EQ(EN_getlinkindex(raw, i == 0 ? "U1" : "U2", &index), 0);
        double kw = 0.0;
        ASSERT_EQ(EN_getlinkvalue(raw, index, EN_ENERGY, &kw), 0);
        EXPECT_NEAR(last.pumpEnergyUsage[i].averagePowerKw, kw, 1e-9 * kw) << i;
    }

    // Export writes the curves as they are, and the file reads back to them.
    const EpanetResultInp exported = EpanetRunner().retrieveInp(request);
    ASSERT_TRUE(exported.status.ok) << exported.status.message.toStdString();
    const NetworkHydraulic again = hydraulic_run_fixture::networkFromInp(exported.inpText.toStdString());
    ASSERT_EQ(again.curvesPumpEfficiency.size(), 2);
    for (qsizetype c = 0; c < 2; ++c) {
        const auto& before = request.network.curvesPumpEfficiency[c].points;
        const auto& after = again.curvesPumpEfficiency[c].points;
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype k = 0; k < before.size(); ++k) {
            EXPECT_EQ(after[k].x, before[k].x);
            EXPECT_EQ(after[k].y, before[k].y);
        }
    }
}
