#include "simulation/adapter/epanet_report_collector.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <algorithm>
#include <optional>

using namespace HydraulicSimulationStatusEnums;

void EpanetReportCollector::callback(void* userData, void* /*project*/, const char* line)
{
    if (userData == nullptr || line == nullptr)
        return;
    static_cast<EpanetReportCollector*>(userData)->append(QString::fromUtf8(line));
}

void EpanetReportCollector::append(const QString& line)
{
    ++kept_.written;
    if (kept_.head.size() < kLinesKeptAtEachEnd) {
        kept_.head.append(line);
        return;
    }
    kept_.tail.push_back(line);
    if (qsizetype(kept_.tail.size()) > kLinesKeptAtEachEnd)
        kept_.tail.pop_front();
}

void EpanetReportCollector::preserveHeader()
{
    header_ = kept_;
}

void EpanetReportCollector::restartFromHeader()
{
    kept_ = header_;
}

QStringList EpanetReportCollector::lines() const
{
    return linesSince(0);
}

// Line i of those written is in the head below its size, in the tail from
// written - tail size on; the lines between were left out.
QStringList EpanetReportCollector::linesSince(qint64 written) const
{
    const qint64 tailStart = kept_.written - qint64(kept_.tail.size());
    const qint64 headSize = kept_.head.size();
    QStringList lines = written < headSize ? kept_.head.mid(written) : QStringList();
    if (tailStart > headSize && written < tailStart)
        lines.append(QStringLiteral("[%1 lines of the engine's report are left out here: the log keeps the first "
                                    "and the last %2 lines of a report.]")
                         .arg(tailStart - std::max(written, headSize))
                         .arg(kLinesKeptAtEachEnd));
    const auto from = kept_.tail.begin() + std::clamp<qint64>(written - tailStart, 0, qint64(kept_.tail.size()));
    for (auto line = from; line < kept_.tail.end(); ++line)
        lines.append(*line);
    return lines;
}

namespace {

// An error mention wins over a warning mention in the same line.
std::optional<HydraulicSimulationDiagnosticSeverity> reportLineSeverity(const QString& line)
{
    if (line.contains(QLatin1String("ERROR"), Qt::CaseInsensitive))
        return HydraulicSimulationDiagnosticSeverity::Error;
    if (line.contains(QLatin1String("WARNING"), Qt::CaseInsensitive))
        return HydraulicSimulationDiagnosticSeverity::Warning;
    return std::nullopt;
}

HydraulicSimulationDiagnostic reportLineDiagnostic(HydraulicSimulationDiagnosticSeverity severity,
                                                   const QString& message)
{
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::GenerateReport, Operation::GenerateReport, EntityType::Report, QString(), message);
    status.backendFunction = QStringLiteral("report callback");
    return diagnosticFromStatus(status, severity);
}

} // namespace

void appendEpanetReportDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                                   const QStringList& reportLines)
{
    EpanetDiagnosticIndex index;
    for (const QString& line : reportLines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const std::optional<HydraulicSimulationDiagnosticSeverity> severity =
            reportLineSeverity(trimmed);
        if (severity)
            index.appendIfUnique(target, reportLineDiagnostic(*severity, trimmed));
    }
}
