#pragma once

// Friction formula of the whole network; the values equal the engine's
// formula codes. Other values are kept and rejected when the engine is set up.
enum class HydraulicHeadlossFormula : int {
    HazenWilliams = 0,
    DarcyWeisbach = 1,
    ChezyManning = 2,
};
