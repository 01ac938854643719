#pragma once

// Defaults of every analysis setting, and the completion and conversion of
// a network into internal units after it was read or built by calls.

#include "project.h"

namespace zarvo::engine {

void setdefaults(EngineProject* project);
void initreport(EngineProject* project);
// Defaults, the second reading pass, then adjustment and conversion: 0,
// 200 when lines failed (the network is still completed), or the error
// that stopped the pass.
int getdata(EngineProject* project);
// Closes the gap between junctions and tanks left by refused junctions.
void reindextanks(EngineProject* project);
void adjustdata(EngineProject* project);
void inittanks(EngineProject* project);
void initunits(EngineProject* project);
void convertunits(EngineProject* project);

} // namespace zarvo::engine
