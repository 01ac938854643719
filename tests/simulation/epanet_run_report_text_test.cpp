/*
 * Checks the plain text that finalizeReportText builds from the report lines of a hydraulic run
 * and its water-quality analyses. Each run is filled by hand, with analysis() making the quality
 * entries, and no engine is started. The combined reportText is compared as one string, so the
 * order of the sections, their headings and the blank lines between them all count. The network
 * argument stays empty except for the source trace, whose heading names a node from it.
 */
#include "simulation/epanet_run_report_text.h"

#include "numbered_uuid.h"

#include <gtest/gtest.h>

namespace {

using zarvo::test::uuid;

// Writes the type into both the options and the timeline, since a result carries it twice and the
// two must not disagree in a test.
EpanetQualityResult analysis(WaterQualityAnalysisType type, EpanetRunState state,
                             const QStringList& lines = {})
{
    EpanetQualityResult result;
    result.options.analysisType = type;
    result.timeline.analysisType = type;
    result.state = state;
    result.reportLines = lines;
    return result;
}

} // namespace

TEST(EpanetRunReportText, HydraulicsThenEachAnalysisAfterTheSharedHeader)
{
    EpanetResultRun run;
    run.reportLines = {"Header", "Title", "Hydraulic table"};
    // The first two lines equal the run's and are dropped from the quality section. "Hydraulic
    // table" stays although the run has it too, because just the matching lines at the start count
    // as the shared header.
    EpanetQualityResult chlorine = analysis(WaterQualityAnalysisType::Chemical, EpanetRunState::Completed,
                                            {"Header", "Title", "Quality table", "Hydraulic table"});
    chlorine.options.chemicalName = QStringLiteral("Chlorine");
    run.qualityResults = {chlorine};
    finalizeReportText(run, NetworkHydraulic());
    EXPECT_EQ(run.reportText.toStdString(),
              "=== Hydraulics ===\n\nHeader\nTitle\nHydraulic table\n\n"
              "=== Water quality: Chemical (Chlorine) ===\n\nQuality table\nHydraulic table");
    EXPECT_EQ(run.qualityResults[0].reportText.toStdString(),
              "Header\nTitle\nQuality table\nHydraulic table");
}

TEST(EpanetRunReportText, SectionsWithoutBodyAreLeftOut)
{
    EpanetResultRun run;
    run.reportLines = {"Header", "Title"};
    // The first analysis has nothing left once its "Header" is taken off, so its heading goes as
    // well. The second differs in its first line, and its "Title" stays though it equals the run's
    // second line: the comparison ends at the first difference.
    run.qualityResults = {
        analysis(WaterQualityAnalysisType::WaterAge, EpanetRunState::Completed, {"Header"}),
        analysis(WaterQualityAnalysisType::WaterAge, EpanetRunState::Completed, {"Other", "Title"}),
    };
    finalizeReportText(run, NetworkHydraulic());
    EXPECT_EQ(run.reportText.toStdString(),
              "=== Hydraulics ===\n\nHeader\nTitle\n\n=== Water quality: Water age ===\n\nOther\nTitle");
    EXPECT_EQ(run.qualityResults[0].reportText, QStringLiteral("Header"));

    EpanetResultRun empty;
    finalizeReportText(empty, NetworkHydraulic());
    EXPECT_TRUE(empty.reportText.isEmpty());
}

TEST(EpanetRunReportText, ClosingNotes)
{
    EpanetResultRun run;
    // Here ok is false and the state is Cancelled at once: the ERROR note wins over the CANCELLED
    // one. With no chemical name set, the heading has no brackets.
    EpanetQualityResult failed = analysis(WaterQualityAnalysisType::Chemical, EpanetRunState::Cancelled);
    failed.timeline.status.ok = false;
    failed.timeline.status.backendMessage = QStringLiteral("Error 105: quality solver not open");
    failed.timeline.status.details = {QStringLiteral("Simulation time: 60 s"), QStringLiteral("Second")};
    run.qualityResults = {
        analysis(WaterQualityAnalysisType::None, EpanetRunState::Skipped),
        analysis(WaterQualityAnalysisType::WaterAge, EpanetRunState::Cancelled),
        failed,
        analysis(static_cast<WaterQualityAnalysisType>(7), EpanetRunState::Failed, {"Table"}),
    };
    finalizeReportText(run, NetworkHydraulic());
    // The note follows the status; a failed state alone adds none.
    EXPECT_EQ(run.reportText.toStdString(),
              "=== Water quality: None ===\n\nSKIPPED: The water-quality run was not executed.\n\n"
              "=== Water quality: Water age ===\n\nCANCELLED: The water-quality run was cancelled.\n\n"
              "=== Water quality: Chemical ===\n\n"
              "ERROR: The water-quality run failed.\n"
              "EPANET error: Error 105: quality solver not open\n"
              "  - Simulation time: 60 s\n"
              "  - Second\n\n"
              "=== Water quality: Unknown ===\n\nTable");
}

TEST(EpanetRunReportText, SourceTraceOriginNamesTheNode)
{
    NetworkHydraulic network;
    HydraulicNodeJunction nameless;
    nameless.uuid = uuid(1);
    network.junctions = {nameless};
    // Has the tank's UUID but no ID, so the search must go past it to reach T7. The junction above
    // has no ID either and shares its UUID with nothing, which leaves the unresolved form.
    HydraulicNodeReservoir shadow;
    shadow.uuid = uuid(2);
    network.reservoirs = {shadow};
    HydraulicNodeTank tank;
    tank.id = QStringLiteral("T7");
    tank.uuid = uuid(2);
    network.tanks = {tank};

    const struct {
        QUuid origin;
        std::string heading;
    } cases[] = {
        {QUuid(), "=== Water quality: Source trace (origin: not set) ==="},
        {uuid(2), "=== Water quality: Source trace (origin: T7) ==="},
        {uuid(1), "=== Water quality: Source trace (origin: unresolved UUID "
                  "00000000-0000-4000-8000-000000000001) ==="},
    };
    for (const auto& expected : cases) {
        EpanetResultRun run;
        run.qualityResults = {analysis(WaterQualityAnalysisType::SourceTrace, EpanetRunState::Completed,
                                       {"Trace table"})};
        run.qualityResults[0].options.sourceTraceNodeUuid = expected.origin;
        finalizeReportText(run, network);
        EXPECT_EQ(run.reportText.toStdString(), expected.heading + "\n\nTrace table");
    }
}
