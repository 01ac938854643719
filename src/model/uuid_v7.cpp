#include "uuid_v7.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace {

// The 12 rand_a bits carry a counter within one millisecond so that UUIDs of
// the same millisecond still sort strictly after earlier ones. When the
// counter runs out, the time stamp is advanced by one millisecond.
struct V7Clock {
    std::uint64_t lastMs = 0;
    std::uint16_t counter = 0;

    std::pair<std::uint64_t, std::uint16_t> next(std::uint64_t nowMs)
    {
        if (nowMs > lastMs) {
            lastMs = nowMs;
            counter = static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(0x400));
        } else if (counter < 0xFFF) {
            ++counter;
        } else {
            ++lastMs;
            counter = 0;
        }
        return {lastMs, counter};
    }
};

} // namespace

QUuid createUuidV7()
{
    static thread_local V7Clock clock;
    const auto [ms, counter] = clock.next(
        static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));

    std::array<std::uint8_t, 16> bytes {};
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<std::uint8_t>(ms >> (8 * (5 - i)));
    bytes[6] = static_cast<std::uint8_t>(0x70 | (counter >> 8));
    bytes[7] = static_cast<std::uint8_t>(counter & 0xFF);
    const quint64 random = QRandomGenerator::global()->generate64();
    for (int i = 8; i < 16; ++i)
        bytes[i] = static_cast<std::uint8_t>(random >> (8 * (i - 8)));
    bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), bytes.size()));
}
