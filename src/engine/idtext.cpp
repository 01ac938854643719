/*
 * Checks IDs and copies or compares short strings, folding case for a to z alone, whatever the
 * locale.
 */
#include "idtext.h"

#include "constants.h"

#include <cstring>

namespace zarvo::engine {
namespace {

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool namevalid(const char* id)
{
    const std::size_t length = std::strlen(id);
    return length >= 1 && length <= static_cast<std::size_t>(maxIdLength)
        && std::strpbrk(id, " ;") == nullptr && id[0] != '"';
}

void xstrcpy(std::string& dest, const char* src, std::size_t n)
{
    if (src == nullptr) {
        dest.clear();
        return;
    }
    dest.assign(src, strnlen(src, n));
}

void strncpyz(char* dest, const char* src, std::size_t n)
{
    const std::size_t length = strnlen(src, n);
    // src may lack a terminator within n characters, so the length found above bounds the copy.
    std::memcpy(dest, src, length);
    dest[length] = '\0';
}

bool strcomp(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (asciiUpper(*a) != asciiUpper(*b)) return false;
    }
    // Both must end together: "ab" against "abc" stops at '\0' against 'c' and is unequal.
    return *a == *b;
}

} // namespace zarvo::engine
