#pragma once

#include <QHashFunctions>
#include <QUuid>

#include <cstdint>
#include <cstring>
#include <vector>

// UUID -> non-negative index (a list position, an engine index), open
// addressing with linear probing and the key stored in the slot: a look-up
// in a large network reads one cache line where a node-based hash reads two
// or three.
class UuidIndexTable {
public:
    static constexpr std::int32_t npos = -1;
    static_assert(sizeof(QUuid) == 16);

    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

    // Room for count keys without growing.
    void reserve(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > slots_.size())
            rehash(capacity);
    }

    qsizetype size() const { return static_cast<qsizetype>(size_); }
    bool isEmpty() const { return size_ == 0; }

    // Keeps an earlier index for the same key; true when the key was new.
    bool insertIfAbsent(const QUuid& key, std::int32_t index)
    {
        Slot& slot = slotFor(key);
        if (slot.index != npos)
            return false;
        slot.index = index;
        return true;
    }

    // Overwrites the index of a key already present.
    void insert(const QUuid& key, std::int32_t index) { slotFor(key).index = index; }

    std::int32_t value(const QUuid& key) const
    {
        return slots_.empty() ? npos : slots_[probe(key)].index;
    }

    std::int32_t value(const QUuid& key, std::int32_t absent) const
    {
        const std::int32_t found = value(key);
        return found == npos ? absent : found;
    }

    bool contains(const QUuid& key) const { return value(key) != npos; }

    // Starts loading the key's home slot, for a look-up a little later.
    void prefetch(const QUuid& key) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hashOf(key) & (slots_.size() - 1)]);
    }

    // Backward-shift deletion: no tombstones, so look-ups stay as short as
    // they were before the key came in.
    void remove(const QUuid& key)
    {
        if (slots_.empty())
            return;
        const std::size_t mask = slots_.size() - 1;
        std::size_t hole = probe(key);
        if (slots_[hole].index == npos)
            return;
        slots_[hole].index = npos;
        --size_;
        for (std::size_t next = (hole + 1) & mask; slots_[next].index != npos;
             next = (next + 1) & mask) {
            const std::size_t home = hashOf(slots_[next].key) & mask;
            // An entry may move back only if its home is not inside (hole, next].
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                slots_[hole] = slots_[next];
                slots_[next].index = npos;
                hole = next;
            }
        }
    }

private:
    struct Slot {
        QUuid key;
        std::int32_t index = npos;
    };

    // A bijective 64-bit finaliser: every input bit reaches the low bits
    // that pick the slot.
    static std::uint64_t mixed(std::uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ull;
        return k ^ (k >> 33);
    }

    // Made-up sequential UUIDs spread like random ones, and the process seed
    // keeps keys chosen in a file from piling into one probe run.
    static std::uint64_t hashOf(const QUuid& key)
    {
        static const std::uint64_t seed = QHashSeed::globalSeed();
        std::uint64_t halves[2];
        std::memcpy(halves, &key, sizeof halves);
        return mixed(mixed(halves[0] ^ seed) ^ halves[1]);
    }

    // The slot holding the key, else the empty slot where it would go.
    std::size_t probe(const QUuid& key) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hashOf(key) & mask;
        while (slots_[i].index != npos && slots_[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    // The key's slot; a new one holds npos and the caller sets the index
    // (never npos) before the next call.
    Slot& slotFor(const QUuid& key)
    {
        if ((size_ + 1) * 2 > slots_.size())
            rehash(slots_.empty() ? 16 : slots_.size() * 2);
        Slot& slot = slots_[probe(key)];
        if (slot.index == npos) {
            slot.key = key;
            ++size_;
        }
        return slot;
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.index != npos)
                slots_[probe(slot.key)] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};
