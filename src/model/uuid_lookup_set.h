#pragma once

#include "model/uuid_index_table.h"

#include <QSet>
#include <QUuid>

#include <array>
#include <cstdint>
#include <cstring>

// A set of UUIDs asked about once per element of a whole list (which
// elements of a network go with a deletion), where nearly every answer is
// no. A bit map small enough to stay in the first-level cache answers most
// of those at once; the rest read one slot of an open table, where QSet
// hashes the key and follows its buckets.
class UuidLookupSet {
public:
    UuidLookupSet() = default;
    explicit UuidLookupSet(const QSet<QUuid>& uuids)
    {
        table_.reserve(std::size_t(uuids.size()));
        for (const QUuid& uuid : uuids)
            insert(uuid);
    }

    void insert(const QUuid& uuid)
    {
        const std::uint32_t bit = filterBit(uuid);
        filter_[bit / 64] |= std::uint64_t(1) << (bit % 64);
        table_.insertIfAbsent(uuid, 0);
    }

    bool contains(const QUuid& uuid) const
    {
        const std::uint32_t bit = filterBit(uuid);
        return (filter_[bit / 64] >> (bit % 64) & 1) != 0 && table_.contains(uuid);
    }

    bool isEmpty() const { return table_.isEmpty(); }

private:
    static constexpr int kFilterBits = 15;

    static std::uint32_t filterBit(const QUuid& uuid)
    {
        std::uint64_t halves[2];
        std::memcpy(halves, &uuid, sizeof halves);
        return std::uint32_t(((halves[0] ^ halves[1]) * 0x9e3779b97f4a7c15ull) >> (64 - kFilterBits));
    }

    std::array<std::uint64_t, (1u << kFilterBits) / 64> filter_ {};
    UuidIndexTable table_;
};
