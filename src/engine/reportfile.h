#pragma once

// The whole text report and the report file itself.

#include "project.h"

namespace zarvo::engine {

// The energy table and the result tables of every reporting period, to the
// report or, when one is named, to a second report file with its own
// heading and summary: 0, 101, 106 or 303.
int writereport(EngineProject* project);
// The node and link tables of each reporting period read back from the
// output file: 0, 101 or 106.
int writeresults(EngineProject* project);
// Empties the report file and starts it again with the heading: 0 or 303.
int clearreport(EngineProject* project);
// Copies the report file written so far to fileName: 0 or 303.
int copyreport(EngineProject* project, const char* fileName);

} // namespace zarvo::engine
