#pragma once

// Unit factors: user value = internal value x factor, where internal units
// are feet, cubic feet per second and seconds.

namespace engine {

namespace quantity {
// Codes shared by the unit factors and the report fields.
enum Code : int {
    ELEV, DEMAND, HEAD, PRESSURE, QUALITY, LENGTH, DIAM, FLOW, VELOCITY,
    HEADLOSS, LINKQUAL, STATUS, SETTING, REACTRATE, FRICTION, POWER, TIME,
    VOLUME
};
inline constexpr int FACTORS = 18;   // codes with a unit factor
inline constexpr int FIELDS = 21;    // report field slots
} // namespace quantity

inline constexpr double MPERFT = 0.3048;         // metres per foot
inline constexpr double LPERFT3 = 28.316846592;  // litres per cubic foot
inline constexpr double PSIPERFT = 0.4333;       // psi per foot of water
inline constexpr double KPAPERFT = 2.9876035;    // kPa per foot of water
inline constexpr double BARPERFT = 0.0298751684; // bar per foot of water

// Cubic feet per second to the flow units of the given code (0..10).
double flowfactor(int flowUnits);

// Feet of head to the pressure units of the given code (0..4).
double pressurefactor(int pressureUnits, double specificGravity);

} // namespace engine
