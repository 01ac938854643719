#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Hash tables for what grows with a file or a network. Qt 6.4 inserts into
// QHash and QSet in noexcept code, so memory that runs out there ends the
// program; these grow only through std::vector, which throws std::bad_alloc,
// and an import, an export or a run turns that into a message. A failed
// insertion leaves the table as it was.
//
// The entries stay in the order they came in; an index of slots, open
// addressing with linear probing and each entry's hash kept beside it, finds
// them. As with QHash, an insertion may move every entry.
template <typename Key, typename Entry, typename KeyOf>
class ThrowingTable {
public:
    using const_iterator = typename std::vector<Entry>::const_iterator;

    void reserve(qsizetype count)
    {
        growSlots(std::size_t(count));
        entries_.reserve(std::size_t(count));
    }
    void clear()
    {
        entries_.clear();
        slots_.clear();
    }
    qsizetype size() const { return qsizetype(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    const Entry* find(const Key& key) const
    {
        if (slots_.empty())
            return nullptr;
        const Slot& slot = slots_[probe(key, hashOf(key))];
        return slot.entry == npos ? nullptr : &entries_[std::size_t(slot.entry)];
    }
    Entry* find(const Key& key) { return const_cast<Entry*>(std::as_const(*this).find(key)); }

    // The entry of the key, made by make() when the table has none.
    template <typename Make>
    Entry& findOrAdd(const Key& key, const Make& make)
    {
        const std::size_t hash = hashOf(key);
        if (!slots_.empty()) {
            const Slot& slot = slots_[probe(key, hash)];
            if (slot.entry != npos)
                return entries_[std::size_t(slot.entry)];
        }
        growSlots(entries_.size() + 1);
        entries_.push_back(make());
        slots_[probe(key, hash)] = Slot{hash, std::int32_t(entries_.size() - 1)};
        return entries_.back();
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    static constexpr std::int32_t npos = -1;

    struct Slot {
        std::size_t hash = 0;
        std::int32_t entry = npos;
    };

    static std::size_t hashOf(const Key& key) { return qHash(key, QHashSeed::globalSeed()); }

    // The slot holding the key, else the empty slot where it would go.
    std::size_t probe(const Key& key, std::size_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.entry == npos || (slot.hash == hash && KeyOf()(entries_[std::size_t(slot.entry)]) == key))
                return i;
        }
    }

    // At most half the slots in use; the new index is whole before it
    // replaces the old one.
    void growSlots(std::size_t count)
    {
        if (count * 2 <= slots_.size())
            return;
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        std::vector<Slot> grown(capacity);
        for (const Slot& slot : slots_) {
            if (slot.entry == npos)
                continue;
            std::size_t i = slot.hash & (capacity - 1);
            while (grown[i].entry != npos)
                i = (i + 1) & (capacity - 1);
            grown[i] = slot;
        }
        slots_.swap(grown);
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};

template <typename Key, typename Value>
class ThrowingHash {
public:
    using Entry = std::pair<Key, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = const_iterator;

    ThrowingHash() = default;
    ThrowingHash(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            insert(entry.first, entry.second);
    }

    void reserve(qsizetype count) { table_.reserve(count); }
    void clear() { table_.clear(); }
    qsizetype size() const { return table_.size(); }
    bool isEmpty() const { return table_.isEmpty(); }
    bool contains(const Key& key) const { return table_.find(key) != nullptr; }

    // The value of a key, absent when the table has none.
    Value value(const Key& key, const Value& absent = Value()) const
    {
        const Value* found = find(key);
        return found ? *found : absent;
    }
    // The value held for a key, else null.
    const Value* find(const Key& key) const
    {
        const Entry* entry = table_.find(key);
        return entry ? &entry->second : nullptr;
    }
    Value* find(const Key& key)
    {
        Entry* entry = table_.find(key);
        return entry ? &entry->second : nullptr;
    }

    // Replaces the value of a key already present.
    void insert(const Key& key, const Value& value)
    {
        table_.findOrAdd(key, [&] { return Entry(key, value); }).second = value;
    }
    Value& operator[](const Key& key)
    {
        return table_.findOrAdd(key, [&] { return Entry(key, Value()); }).second;
    }

    // In the order the keys came in.
    const_iterator begin() const { return table_.begin(); }
    const_iterator end() const { return table_.end(); }

    friend bool operator==(const ThrowingHash& a, const ThrowingHash& b)
    {
        if (a.size() != b.size())
            return false;
        for (const auto& [key, value] : a) {
            const Value* other = b.find(key);
            if (!other || !(*other == value))
                return false;
        }
        return true;
    }

private:
    struct KeyOf {
        const Key& operator()(const Entry& entry) const { return entry.first; }
    };
    ThrowingTable<Key, Entry, KeyOf> table_;
};

template <typename Key>
class ThrowingSet {
public:
    using const_iterator = typename std::vector<Key>::const_iterator;
    using iterator = const_iterator;

    ThrowingSet() = default;
    ThrowingSet(std::initializer_list<Key> keys) : ThrowingSet(keys.begin(), keys.end()) {}
    template <typename Iterator>
    ThrowingSet(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            insert(*first);
    }

    void reserve(qsizetype count) { table_.reserve(count); }
    qsizetype size() const { return table_.size(); }
    bool isEmpty() const { return table_.isEmpty(); }
    bool contains(const Key& key) const { return table_.find(key) != nullptr; }
    void insert(const Key& key)
    {
        table_.findOrAdd(key, [&] { return key; });
    }
    ThrowingSet& unite(const ThrowingSet& other)
    {
        for (const Key& key : other)
            insert(key);
        return *this;
    }

    // In the order the keys came in.
    const_iterator begin() const { return table_.begin(); }
    const_iterator end() const { return table_.end(); }

    friend bool operator==(const ThrowingSet& a, const ThrowingSet& b)
    {
        if (a.size() != b.size())
            return false;
        for (const Key& key : a) {
            if (!b.contains(key))
                return false;
        }
        return true;
    }

private:
    struct KeyOf {
        const Key& operator()(const Key& key) const { return key; }
    };
    ThrowingTable<Key, Key, KeyOf> table_;
};
