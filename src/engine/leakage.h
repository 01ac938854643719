#pragma once

// Pipe leakage under the fixed-and-variable-area discharge law, assigned to
// the pipes' end junctions as two equivalent emitters per junction (fixed
// area: H = cfa Q^2, variable area: H = cva Q^(2/3)), in solver units.

#include "project.h"

namespace zarvo::engine {

// Builds the junction coefficients from the pipes' leak data; 0 or 101.
int openleakage(EngineProject* project);
void closeleakage(EngineProject* project);
// Matrix contributions of every leaking junction.
void leakagecoeffs(EngineProject* project);
// Updates the junction's leakage flows and returns their change.
double leakageflowchange(EngineProject* project, int junction);
// 1 when every junction's leakage matches the law at its pressure, else 0.
int leakagehasconverged(const EngineProject* project);

} // namespace zarvo::engine
