#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QList>

// A solved step that warns returns the warning's code and, when the report
// takes messages, writes the warning's own lines too. Where the list holds
// such a line, the entry of the bare code says nothing more and goes; where
// no line tells it (messages off, the report elsewhere), the entry stays as
// the only word of the warning.
void dropEpanetWarningCodesTheReportTells(QList<HydraulicSimulationDiagnostic>& diagnostics);
