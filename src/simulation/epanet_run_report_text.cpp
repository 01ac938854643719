/*
 * Turns collected report lines into plain text, for each water-quality analysis and for the whole
 * run. finalizeReportText() drives it: it joins an analysis' lines whole, then drops the leading
 * ones that equal the run's, adds a closing note and puts a heading above what remains. It alone
 * writes to the result, and only to the text fields, so a second call on the same lines gives the
 * same text. Report lines, states and statuses have to be set before it runs.
 */
#include "simulation/epanet_run_report_text.h"

#include "model/list_slice.h"

#include <algorithm>

namespace {

// Lines equal to the run's from the first on.
qsizetype sharedLeadingLines(const QStringList& lines, const QStringList& runLines)
{
    const qsizetype count = std::min(lines.size(), runLines.size());
    qsizetype shared = 0;
    // Stops at the first difference, so an equal line further down still belongs to the analysis:
    // A, B, X, C against the run's A, B, C share 2.
    while (shared < count && lines.at(shared) == runLines.at(shared))
        ++shared;
    return shared;
}

QString errorBlock(const HydraulicSimulationStatus& status)
{
    QStringList lines {QStringLiteral("ERROR: %1").arg(
        status.message.isEmpty() ? QStringLiteral("The water-quality run failed.") : status.message)};
    if (!status.backendMessage.isEmpty())
        lines.append(QStringLiteral("EPANET error: %1").arg(status.backendMessage));
    for (const QString& detail : status.details)
        lines.append(QStringLiteral("  - %1").arg(detail));
    return lines.join(QLatin1Char('\n'));
}

// Empty when the analysis needs no note.
QString closingNote(const EpanetQualityResult& analysis)
{
    // The status is asked before the state: a failed analysis shows its error even if its state
    // says cancelled or skipped.
    if (!analysis.timeline.status.ok)
        return errorBlock(analysis.timeline.status);
    if (analysis.state == EpanetRunState::Cancelled)
        return QStringLiteral("CANCELLED: The water-quality run was cancelled.");
    if (analysis.state == EpanetRunState::Skipped)
        return QStringLiteral("SKIPPED: The water-quality run was not executed.");
    return {};
}

template <typename Node>
QString nodeIdOf(const RecordList<Node>& nodes, const QUuid& uuid)
{
    for (const Node& node : nodes) {
        if (node.uuid == uuid)
            return node.id;
    }
    return {};
}

QString traceOriginText(const NetworkHydraulic& network, const QUuid& uuid)
{
    if (uuid.isNull())
        return QStringLiteral("not set");
    // The first id that is not empty wins. A node found with an empty id reads like one not found
    // and ends in the UUID text below.
    for (const QString& id : {nodeIdOf(network.junctions, uuid), nodeIdOf(network.reservoirs, uuid),
                              nodeIdOf(network.tanks, uuid)}) {
        if (!id.isEmpty())
            return id;
    }
    return QStringLiteral("unresolved UUID %1").arg(uuid.toString(QUuid::WithoutBraces));
}

QString sectionHeading(const WaterQualitySolverOptions& options, const NetworkHydraulic& network)
{
    switch (options.analysisType) {
    case WaterQualityAnalysisType::None:
        return QStringLiteral("=== Water quality: None ===");
    case WaterQualityAnalysisType::Chemical:
        return options.chemicalName.isEmpty()
                   ? QStringLiteral("=== Water quality: Chemical ===")
                   : QStringLiteral("=== Water quality: Chemical (%1) ===").arg(options.chemicalName);
    case WaterQualityAnalysisType::WaterAge:
        return QStringLiteral("=== Water quality: Water age ===");
    case WaterQualityAnalysisType::SourceTrace:
        return QStringLiteral("=== Water quality: Source trace (origin: %1) ===")
            .arg(traceOriginText(network, options.sourceTraceNodeUuid));
    }
    // Reached only by a value that none of the cases above handles.
    return QStringLiteral("=== Water quality: Unknown ===");
}

} // namespace

void finalizeReportText(EpanetResultRun& run, const NetworkHydraulic& network)
{
    QStringList sections;
    if (!run.reportLines.isEmpty())
        sections.append(QStringLiteral("=== Hydraulics ===\n\n%1")
                            .arg(run.reportLines.join(QLatin1Char('\n'))));
    for (EpanetQualityResult& analysis : run.qualityResults) {
        analysis.reportText = analysis.reportLines.join(QLatin1Char('\n'));
        // With run lines A, B and analysis lines A, B, C the body is C. With A, B alone and no
        // note it stays empty and the section is dropped, while the analysis' own text keeps both
        // lines.
        QStringList body =
            listSlice(analysis.reportLines, sharedLeadingLines(analysis.reportLines, run.reportLines));
        const QString note = closingNote(analysis);
        if (!note.isEmpty())
            body.append(note);
        if (body.isEmpty())
            continue;
        // Both texts go in through one arg() call: with two chained calls, a "%1" inside the
        // heading, from a chemical name say, would be taken for a place marker.
        sections.append(QStringLiteral("%1\n\n%2")
                            .arg(sectionHeading(analysis.options, network),
                                 body.join(QLatin1Char('\n'))));
    }
    run.reportText = sections.join(QStringLiteral("\n\n"));
}
