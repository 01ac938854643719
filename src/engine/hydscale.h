#pragma once

// The hydraulic model in solver units: a head and a flow scale (powers of
// ten) chosen when the solver opens, every quantity the gradient solver reads
// compiled with them, and the conversion of the working state on entry to and
// exit from a solve. Compile functions do nothing while the model is not
// allocated, so callers may use them whether or not the solver is open.

#include "project.h"

namespace zarvo::engine {

// Named constants of the coefficient module, internal units.
inline constexpr double CBIG = 1e8;
inline constexpr double CSMALL = 1e-6;

// 10^floor(log10 x); 1 for values that are not finite or not positive.
double decadescale(double x);

int inithydraulicscaling(EngineProject* project);
int sethydraulicsolverscale(EngineProject* project, double headScale, double flowScale);

// 0, or 101 when memory is short (the caller frees what was obtained).
int allochydraulicsolvermodel(EngineProject* project);
void freehydraulicsolvermodel(EngineProject* project);

// 0, 101 or 206.
int compilehydraulicsolvermodel(EngineProject* project);
void compilehydraulicsolverglobals(EngineProject* project);
void compilehydraulicsolvernode(EngineProject* project, int node);
// The node and the PRV and PSV settings that include its elevation.
void compilehydraulicsolvernodeelevation(EngineProject* project, int node);
void compilehydraulicsolverlink(EngineProject* project, int link);
void compilehydraulicsolversetting(EngineProject* project, int link);
// 0, 101 or 251.
int compilehydraulicsolvercontrol(EngineProject* project, int control);
// 0, 101 or 206.
int compilehydraulicsolvercurve(EngineProject* project, int curve);

void loadhydraulicsolverstate(EngineProject* project);
void savehydraulicsolverstate(EngineProject* project);

// Pure functions of the current scales.
double hydheadtosolver(const EngineProject* project, double head);
double hydheadfromsolver(const EngineProject* project, double head);
double hydflowtosolver(const EngineProject* project, double flow);
double hydflowfromsolver(const EngineProject* project, double flow);
double hydresistancetosolver(const EngineProject* project, double resistance, double exponent);
double hydconductancetosolver(const EngineProject* project, double conductance);
double hydminorlosstosolver(const EngineProject* project, double coefficient);

} // namespace zarvo::engine
