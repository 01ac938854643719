#include "imported_run_request.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string withReport(std::string inp, bool messages)
{
    return inp + "[REPORT]\nMessages " + (messages ? "Yes" : "No") + "\n[END]\n";
}

// Junction J, 90 m up, draws 10 L/s from the 100 m reservoir through P, 1000 m
// of 100 mm pipe (C 130), over 2 h in 1 h steps.
std::string negativePressureInp(bool messages)
{
    return withReport("[TITLE]\nShort of head\n[JUNCTIONS]\nJ 90 10\n[RESERVOIRS]\nR 100\n"
                      "[PIPES]\nP R J 1000 100 130 0 Open\n"
                      "[TIMES]\nDuration 2:00\nHydraulic Timestep 1:00\nReport Timestep 1:00\n"
                      "[OPTIONS]\nUnits LPS\nHeadloss H-W\n"
                      "[COORDINATES]\nR 0 0\nJ 1 0\n[BACKDROP]\nUNITS METERS\n",
                      messages);
}

// By Hazen-Williams P loses 10.667 L Q^1.852 / (C^1.852 D^4.871) = 19.1 m:
// J's pressure is 10 m less that.
double pressureAtJ()
{
    return 10 - 10.667 * 1000 * std::pow(0.01, 1.852) / (std::pow(130, 1.852) * std::pow(0.1, 4.871));
}

// Pump U lifts from the 0 m reservoir towards the 50 m one; its one-point
// curve (10 m at 10 L/s) shuts off at 13.3 m, so it cannot deliver the head
// and stands closed.
std::string pumpShortOfHeadInp(bool messages)
{
    return withReport("[TITLE]\nPump short of head\n[JUNCTIONS]\nJ 0 0\n[RESERVOIRS]\nR0 0\nR2 50\n"
                      "[PIPES]\nP J R2 1000 300 130 0 Open\n[PUMPS]\nU R0 J HEAD C\n[CURVES]\nC 10 10\n"
                      "[TIMES]\nDuration 2:00\nHydraulic Timestep 1:00\nReport Timestep 1:00\n"
                      "[OPTIONS]\nUnits LPS\nHeadloss H-W\n"
                      "[COORDINATES]\nR0 0 0\nJ 1 0\nR2 2 0\n[BACKDROP]\nUNITS METERS\n",
                      messages);
}

QList<HydraulicSimulationDiagnostic> warningsOf(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    QList<HydraulicSimulationDiagnostic> warnings;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Warning)
            warnings.append(diagnostic);
    }
    return warnings;
}

struct WarningRun {
    const char* name;
    std::string (*inp)(bool messages);
    int code;
    QString engineText;
    QString reportLine;
};

} // namespace

// A run that warns at each step: where the report takes messages, its own
// line tells the warning once and the bare code the engine returned goes;
// with messages off the code's entry is the only word of it and stays.
TEST(EpanetToldWarningCodes, TheReportLineTellsAWarningOnceAndTheCodeStaysWhereNoLineTellsIt)
{
    const QList<WarningRun> runs {
        {"negative pressures", negativePressureInp, 6, "WARNING: System has negative pressures.",
         "WARNING: Negative pressures at 0:00:00 hrs. [at 3 time steps, from 0:00:00 to 2:00:00 hrs]"},
        {"pump short of head", pumpShortOfHeadInp, 4, "WARNING: Pumps cannot deliver enough flow or head.",
         "WARNING: Pump U closed because cannot deliver head at 0:00:00 hrs. [at 3 time steps, from 0:00:00 to "
         "2:00:00 hrs]"},
    };
    for (const WarningRun& warning : runs) {
        for (const bool messages : {true, false}) {
            SCOPED_TRACE(std::string(warning.name) + (messages ? ", messages on" : ", messages off"));
            const EpanetResultRun run = EpanetRunner().run(importedRequest(warning.inp(messages)));
            ASSERT_EQ(run.state, EpanetRunState::CompletedWithWarnings);
            ASSERT_EQ(run.hydraulic.results.size(), 3);
            for (const QList<HydraulicSimulationDiagnostic>* told : {&run.diagnostics, &run.hydraulic.diagnostics}) {
                const QList<HydraulicSimulationDiagnostic> warnings = warningsOf(*told);
                ASSERT_EQ(warnings.size(), 1);
                if (messages) {
                    EXPECT_EQ(warnings.first().message, warning.reportLine);
                    continue;
                }
                EXPECT_EQ(warnings.first().message, "EPANET hydraulic analysis returned a diagnostic");
                EXPECT_EQ(warnings.first().backendCode, warning.code);
                EXPECT_EQ(warnings.first().backendMessage, warning.engineText);
            }
        }
    }
}

// The physics behind the warnings above.
TEST(EpanetToldWarningCodes, TheWarnedStatesAreThoseOfTheNetworks)
{
    const EpanetResultRun starved = EpanetRunner().run(importedRequest(negativePressureInp(true)));
    const EpanetResultRun lifted = EpanetRunner().run(importedRequest(pumpShortOfHeadInp(true)));
    ASSERT_EQ(starved.hydraulic.results.size(), 3);
    ASSERT_EQ(lifted.hydraulic.results.size(), 3);
    for (const HydraulicSimulationResult& result : starved.hydraulic.results)
        EXPECT_NEAR(result.junctions.first().pressureM, pressureAtJ(), 0.05) << result.timeS;
    for (const HydraulicSimulationResult& result : lifted.hydraulic.results)
        EXPECT_NEAR(result.pumps.first().flowM3PerH, 0.0, 1e-6) << result.timeS;
}
