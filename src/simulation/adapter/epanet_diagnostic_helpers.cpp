/*
 * Turns engine statuses into diagnostics and merges them into lists without repeating a finding.
 * Two diagnostics count as the same finding when epanetDiagnosticsEquivalent says so; severity is
 * left out, and merging keeps the higher one. A single append scans the list, while
 * EpanetDiagnosticIndex remembers hashes and positions for many appends to one list. The index
 * relies on entries it has read keeping their place and their compared fields.
 */
#include "simulation/adapter/epanet_diagnostic_helpers.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// Hash of exactly the fields that epanetDiagnosticsEquivalent compares.
size_t equivalenceHash(const HydraulicSimulationDiagnostic& d)
{
    // Must not include a field that the comparison ignores, or equivalent diagnostics would land
    // under different hashes and be listed twice. Severity in particular stays out, because
    // raiseSeverity changes it after the entry was indexed.
    return qHashMulti(0, int(d.stage), int(d.operation), d.entityUuid, int(d.entityType),
                      d.backendCode, d.backendFunction, d.message, d.details, d.backendMessage);
}

void raiseSeverity(QList<HydraulicSimulationDiagnostic>& target, qsizetype position,
                   HydraulicSimulationDiagnosticSeverity severity)
{
    // Relies on the enum values growing with severity. Reading through at() avoids detaching a
    // shared list when nothing changes.
    if (target.at(position).severity < severity)
        target[position].severity = severity;
}

} // namespace

HydraulicSimulationDiagnostic epanetDiagnosticFromStatus(const HydraulicSimulationStatus& status)
{
    return diagnosticFromStatus(status, isEpanetWarningCode(status.backendCode)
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
    if (listed == target.cend())
        target.append(diagnostic);
    else
        raiseSeverity(target, listed - target.cbegin(), diagnostic.severity);
}

void EpanetDiagnosticIndex::appendIfUnique(QList<HydraulicSimulationDiagnostic>& target,
                                           const HydraulicSimulationDiagnostic& diagnostic)
{
    catchUp(target);
    const size_t hash = equivalenceHash(diagnostic);
    // The first equivalent in list order, as the scan finds it.
    qsizetype first = -1;
    const auto [begin, end] = positions_.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        const qsizetype position = *it;
        if ((first < 0 || position < first)
            && epanetDiagnosticsEquivalent(target.at(position), diagnostic))
            first = position;
    }
    if (first >= 0) {
        raiseSeverity(target, first, diagnostic.severity);
        return;
    }
    target.append(diagnostic);
    // After catchUp, indexed_ equals the old list size, which is the position of the new entry:
    // with 3 entries it is stored as 3 and indexed_ becomes 4.
    positions_.insert(hash, indexed_++);
}

void EpanetDiagnosticIndex::catchUp(const QList<HydraulicSimulationDiagnostic>& target)
{
    if (target.size() < indexed_) {
        positions_.clear();
        indexed_ = 0;
    }
    for (; indexed_ < target.size(); ++indexed_)
        positions_.insert(equivalenceHash(target.at(indexed_)), indexed_);
}

void appendEpanetDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                             const QList<HydraulicSimulationDiagnostic>& source, qint64 first,
                             qint64 last)
{
    const qint64 size = source.size();
    const qint64 begin = std::max<qint64>(first, 0);
    // With 4 entries, first -2 and last -1 give the range 0 to 4, while first 5 gives an empty
    // range and returns below.
    const qint64 end = last < 0 ? size : std::min(last, size);
    if (begin >= end)
        return;
    EpanetDiagnosticIndex index;
    for (qint64 i = begin; i < end; ++i)
        index.appendIfUnique(target, source.at(i));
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
    // If source has shrunk below the remembered size, the range is empty and nothing is merged.
    appendEpanetDiagnostics(target, source, size_, source.size());
}

QString epanetFirstFew(const QStringList& first, qsizetype count)
{
    if (count > first.size())
        return QStringLiteral("%1 and %2 more").arg(first.join(QStringLiteral(", "))).arg(count - first.size());
    // Keeps an empty list away from last() below: no names give an empty text, one name gives
    // itself.
    if (first.size() < 2)
        return first.join(QString());
    return QStringLiteral("%1 and %2").arg(first.mid(0, first.size() - 1).join(QStringLiteral(", ")), first.last());
}
