#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QStringList>

#include <deque>

// Receives the engine's report text line by line through the report callback.
// Must outlive every engine call that can write report text. A report can be
// as long as its run (a status line at every time step, every node at every
// reporting time), so only its first and last lines are kept, with one line
// in their place saying how many were left out.
class EpanetReportCollector {
public:
    static constexpr qsizetype kLinesKeptAtEachEnd = 10000;

    // The engine's report callback; userData is the collector.
    static void callback(void* userData, void* project, const char* line);

    // What was written so far becomes the header every analysis starts from.
    void preserveHeader();
    void restartFromHeader();
    QStringList lines() const;
    // Every line written so far, kept or not.
    qint64 linesWritten() const { return kept_.written; }
    // The kept lines of those written after the first `written`.
    QStringList linesSince(qint64 written) const;

private:
    struct Kept {
        QStringList head;
        std::deque<QString> tail;
        qint64 written = 0;
    };

    void append(const QString& line);

    Kept header_;
    Kept kept_;
};

// Report lines that mention an error or a warning become diagnostics, each
// distinct line once.
void appendEpanetReportDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                                   const QStringList& reportLines);
