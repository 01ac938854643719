#pragma once

// Placement rules of pressure and flow control valves, and re-typing a valve.

#include "project.h"

namespace zarvo::engine {

// 219 when a PRV, PSV or FCV would touch a tank or reservoir, 220 when it
// would conflict with another valve, else 0. Other types always pass.
int valvecheck(const EngineProject* project, int linkIndex, int type, int startNode, int endNode);
// Gives valve linkIndex the new type, carrying its setting over in user
// units; 264 when the link is no valve, or the code of valvecheck.
int changevalvetype(EngineProject* project, int linkIndex, int newType);

} // namespace zarvo::engine
