/*
 * Reads and writes result file items as raw memory images, showing a short transfer through the
 * returned count or flag.
 */
#include "binfile.h"

#include "constants.h"

#include <bit>
#include <cstring>

namespace zarvo::engine {

static_assert(std::endian::native == std::endian::little,
    "result files are little-endian and written straight from memory");
static_assert(sizeof(float) == 4);

int f_save(const float* x, int n, std::FILE* file)
{
    // x + 1 skips the unused element 0, so x needs n + 1 elements.
    return static_cast<int>(std::fwrite(x + 1, sizeof(float), n, file));
}

int f_read(float* x, int n, std::FILE* file)
{
    return static_cast<int>(std::fread(x + 1, sizeof(float), n, file));
}

bool writeint(std::FILE* file, std::int32_t value)
{
    return std::fwrite(&value, sizeof value, 1, file) == 1;
}

bool writeints(std::FILE* file, const std::int32_t* values, std::size_t n)
{
    return std::fwrite(values, sizeof(std::int32_t), n, file) == n;
}

bool writereal(std::FILE* file, double value)
{
    const float real = static_cast<float>(value);
    return std::fwrite(&real, sizeof real, 1, file) == 1;
}

bool writetext(std::FILE* file, const char* text, std::size_t fieldSize)
{
    static constexpr char padding[fileNameFieldSize] = {};
    // At least one byte is left for a NUL: in a field of 32, "abc" becomes 3 characters and 29
    // NULs. fieldSize must be at least 1, since 0 - 1 would wrap around.
    const std::size_t length = strnlen(text, fieldSize - 1);
    const std::size_t padLength = fieldSize - length;
    return std::fwrite(text, 1, length, file) == length
        && std::fwrite(padding, 1, padLength, file) == padLength;
}

bool readint(std::FILE* file, std::int32_t* value)
{
    return std::fread(value, sizeof *value, 1, file) == 1;
}

} // namespace zarvo::engine
