#include "numtext.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace zarvo::engine {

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
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (error != std::errc() || stop == begin)
        return 0;
    // A byte from 0x80 up after the number ends it, as a trailing non-ASCII
    // character did for the older reader.
    if (stop != end && static_cast<unsigned char>(*stop) < 0x80)
        return 0;
    *value = parsed;
    return 1;
}

std::string fixedtext(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace zarvo::engine
