#include "numtext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace zarvo::engine {
namespace {

bool isdecimaldigit(char c)
{
    return c >= '0' && c <= '9';
}

// For a number text the conversion found out of range: true when its
// magnitude is below 1 (an underflow), false when above (an overflow). The
// decimal exponent of the first significant digit decides.
bool underflows(const char* text, const char* stop)
{
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    long long integerDigits = 0;
    long long leadingZeros = 0;
    bool significant = false;
    for (; p != stop && isdecimaldigit(*p); ++p) {
        significant = significant || *p != '0';
        if (significant) ++integerDigits;
    }
    if (p != stop && *p == '.') {
        for (++p; p != stop && isdecimaldigit(*p); ++p) {
            if (significant || *p != '0') significant = true;
            else if (integerDigits == 0) ++leadingZeros;
        }
    }
    if (p == stop) return integerDigits == 0;
    ++p; // the exponent mark
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long exponent = 0;
    // An exponent too long for any integer only has its sign left to tell.
    if (std::from_chars(p, stop, exponent).ec != std::errc()) return negative;
    if (negative) exponent = -exponent;
    const long long magnitude = integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1);
    return magnitude + exponent < 0;
}

} // namespace

const char* scanfloat(const char* begin, const char* end, double* value)
{
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (stop == begin)
        return nullptr;
    if (error == std::errc::result_out_of_range && underflows(begin, stop))
        parsed = 0.0;
    else if (error != std::errc())
        return nullptr;
    *value = parsed;
    return stop;
}

int getfloat(const char* text, double* value)
{
    const char* begin = text;
    const char* end = text + std::strlen(text);
    if (begin == end) {
        *value = 0.0;
        return 1;
    }
    // The conversion takes no '+' of its own; a second sign stays refused.
    if (*begin == '+' && begin + 1 != end && begin[1] != '+' && begin[1] != '-')
        ++begin;
    double parsed = 0.0;
    const char* stop = scanfloat(begin, end, &parsed);
    if (stop == nullptr)
        return 0;
    // nan and inf are words, not values anything could be computed with.
    if (!std::isfinite(parsed))
        return 0;
    // A byte from 0x80 up after the number ends it, as a trailing non-ASCII
    // character did for the older reader.
    if (stop != end && static_cast<unsigned char>(*stop) < 0x80)
        return 0;
    *value = parsed;
    return 1;
}

std::string exacttext(double value)
{
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15);
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double roundeddigits(double value, int digits)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    double rounded = 0.0;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

std::string readbacktext(double internal, double factor, double offset)
{
    // The product can be an ulp beside the number the reader would take back
    // to internal; fewer digits often find that number and read better.
    return readbacktext(internal, (internal - offset) * factor,
                        [factor, offset](double value) { return value / factor + offset; });
}

std::string hourstext(double seconds)
{
    // The rounded quotient can give a product just below the seconds, which
    // a reader that truncates takes for the second before.
    double hours = seconds / 3600.0;
    while (hours * 3600.0 < seconds)
        hours = std::nextafter(hours, HUGE_VAL);
    return exacttext(hours);
}

} // namespace zarvo::engine
