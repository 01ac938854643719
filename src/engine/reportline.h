#pragma once

// Delivery of one report line: to the report callback when one is installed,
// else to the report file.

#include "project.h"

namespace zarvo::engine {

void writeline(EngineProject* project, const char* line);
} // namespace zarvo::engine
