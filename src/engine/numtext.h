#pragma once

#include <cmath>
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

// value rounded to the given number of significant decimal digits.
double roundeddigits(double value, int digits);

// The shortest among the roundings of shown to 1..17 digits that read(number)
// turns into internal exactly, else the nearest double to shown that does,
// else shown. read is the
// reader's conversion of a number of the file, shown the value in user units
// that internal stands for.
template <typename Read>
double readbackvalue(double internal, double shown, Read read)
{
    for (int digits = 1; digits <= 17; ++digits) {
        const double value = roundeddigits(shown, digits);
        if (read(value) == internal) return value;
    }
    // A conversion through a power can miss shown by a few ulps.
    double below = shown;
    double above = shown;
    for (int ulps = 1; ulps <= 4; ++ulps) {
        below = std::nextafter(below, -HUGE_VAL);
        if (read(below) == internal) return below;
        above = std::nextafter(above, HUGE_VAL);
        if (read(above) == internal) return above;
    }
    return shown;
}

template <typename Read>
std::string readbacktext(double internal, double shown, Read read)
{
    return exacttext(readbackvalue(internal, shown, read));
}

// The text of a value that the reader converts as text / factor + offset.
std::string readbacktext(double internal, double factor, double offset = 0.0);

// Seconds as hours whose product with 3600 is not below the seconds, so a
// reader that truncates the product gets a whole second back unchanged.
std::string hourstext(double seconds);

} // namespace zarvo::engine
