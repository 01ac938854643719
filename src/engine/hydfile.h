#pragma once

// Opening the binary hydraulics file: a new one for saving (named or
// scratch) or an existing one whose header must match the network.

#include "project.h"

namespace zarvo::engine {

inline constexpr int hydFileMagic = 516114521;
inline constexpr int hydFileVersion = 201;

// 0, 305 when the file cannot be opened, 306 when an existing file does not
// match the network.
int openhydfile(EngineProject* project);

} // namespace zarvo::engine
