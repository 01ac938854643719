#pragma once

// Unit factors: user value = internal value x factor, where internal units
// are feet, cubic feet per second and seconds.

struct EngineProject;

namespace zarvo::engine {

inline constexpr double metresPerFoot = 0.3048;         // metres per foot
inline constexpr double litresPerCubicFoot = 28.316846592;  // litres per cubic foot
inline constexpr double psiPerFoot = 0.4333;       // psi per foot of water
inline constexpr double kpaPerFoot = 2.9876035;    // kPa per foot of water
inline constexpr double barPerFoot = 0.0298751684; // bar per foot of water

// Cubic feet per second to the flow units of the given code (0..10).
double flowfactor(int flowUnits);

// Feet of head to the pressure units of the given code (0..4).
double pressurefactor(int pressureUnits, double specificGravity);

// Unit factor of a link's setting by link type: pressure for PRV, PSV and
// PBV, flow for FCV, none (1) for the others.
double settingunitfactor(const EngineProject* project, int linkType);

// The reader's conversions of a file's number into the internal value; the
// toolkit's setters use them too, so a value set by a call is held as the
// same value read from a file.
// Minor loss coefficient k of a link of internal diameter.
double minorlossinternal(double k, double diameter);
// Emitter coefficient in user flow units per pressure unit to the exponent.
double emitterinternal(const EngineProject* project, double coefficient);

} // namespace zarvo::engine
