#pragma once

// Reactions of one parcel of water: a pipe segment, which carries bulk and
// wall species, or a completely mixed tank, which carries bulk species only.

#include "msxproject.h"

namespace zarvo::msx {

struct ReactionSite {
    bool tank = false;
    const std::vector<double>* parameters = nullptr;
    HydraulicVariables hydraulics = {};
};

// Integrates the rate species over dt seconds with the project's solver and
// then holds the equilibrium and formula species; 0 or an error code. c
// holds one concentration per species.
int react(const Project& project, const ReactionSite& site, double* c, double dt);
// Holds the equilibrium and formula species at c; 0 or Error::Equilibrium.
int settle(const Project& project, const ReactionSite& site, double* c);

} // namespace zarvo::msx
