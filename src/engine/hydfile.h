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

// Opens the named hydraulics file for use in place of solving; when it
// cannot be used the project falls back to a scratch file. 0 or the code
// of openhydfile.
int usehydfile(EngineProject* project);

} // namespace zarvo::engine
