#pragma once

// Writing a project back as an input file.

#include <cstdio>

struct EngineProject;

namespace zarvo::engine {

// 0, or 302 when the file cannot be opened for writing.
int saveinpfile(const EngineProject* project, const char* path);
// Copies the [LABELS] and [BACKDROP] sections of the file the project was
// read from; nothing for a project built by calls.
void saveauxdata(const EngineProject* project, std::FILE* out);

} // namespace zarvo::engine
