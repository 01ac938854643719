#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace Zarvo::Map {

// The CRC-32 of ISO HDLC (as in Ethernet, PNG and zlib): reflected
// polynomial 0xEDB88320, initial value all ones, final complement.
std::uint32_t checksumCrc32(QByteArrayView bytes);

} // namespace Zarvo::Map
