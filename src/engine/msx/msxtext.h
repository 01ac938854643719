#pragma once

// Keywords and names compare without case: both the reader and the
// expression parser fold them to upper case first.

#include <cctype>
#include <string>

namespace zarvo::msx {

inline std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace zarvo::msx
