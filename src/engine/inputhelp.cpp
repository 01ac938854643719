/*
 * Turns tokens into numbers and tests element IDs against a first-to-last range for the section
 * parsers.
 */
#include "inputhelp.h"

#include "numtext.h"

#include <charconv>
#include <cstring>

namespace zarvo::engine {

namespace {

bool wholenumber(const char* text, long* value)
{
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, *value);
    // All of the text must be used up: "12" passes, while "12a", an empty text or a value too
    // large for long fails.
    return error == std::errc() && stop == end && stop != text;
}

} // namespace

int inputerror(ReaderState& reader, int code, int token)
{
    reader.errorToken = token;
    return code;
}

int readnumber(ReaderState& reader, int i, double* value)
{
    if (i < reader.tokenCount && getfloat(reader.tokens[i], value))
        return 0;
    return inputerror(reader, 202, i);
}

// Keeps the two pointers as given, so the texts must outlive the range.
IdRange::IdRange(const char* first, const char* last)
    : first_(first)
    , last_(last)
{
    numeric_ = wholenumber(first, &low_) && wholenumber(last, &high_) && low_ > 0 && high_ > 0;
}

bool IdRange::includes(const char* id) const
{
    if (numeric_) {
        long value = 0;
        return wholenumber(id, &value) && value >= low_ && value <= high_;
    }
    // Byte-wise order takes "P10" into the range P1 to P2, since '1' sorts before '2'.
    return std::strcmp(id, first_) >= 0 && std::strcmp(id, last_) <= 0;
}

} // namespace zarvo::engine
