#pragma once

// Look-ups of elements by ID or by the index they refer to. All results are
// 1-based indices, 0 when none (-1 for patterns, whose position 0 exists).

#include "project.h"

namespace zarvo::engine {

int findnode(const EngineProject* project, const char* id);
int findlink(const EngineProject* project, const char* id);
// The tank, pump or valve record of a node or link.
int findtank(const EngineProject* project, int nodeIndex);
int findpump(const EngineProject* project, int linkIndex);
// True when the link is a pump of the constant-power type.
bool isconstantpowerpump(const EngineProject* project, int linkIndex);
int findvalve(const EngineProject* project, int linkIndex);
int findpattern(const EngineProject* project, const char* id);
int findcurve(const EngineProject* project, const char* id);
// The k-th demand category (k from 1), or none.
DemandCategory* finddemand(std::vector<DemandCategory>& demands, int k);
// 1 when a simple control or a rule uses the node (objectType 0) or the
// link (objectType 1), else 0.
int incontrols(const EngineProject* project, int objectType, int index);

} // namespace zarvo::engine
