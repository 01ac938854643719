#pragma once

// A multi-species run over the saved hydraulics: reactions in every pipe
// segment and tank, Lagrangian plug-flow transport with mixing at nodes and
// in completely mixed tanks, and a mass balance per species.

#include "msxproject.h"

namespace zarvo::msx {

// Reads the first hydraulics record and sets up segments, tanks, node
// qualities and balances; 0 or an error code.
int initQuality(Project& project);
// Advances by one quality step (shorter at a hydraulic change and at the
// end); time and timeLeft in seconds.
int stepQuality(Project& project, double* time, double* timeLeft);
void closeQuality(Project& project);

// Concentration of a species at a node, or the volume-weighted mean along a
// link; 0 for a wall species at a node.
double nodeQuality(const Project& project, int node, int species);
double linkQuality(const Project& project, int link, int species);

} // namespace zarvo::msx
