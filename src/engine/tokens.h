#pragma once

#include "constants.h"

// Splitting input lines into tokens and reading keywords and times. Shared by
// the input reader, the rule parser and the toolkit's rule text.

namespace zarvo::engine {

inline constexpr int maxTokens = 40;        // tokens taken from one line
inline constexpr int lineBufferSize = 1024; // bytes of one read, terminator included
inline constexpr const char* tokenSeparators = " \t\r\n"; // all that splits tokens

// Splits line in place (terminators are written into it) into at most
// maxTokens tokens; the text after the first ';' goes to comment (maxMessageLength + 1
// bytes), which is left empty when there is none. Returns the token count.
int gettokens(char* line, char* tokens[], int slots, char* comment);

// 1 when text begins with keyword (after leading blanks), ignoring the case
// of a-z; an empty keyword never matches.
int match(const char* text, const char* keyword);

// Code of the first entry of a null-terminated table that text matches;
// empty entries are skipped. -1 when none.
int findmatch(const char* text, const char* const table[]);

// A time in hours from a time text ("7:30", "90") and units ("MIN", "PM",
// ""), or -1 when either is not valid. A text of more than three
// ':'-separated fields is not valid.
double hour(const char* time, const char* units);

} // namespace zarvo::engine
