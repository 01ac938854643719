/*
 * Breaks an input line into tokens and interprets single tokens as keywords or times. gettokens
 * first cuts off the comment, then writes terminators into the caller's buffer and returns
 * pointers into it, so the tokens live only as long as that buffer is kept unchanged. match is the
 * prefix test behind findmatch and the unit words in hour. hour reports bad input as -1, which
 * cannot be confused with a valid time as long as callers test for negative values.
 */
#include "tokens.h"

#include "numtext.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zarvo::engine {

namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Moves the text after the first ';' (up to the line end) into comment and
// cuts the line there.
void takecomment(char* line, char* comment)
{
    char* semicolon = std::strchr(line, ';');
    if (!semicolon)
        return;
    const char* text = semicolon + 1;
    // The copy is capped at maxMessageLength, leaving room for the terminator in a buffer one byte
    // larger.
    const size_t length = std::min(std::strcspn(text, "\r\n"), static_cast<size_t>(maxMessageLength));
    std::memcpy(comment, text, length);
    comment[length] = '\0';
    *semicolon = '\0';
}

// Applies AM or PM to a clock time in hours; -1 for other units.
double clockhour(double value, const char* units)
{
    if (match(units, "AM")) {
        if (value >= 13.0)
            return -1.0;
        return value >= 12.0 ? value - 12.0 : value;
    }
    if (match(units, "PM")) {
        if (value >= 13.0)
            return -1.0;
        return value >= 12.0 ? value : value + 12.0;
    }
    return -1.0;
}

} // namespace

int gettokens(char* line, char* tokens[], int slots, char* comment)
{
    // Every slot is cleared, so those beyond the returned count hold null and no pointer from an
    // earlier line.
    for (int i = 0; i < slots; ++i)
        tokens[i] = nullptr;
    comment[0] = '\0';
    takecomment(line, comment);

    const int capacity = std::min(slots, maxTokens);
    int count = 0;
    // Signed, because the subtraction at the end of the loop can take it to -1.
    long length = static_cast<long>(std::strlen(line));
    while (length > 0 && count < capacity) {
        long run = static_cast<long>(std::strcspn(line, tokenSeparators));
        // No separator follows, so the string's own terminator already ends this token.
        if (run == length) {
            tokens[count++] = line;
            break;
        }
        if (run == 0) {
            ++line;
            --length;
            continue;
        }
        // An opening quote lets a token contain blanks: a line starting with "a b" followed by c
        // gives the tokens a b and c.
        if (*line == '"') {
            ++line;
            --length;
            run = static_cast<long>(std::strcspn(line, "\"\r\n"));
        }
        tokens[count++] = line;
        // An unterminated quote runs to the end of the line; nothing is read
        // past it because length then drops to zero or below.
        line[run] = '\0';
        line += run + 1;
        length -= run + 1;
    }
    return count;
}

// A prefix test: "HYDRAULIC" matches "HYDR", but "HY" does not because the text ends first.
int match(const char* text, const char* keyword)
{
    if (!text || !keyword || keyword[0] == '\0')
        return 0;
    while (*text == ' ')
        ++text;
    for (; *keyword; ++keyword, ++text) {
        if (*text == '\0' || upperAscii(*text) != upperAscii(*keyword))
            return 0;
    }
    return 1;
}

int findmatch(const char* text, const char* const table[])
{
    // The first hit wins, so an entry that is a prefix of another must come after the longer one.
    for (int i = 0; table[i]; ++i) {
        if (table[i][0] != '\0' && match(text, table[i]))
            return i;
    }
    return -1;
}

double hour(const char* time, const char* units)
{
    double field[3] = {0.0, 0.0, 0.0};
    int count = 0;
    // Fields keep their place: an empty one counts 0.
    const std::string text(time);
    // The comparison includes text.size(), so a trailing colon still yields a last, empty field.
    for (std::size_t start = 0; start <= text.size(); ++count) {
        std::size_t stop = text.find(':', start);
        if (stop == std::string::npos)
            stop = text.size();
        // The count is tested first, which keeps a fourth field from being written past the array.
        if (count == 3 || !getfloat(text.substr(start, stop - start).c_str(), &field[count]))
            return -1.0;
        start = stop + 1;
    }

    // Only a single number can take a duration unit: "90" with "MIN" is 1.5 hours, while "1:30"
    // with "MIN" falls through to clockhour and gives -1.
    if (count == 1) {
        const double value = field[0];
        if (units[0] == '\0' || match(units, "HOU"))
            return value;
        if (match(units, "SEC"))
            return value / 3600.0;
        if (match(units, "MIN"))
            return value / 60.0;
        if (match(units, "DAY"))
            return value * 24.0;
        return clockhour(value, units);
    }
    // Minutes and seconds are added as fractions of an hour, so "1:30" is 1.5, and 13.5 with "PM".
    const double value = field[0] + field[1] / 60.0 + field[2] / 3600.0;
    if (units[0] == '\0')
        return value;
    return clockhour(value, units);
}

} // namespace zarvo::engine
