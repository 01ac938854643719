#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QList>
#include <QStringList>

// Receives the engine's report text line by line through the report callback.
// Must outlive every engine call that can write report text.
class EpanetReportCollector {
public:
    // The engine's report callback; userData is the collector.
    static void callback(void* userData, void* project, const char* line);

    // What was written so far becomes the header every analysis starts from.
    void preserveHeader();
    void restartFromHeader();
    QStringList lines() const;

private:
    QStringList header_;
    QStringList lines_;
};

// Report lines that mention an error or a warning become diagnostics, each
// distinct line once.
void appendEpanetReportDiagnostics(QList<HydraulicSimulationDiagnostic>& target,
                                   const QStringList& reportLines);
