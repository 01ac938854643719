#pragma once

// Physics of a solved network, read through the toolkit getters and checked
// in SI units with textbook formulas: continuity at every junction, the
// head-loss law of the network's formula on every open pipe and the emitter
// law at every emitter.

#include "engine/epanet.h"

#include <string>
#include <vector>

namespace zarvo::engine::test {

// Factors from the project's user units to SI (m^3/s, m, m, m).
struct SiFactors {
    double flow = 1;
    double length = 1;
    double diameter = 1;
    double head = 1;
};

SiFactors sifactors(EN_Project project);

// A pipe in SI units: roughness is the H-W C, the D-W roughness height (m)
// or the Manning n; minorLoss the coefficient K of K v^2 / 2g.
struct PipeSi {
    double length = 0;
    double diameter = 0;
    double roughness = 0;
    double minorLoss = 0;
};

// Head loss (m) of the pipe carrying q (m^3/s, either sign) under formula
// EN_HW, EN_DW or EN_CM, with kinematic viscosity nu (m^2/s) for D-W.
double pipeheadloss(int formula, const PipeSi& pipe, double q, double nu);

// One line per violation; empty when the solution obeys the physics.
std::vector<std::string> checkhydraulics(EN_Project project);

} // namespace zarvo::engine::test
