#pragma once

// Opening a project's files and loading its network from an input file.

#include "project.h"

namespace zarvo::engine {

// Opens the input file (when named) and the report file (standard output
// when none is named) and takes the output file name (a scratch file when
// none is named): 0, 301, 302 or 303.
int openfiles(EngineProject* project, const char* inputFile, const char* reportFile,
              const char* outputFile);
// Reads a network from inputFile. With allowInputErrors the network is kept
// with its valid lines when some lines failed (200).
int openproject(EngineProject* project, const char* inputFile, const char* reportFile,
                const char* outputFile, int allowInputErrors);
// Writes "Error %d: %s" as a report line for an error above 100 (not 309)
// when messages are on.
void errmsg(EngineProject* project, int code);

} // namespace zarvo::engine
