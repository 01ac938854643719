#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>

// The warning and error lines of an engine report, each kind once. Lines
// that differ only in their simulation time ("... at 6:00:00 hrs.") are one
// kind, told with the number of time steps it was written at and its first
// and last time: a warning at every step of a long run is one entry. A
// warning that gives no time was written at the time the last line with one
// gave. Every error is listed; of the warnings only the first kinds are, the
// lines of later kinds are counted.
class EpanetReportWarnings {
public:
    static constexpr qsizetype kWarningKindsListed = 1000;
    static constexpr qint64 kAnyTime = std::numeric_limits<qint64>::max();

    void scan(const QString& line);
    bool isEmpty() const { return kinds_.isEmpty(); }
    // One text per kind in the order they were first written, then one for
    // the lines not listed.
    QStringList texts() const;
    // The texts as diagnostics. When the last simulation time written is
    // after upToS, its lines are left out: those of a step the engine solved
    // but whose results were not kept.
    void appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target, qint64 upToS = kAnyTime) const;

private:
    struct Kind {
        HydraulicSimulationDiagnosticSeverity severity = HydraulicSimulationDiagnosticSeverity::Warning;
        QString firstLine;
        QString firstTime;
        QString lastTime;
        qint64 steps = 1;
        QString previousTime;
    };

    static QString textOf(const Kind& kind);
    static QStringList textsOf(const QList<Kind>& kinds, qint64 unlisted);
    bool listed(HydraulicSimulationDiagnosticSeverity severity) const;
    QList<Kind> kindsBeforeLastTime() const;

    QList<Kind> kinds_;
    QHash<QString, qsizetype> kindOfKey_;
    qsizetype warningKinds_ = 0;
    qint64 unlisted_ = 0;
    QString lastTime_;
    qint64 lastTimeS_ = -1;
    qint64 unlistedAtLastTime_ = 0;
};
