#pragma once

// How the parts of the network that lie below the drawn terrain show on the
// globe.
enum class MapUndergroundMode : int {
    // Drawn through the terrain, dashed and faded.
    XRay = 0,
    // Hidden by the terrain like everything else.
    Hide = 1,
    // The whole network drawn through the terrain, without a pattern.
    Solid = 2,
};
