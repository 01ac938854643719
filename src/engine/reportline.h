#pragma once

// Delivery of one report line: to the report callback when one is installed,
// else to the report file.

#include "project.h"

namespace zarvo::engine {

void writeline(EngineProject* project, const char* line);
// The status line of a link changed by a rule, at the hydraulic clock text.
void writeruleaction(EngineProject* project, int link, const char* ruleLabel);

} // namespace zarvo::engine
