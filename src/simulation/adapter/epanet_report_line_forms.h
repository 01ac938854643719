#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QStringView>

#include <optional>

// The forms in which the engine writes its warnings and errors into its
// report: "WARNING: ..." and "Error 213: ...", "Input Error 201: ..." or
// "Error 503 - ...". Only a line in one of them is a warning or an error: a
// status line, a heading line or a table row that merely holds the word is
// neither, and neither is an ID such as "TERROR10".
std::optional<HydraulicSimulationDiagnosticSeverity> epanetReportLineSeverity(QStringView line);

// Where a warning or error line gives its simulation time, as the engine
// writes it ("... at 6:00:00 hrs"), and that time in seconds; start is -1
// for a line that gives none.
struct EpanetReportLineTime {
    qsizetype start = -1;
    qsizetype length = 0;
    qint64 seconds = -1;
};
EpanetReportLineTime epanetReportLineTime(QStringView line);
