#pragma once

// The two-pass reader of network input files. The first pass counts the
// elements and registers pattern and curve IDs so that the store can be
// sized once; the second reads every line through its section's parser.
// Parsers read the tokens of ReaderState, return 0 or an error code and set
// errorToken to the token the error line quotes (-1 for none).

#include "project.h"

namespace zarvo::engine {

// First pass: 0, or 252 / 101 from registering a pattern or curve.
int netsize(EngineProject* project);
// Second pass: 0 when no error line was written, else 200.
int readdata(EngineProject* project);
// One [REPORT] line given by the toolkit.
int setreport(EngineProject* project, const char* line);

int addpattern(EngineProject* project, const char* id);
int addcurve(EngineProject* project, const char* id);
// 0, 215 when the ID is taken, 252 when it is too long.
int addnodeID(EngineProject* project, int index, const char* id);
int addlinkID(EngineProject* project, int index, const char* id);

// Network elements
int juncdata(EngineProject* project);
int tankdata(EngineProject* project);
int pipedata(EngineProject* project);
int pumpdata(EngineProject* project);
int valvedata(EngineProject* project);
int patterndata(EngineProject* project);
int curvedata(EngineProject* project);
int coordata(EngineProject* project);
int vertexdata(EngineProject* project);
int demanddata(EngineProject* project);
int emitterdata(EngineProject* project);
int leakagedata(EngineProject* project);
int controldata(EngineProject* project);
int statusdata(EngineProject* project);
int sourcedata(EngineProject* project);
int qualdata(EngineProject* project);
int reactdata(EngineProject* project);
int mixingdata(EngineProject* project);
int tagdata(EngineProject* project);

// Analysis-wide sections
int energydata(EngineProject* project);
int reportdata(EngineProject* project);
int timedata(EngineProject* project);
int optiondata(EngineProject* project);
int getunitsoption(EngineProject* project, const char* token);
int getheadlossoption(EngineProject* project, const char* token);

} // namespace zarvo::engine
