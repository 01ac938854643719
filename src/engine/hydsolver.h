#pragma once

// The global gradient method: heads and flows of the network at one instant.

#include "project.h"

namespace zarvo::engine {

// Solves at the current time. trials receives the number of trials used,
// relativeError the last relative flow change. 0, 110 when the system is
// ill-conditioned, or 206 when a GPV's setting names no curve.
int hydsolve(EngineProject* project, int* trials, double* relativeError);

} // namespace zarvo::engine
