#pragma once

#include <QString>

// The shortest text that reads back as the same double, plain decimals unless
// the magnitude is very small or large, as the engine's writer prints
// numbers: what the model writes into an engine input file comes back to the
// last bit.
QString epanetExactNumber(double value);
