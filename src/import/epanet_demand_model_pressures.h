#pragma once

#include "model/network_hydraulic.h"

#include <QString>

// The engine's smallest step from the minimum to the required pressure of
// the pressure-driven model, in the pressure units it is given them in, as
// its refusals are said; the engine's own check decides.
inline constexpr double epanetDemandModelStep = 0.1;

// The demand model's pressures as a run gives them to the engine and as an
// exported file holds them: in metres, or else in the first of kPa, psi,
// feet and bar that holds the pair. A unit holds it when the engine takes the
// pair there (at least the step apart) and reads it into the heads that it
// gives back as the model's metres, so that the engine runs the pair the
// file held, and an export read back gives the same text and the same
// metres. A file's own unit always holds its pair; metres may not: a pair in
// psi, feet or kPa may lie closer than the step in metres, and at a specific
// gravity below 0.335 a pair in feet even in kPa. Where no unit holds a
// pressure-driven pair, the finest unit, where the engine's refusal asks
// least; the demand-driven model's defaults of any unit stay in metres.
struct EpanetDemandModelPressures {
    int pressureUnits; // engine code
    double minimum;
    double required;
};

EpanetDemandModelPressures epanetDemandModelPressures(const NetworkHydraulic& network);

// The demand-driven model's values that an input file cannot hold, said in
// one sentence for the export's warning; empty when the file holds them all
// or they are the engine's defaults. A run of that model does not use them.
QString epanetDemandModelValuesNotWritten(const NetworkHydraulic& network);
