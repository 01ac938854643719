#pragma once

#include "model/hydraulic_simulation_status.h"
#include "simulation/adapter/epanet_report_warnings.h"

#include <QList>
#include <QStringList>

#include <deque>

// Receives the engine's report text line by line through the report callback.
// Must outlive every engine call that can write report text. A report can be
// as long as its run (a status line at every time step, every node at every
// reporting time), so only its first and last lines are kept, with one line
// in their place saying how many were left out, followed by the warnings and
// errors among them. Every line is scanned for warnings and errors as it
// arrives, kept or not.
class EpanetReportCollector {
public:
    static constexpr qsizetype kLinesKeptAtEachEnd = 10000;

    // The engine's report callback; userData is the collector.
    static void callback(void* userData, void* project, const char* line);

    // What was written so far becomes the header every analysis starts from.
    void preserveHeader();
    void restartFromHeader();
    QStringList lines() const;
    // The warning and error lines written since the collector began, or
    // since the header it restarted from, become diagnostics; a run cut
    // short tells those up to its last result kept (EpanetReportWarnings).
    void appendDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                           qint64 upToS = EpanetReportWarnings::kAnyTime) const;

private:
    struct Kept {
        QStringList head;
        std::deque<QString> tail;
        qint64 written = 0;
        EpanetReportWarnings warnings;
        EpanetReportWarnings leftOutWarnings;
    };

    void append(const QString& line);

    Kept header_;
    Kept kept_;
};
