#pragma once

// ID rules and the engine's small string helpers.

#include <cstddef>
#include <string>

namespace zarvo::engine {

// 1 to 31 characters, no blank, no ';', not beginning with '"'.
bool namevalid(const char* id);
// Replaces dest with at most n characters of src; an empty or absent src
// leaves dest empty.
void xstrcpy(std::string& dest, const char* src, std::size_t n);
// Copies at most n characters of src into the fixed field dest (n + 1 bytes),
// always terminated.
void strncpyz(char* dest, const char* src, std::size_t n);
// Equality ignoring the case of the ASCII letters.
bool strcomp(const char* a, const char* b);

} // namespace zarvo::engine
