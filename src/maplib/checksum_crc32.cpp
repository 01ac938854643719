/*
 * Computes a CRC-32 one byte at a time from a table that is built at compile time.
 */
#include "maplib/checksum_crc32.h"

#include <array>

namespace Zarvo::Map {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Entry 128 is shifted down to 1 in seven steps, and the eighth turns it into the
        // polynomial itself.
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1U) ? (value >> 1) ^ 0xEDB88320U : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

std::uint32_t checksumCrc32(QByteArrayView bytes)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    // The cast keeps bytes from 0x80 up from being sign-extended. Empty input gives 0.
    for (char byte : bytes)
        crc = kTable[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (crc >> 8);
    return ~crc;
}

} // namespace Zarvo::Map
