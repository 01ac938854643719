#pragma once

// Time statistics of the output file: each result over all saved reporting
// periods reduced to its average, minimum, maximum or range.

#include "project.h"

namespace zarvo::engine {

// Writes one block per result from the periods in the statistics scratch
// file, makes them the current node demands, heads, qualities and link
// flows, and closes the scratch file: 0, 101 or 308.
int savetimestats(EngineProject* project);

} // namespace zarvo::engine
