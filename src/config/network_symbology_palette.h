#pragma once

// Colour palette of a symbology ramp, stored as an integer. Any value outside
// 1..8 stands for Viridis.
enum class NetworkSymbologyPalette : int {
    Viridis = 0,
    Plasma = 1,
    Inferno = 2,
    Turbo = 3,
    CoolWarm = 4,
    Cividis = 5,
    Magma = 6,
    Batlow = 7,
    RedBlue = 8,
};
