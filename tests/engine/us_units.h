#pragma once

// US customary factors the engine tests compute expected values with.
inline constexpr double ft = 0.3048;                    // metres per foot
inline constexpr double gpmPerCfs = 448.8311688311688;  // US gallons per minute in 1 cfs
