#pragma once

#include <string>

// Numbers in engine text always use '.' as decimal point, whatever the
// process locale: one handle may run on a thread while another thread has a
// different locale set, so the engine never reads or changes it.

namespace zarvo::engine {

// 1 and the value when text is a number, else 0. An empty text is 0.
int getfloat(const char* text, double* value);

// Reads the number at the start of [begin, end) (no leading '+'): the end
// of the number, or null when none starts there or it overflows. An
// underflow reads as 0.
const char* scanfloat(const char* begin, const char* end, double* value);

// The shortest text that reads back as the same double: plain decimals,
// with an exponent only for magnitudes below 1e-5 or from 1e15 up.
std::string exacttext(double value);

// The text of a value that the reader converts as text / factor + offset:
// the shortest number whose conversion gives internal back exactly, where
// one exists, else the exact text of (internal - offset) * factor.
std::string readbacktext(double internal, double factor, double offset = 0.0);

// Seconds as hours whose product with 3600 is not below the seconds, so a
// reader that truncates the product gets a whole second back unchanged.
std::string hourstext(double seconds);

} // namespace zarvo::engine
