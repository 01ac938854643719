#pragma once

// printf-style report text that always writes '.' as the decimal point and
// English day and month names, whatever locale the process or the calling
// thread has set.

#include "project.h"

#include <string>

namespace zarvo::engine {

std::string formattext(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats one report line and delivers it through writeline.
void writelinef(EngineProject* project, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The current local date and time as 24 characters, "Wed Jan  6 14:05:09 2027".
std::string datetext();

} // namespace zarvo::engine
