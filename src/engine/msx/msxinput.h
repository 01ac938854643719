#pragma once

// Reading the multi-species input text into a project whose engine network
// is open; node and link names are looked up in that network.

#include "msxproject.h"

namespace zarvo::msx {

// 0, or the code of the first problem (open, syntax, name, expression).
int readInput(Project& project, const char* path);

} // namespace zarvo::msx
