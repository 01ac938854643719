#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of an engine report that mention a warning or an error, each kind
// once. Lines that differ only in their simulation time ("... at 6:00:00
// hrs.") are one kind, told with the number of time steps it was written at
// and its first and last time: a warning at every step of a long run is one
// entry. Only the first kinds are listed; the lines of later kinds are
// counted.
class EpanetReportWarnings {
public:
    static constexpr qsizetype kKindsListed = 1000;

    void scan(const QString& line);
    bool isEmpty() const { return kinds_.isEmpty(); }
    // One text per kind in the order they were first written, then one for
    // the lines not listed.
    QStringList texts() const;
    void appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target) const;

private:
    struct Kind {
        HydraulicSimulationDiagnosticSeverity severity = HydraulicSimulationDiagnosticSeverity::Warning;
        QString firstLine;
        QString firstTime;
        QString lastTime;
        qint64 steps = 1;
    };

    static QString textOf(const Kind& kind);
    void addUnlisted(HydraulicSimulationDiagnosticSeverity severity);

    QList<Kind> kinds_;
    QHash<QString, qsizetype> kindOfKey_;
    qint64 unlisted_ = 0;
    HydraulicSimulationDiagnosticSeverity unlistedSeverity_ = HydraulicSimulationDiagnosticSeverity::Warning;
};
