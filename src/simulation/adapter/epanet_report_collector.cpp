#include "simulation/adapter/epanet_report_collector.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <optional>

using namespace HydraulicSimulationStatusEnums;

void EpanetReportCollector::callback(void* userData, void* /*project*/, const char* line)
{
    if (userData == nullptr || line == nullptr)
        return;
    static_cast<EpanetReportCollector*>(userData)->lines_.append(QString::fromUtf8(line));
}

void EpanetReportCollector::preserveHeader()
{
    header_ = lines_;
}

void EpanetReportCollector::restartFromHeader()
{
    lines_ = header_;
}

QStringList EpanetReportCollector::lines() const
{
    return lines_;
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
