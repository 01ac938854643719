#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QStringList>
#include <QMultiHash>
#include <QtGlobal>

// One message about many names the first few of them and counts the rest:
// "a, b and c", "a, b, c, d, e and 7 more".
constexpr qsizetype epanetFirstFewCount = 5;
QString epanetFirstFew(const QStringList& first, qsizetype count);

// The same of a whole list, each of the first few named by name(item).
template <typename List, typename Name>
QString epanetFirstFew(const List& all, const Name& name)
{
    QStringList first;
    for (qsizetype i = 0; i < all.size() && i < epanetFirstFewCount; ++i)
        first.append(name(all.at(i)));
    return epanetFirstFew(first, all.size());
}

// Warning for an engine warning code, error for every other code (0 included).
HydraulicSimulationDiagnostic epanetDiagnosticFromStatus(const HydraulicSimulationStatus& status);

// Same finding: severity, property, entity id and backend are not compared.
bool epanetDiagnosticsEquivalent(const HydraulicSimulationDiagnostic& a,
                                 const HydraulicSimulationDiagnostic& b);

// Appends the diagnostic unless an equivalent one is listed already; a listed
// one of lower severity is raised to the new severity, so merging never
// downgrades an error. One call reads the whole list: callers that append
// many diagnostics to one list use EpanetDiagnosticIndex.
void appendEpanetDiagnosticIfUnique(QList<HydraulicSimulationDiagnostic>& target,
                                    const HydraulicSimulationDiagnostic& diagnostic);

// Finds the equivalent of a diagnostic in one list by hash, with the same
// rule and outcome as appendEpanetDiagnosticIfUnique. It indexes what was
// appended to the list since its last use, by whomever; a list that shrank
// is indexed afresh. Keep one index per list.
class EpanetDiagnosticIndex {
public:
    void appendIfUnique(QList<HydraulicSimulationDiagnostic>& target,
                        const HydraulicSimulationDiagnostic& diagnostic);

private:
    void catchUp(const QList<HydraulicSimulationDiagnostic>& target);

    QMultiHash<size_t, qsizetype> positions_;
    qsizetype indexed_ = 0;
};

// Merges source[first, last); a negative first counts as 0, a negative last as
// the size of source, and last is cut to that size.
void appendEpanetDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                             const QList<HydraulicSimulationDiagnostic>& source, qint64 first,
                             qint64 last);

// Remembers the size of a list so that only what was added afterwards is merged.
class EpanetDiagnosticCheckpoint {
public:
    explicit EpanetDiagnosticCheckpoint(const QList<HydraulicSimulationDiagnostic>& list);

    void appendSince(QList<HydraulicSimulationDiagnostic>& target,
                     const QList<HydraulicSimulationDiagnostic>& source) const;

private:
    qint64 size_ = 0;
};
