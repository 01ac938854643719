#pragma once

// Linearisation of every link, emitter, pressure-driven demand and leak
// around the current flows, and assembly of the junction system A h = F.
// Everything but resistcoeff and pcvlosscoeff works in solver units.

#include "project.h"

namespace zarvo::engine {

// P (inverse head-loss gradient) and Y (head loss over gradient) of every
// link. 0, or 206 when a GPV's setting names no curve.
int headlosscoeffs(EngineProject* project);
// The diagonal, off-diagonal, right-hand side and flow excess X.
void matrixcoeffs(EngineProject* project);

// The link's resistance from its physical data (internal units), then its
// compiled solver values.
void resistcoeff(EngineProject* project, int link);
// Loss coefficient of a PCV at percentOpen, internal units.
double pcvlosscoeff(const EngineProject* project, int link, double percentOpen);
// P and Y of a valve acting as an open or closed link with loss coefficient k.
void valvecoeffwithloss(EngineProject* project, int link, double k);

// Head loss and gradient of the virtual links of emitters and of
// pressure-driven demands, n = 1 / pressure exponent.
void emitterheadloss(const EngineProject* project, int junction, double* hloss, double* hgrad);
void demandheadloss(const EngineProject* project, int junction, double pressureRange, double n,
    double* hloss, double* hgrad);

// Smooth barriers keeping a flow above (lower) or below (upper) a bound that
// dq measures the distance from.
void addlowerbarrier(const EngineProject* project, double dq, double* hloss, double* hgrad);
void addupperbarrier(const EngineProject* project, double dq, double* hloss, double* hgrad);

} // namespace zarvo::engine
