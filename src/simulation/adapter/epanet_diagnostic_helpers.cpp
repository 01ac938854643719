#include "simulation/adapter/epanet_diagnostic_helpers.h"

#include "simulation/adapter/epanet_status_helpers.h"

#include <algorithm>

HydraulicSimulationDiagnostic epanetDiagnosticFromStatus(
    const HydraulicSimulationStatus& status, HydraulicSimulationDiagnosticSeverity severity)
{
    HydraulicSimulationDiagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.stage = status.stage;
    diagnostic.operation = status.operation;
    diagnostic.property = status.property;
    diagnostic.entityType = status.entityType;
    diagnostic.entityId = status.entityId;
    diagnostic.entityUuid = status.entityUuid;
    diagnostic.entityIndex = status.entityIndex;
    diagnostic.message = status.message;
    diagnostic.details = status.details;
    diagnostic.backend = status.backend;
    diagnostic.backendCode = status.backendCode;
    diagnostic.backendFunction = status.backendFunction;
    diagnostic.backendMessage = status.backendMessage;
    return diagnostic;
}

HydraulicSimulationDiagnostic epanetDiagnosticFromStatus(const HydraulicSimulationStatus& status)
{
    return epanetDiagnosticFromStatus(status, isEpanetWarningCode(status.backendCode)
                                                  ? HydraulicSimulationDiagnosticSeverity::Warning
                                                  : HydraulicSimulationDiagnosticSeverity::Error);
}

bool epanetDiagnosticsEquivalent(const HydraulicSimulationDiagnostic& a,
                                 const HydraulicSimulationDiagnostic& b)
{
    return a.stage == b.stage && a.operation == b.operation && a.entityUuid == b.entityUuid
        && a.entityType == b.entityType && a.backendCode == b.backendCode
        && a.backendFunction == b.backendFunction && a.message == b.message
        && a.details == b.details && a.backendMessage == b.backendMessage;
}

void appendEpanetDiagnosticIfUnique(QList<HydraulicSimulationDiagnostic>& target,
                                    const HydraulicSimulationDiagnostic& diagnostic)
{
    const auto listed = std::find_if(
        target.cbegin(), target.cend(), [&diagnostic](const HydraulicSimulationDiagnostic& other) {
            return epanetDiagnosticsEquivalent(other, diagnostic);
        });
    if (listed == target.cend()) {
        target.append(diagnostic);
        return;
    }
    if (listed->severity < diagnostic.severity)
        target[listed - target.cbegin()].severity = diagnostic.severity;
}

void appendEpanetDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                             const QList<HydraulicSimulationDiagnostic>& source, qint64 first,
                             qint64 last)
{
    const qint64 size = source.size();
    const qint64 begin = std::max<qint64>(first, 0);
    const qint64 end = last < 0 ? size : std::min(last, size);
    for (qint64 i = begin; i < end; ++i)
        appendEpanetDiagnosticIfUnique(target, source.at(i));
}

EpanetDiagnosticCheckpoint::EpanetDiagnosticCheckpoint(
    const QList<HydraulicSimulationDiagnostic>& list)
    : size_(list.size())
{
}

void EpanetDiagnosticCheckpoint::appendSince(
    QList<HydraulicSimulationDiagnostic>& target,
    const QList<HydraulicSimulationDiagnostic>& source) const
{
    appendEpanetDiagnostics(target, source, size_, source.size());
}
