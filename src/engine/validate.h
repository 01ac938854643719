#pragma once

// Checks of a network before the hydraulic solver opens, and the set-up of
// every pump from its head curve or power.

#include "project.h"

namespace zarvo::engine {

// 0, 223 (too few nodes), 224 (no fixed-head node) or 110 after writing a
// report line for each faulty tank, pump, pattern and curve.
int validateproject(EngineProject* project);
// 1 when every element passed, 0 when a report line was written.
int validatetanks(EngineProject* project);
int validatepumps(EngineProject* project);
int validatecurves(EngineProject* project);
// At least 2 points, x and y both strictly increasing.
int validtankcurve(const DataCurve& curve);

int pumpcurvepump(EngineProject* project, int pump, int curve);
// Fits h = a + b q^c through (0, h0), (q1, h1), (q2, h2): 1, or 0 when no
// falling power function fits.
int powerfuncpump(double h0, double h1, double h2, double q1, double q2, double* a, double* b,
                  double* c);
int customcurvepump(EngineProject* project, int pump, int curve);
void constpowerpump(EngineProject* project, int pump);

} // namespace zarvo::engine
