#include "simulation/epanet_report_generation.h"

#include "hydraulic_run_fixture.h"

#include <gtest/gtest.h>

using namespace HydraulicSimulationStatusEnums;
using hydraulic_run_fixture::HydraulicRun;
using hydraulic_run_fixture::networkFromInp;

namespace {

// J1 lies above the reservoir's head: negative pressure, which the engine
// reports while it solves, before the report is written.
const char* const kNegativePressure = R"([JUNCTIONS]
J1 60 1
[RESERVOIRS]
R1 50
[PIPES]
P1 R1 J1 100 100 130 0
[OPTIONS]
Units CMH
[END]
)";

// The file has no report section, so the import keeps the engine's default
// of a report without tables; the model's default report writes its own.
NetworkHydraulic withDefaultReport()
{
    NetworkHydraulic network = networkFromInp(kNegativePressure);
    network.reportOptions = HydraulicSimulationReportOptions {};
    return network;
}

} // namespace

// The solver's warnings, written while it stepped, and an earlier line are
// scanned with what the report adds; every line is kept.
TEST(EpanetReportGeneration, ScansEveryLineOfThePassAndKeepsEveryLine)
{
    HydraulicRun run(withDefaultReport());
    ASSERT_TRUE(run.solve().ok);
    ASSERT_EQ(EN_saveH(run.prepared.project().handle()), 0);
    EpanetReportCollector& collector = run.prepared.reportCollector();
    EpanetReportCollector::callback(&collector, nullptr, "WARNING: an earlier line");
    const qsizetype before = collector.lines().size();

    QList<QString> lines {QStringLiteral("replaced")};
    QList<HydraulicSimulationDiagnostic> diagnostics;
    const HydraulicSimulationStatus status = generateReport(run.prepared, lines, diagnostics);
    ASSERT_TRUE(status.ok);
    EXPECT_EQ(lines, collector.lines());
    EXPECT_GT(lines.size(), before);
    EXPECT_TRUE(lines.contains(QStringLiteral("WARNING: an earlier line")));
    QStringList messages;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics)
        messages.append(diagnostic.message);
    EXPECT_EQ(messages, QStringList({"WARNING: Negative pressures at 0:00:00 hrs.", "WARNING: an earlier line"}));
}

// Earlier lines past what a report keeps move the kept lines; those left
// out are still scanned, their repeats one diagnostic.
TEST(EpanetReportGeneration, ScansWhatALongRunLeftOutOfTheReport)
{
    HydraulicRun run(withDefaultReport());
    ASSERT_TRUE(run.solve().ok);
    ASSERT_EQ(EN_saveH(run.prepared.project().handle()), 0);
    EpanetReportCollector& collector = run.prepared.reportCollector();
    for (qsizetype i = 0; i < 3 * EpanetReportCollector::kLinesKeptAtEachEnd; ++i)
        EpanetReportCollector::callback(&collector, nullptr, "WARNING: an earlier line");
    EpanetReportCollector::callback(&collector, nullptr, "");

    QList<QString> lines;
    QList<HydraulicSimulationDiagnostic> diagnostics;
    ASSERT_TRUE(generateReport(run.prepared, lines, diagnostics).ok);
    EXPECT_EQ(lines.size(), 2 * EpanetReportCollector::kLinesKeptAtEachEnd + 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("Node Results:")));
    EXPECT_TRUE(lines.contains(QStringLiteral("J1                  60.00      1.00     50.00    -10.00      0.00")));
    EXPECT_TRUE(lines.at(EpanetReportCollector::kLinesKeptAtEachEnd).contains(QStringLiteral("left out")));
    EXPECT_EQ(lines.at(EpanetReportCollector::kLinesKeptAtEachEnd + 2), QStringLiteral("WARNING: an earlier line"));
    ASSERT_EQ(diagnostics.size(), 2);
    EXPECT_EQ(diagnostics.at(1).message, QStringLiteral("WARNING: an earlier line"));
}

TEST(EpanetReportGeneration, WithoutSavedResultsTheReportFails)
{
    HydraulicRun run(networkFromInp(kNegativePressure));
    ASSERT_TRUE(run.solve().ok);
    QList<QString> lines;
    QList<HydraulicSimulationDiagnostic> diagnostics;
    const HydraulicSimulationStatus status = generateReport(run.prepared, lines, diagnostics);
    EXPECT_EQ(status.message, QStringLiteral("Failed to generate EPANET report"));
    EXPECT_EQ(status.backendCode, 106);
    EXPECT_EQ(status.backendFunction, QStringLiteral("EN_report"));
    ASSERT_EQ(diagnostics.size(), 2);
    EXPECT_EQ(diagnostics[0].severity, HydraulicSimulationDiagnosticSeverity::Error);
    EXPECT_EQ(diagnostics[0].stage, Stage::GenerateReport);
    EXPECT_EQ(diagnostics[1].message, QStringLiteral("WARNING: Negative pressures at 0:00:00 hrs."));
    // The lines collected so far are still handed back.
    EXPECT_EQ(lines, run.prepared.reportCollector().lines());
}
