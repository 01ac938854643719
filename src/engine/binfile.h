#pragma once

// Fixed-size items of the binary result files: 32-bit integers, 32-bit
// floats and NUL-padded text fields, in the machine's little-endian order.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace zarvo::engine {

// Writes x[1..n]; the number of items written.
int f_save(const float* x, int n, std::FILE* file);
// Reads into x[1..n]; the number of items read.
int f_read(float* x, int n, std::FILE* file);

// Each true when everything was written.
bool writeint(std::FILE* file, std::int32_t value);
bool writeints(std::FILE* file, const std::int32_t* values, std::size_t n);
bool writereal(std::FILE* file, double value);
// text, cut to fieldSize - 1 characters, then NULs up to fieldSize bytes
// (fields of at most 260 bytes).
bool writetext(std::FILE* file, const char* text, std::size_t fieldSize);
bool readint(std::FILE* file, std::int32_t* value);

// Puts value(i) as a float into x[i] for i = 1..n.
template <class Value>
void fillreals(std::vector<float>& x, int n, Value value)
{
    for (int i = 1; i <= n; ++i) x[i] = static_cast<float>(value(i));
}

} // namespace zarvo::engine
