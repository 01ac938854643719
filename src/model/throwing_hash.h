#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

// Hash tables for what grows with a file or a network. Qt 6.4 inserts into
// QHash and QSet in noexcept code, so memory that runs out there ends the
// program; these throw std::bad_alloc, which an import, an export or a run
// turns into a message.
struct QtKeyHasher {
    template <typename Key>
    std::size_t operator()(const Key& key) const
    {
        return qHash(key, QHashSeed::globalSeed());
    }
};

template <typename Key, typename Value>
class ThrowingHash {
public:
    using Map = std::unordered_map<Key, Value, QtKeyHasher>;

    ThrowingHash() = default;
    ThrowingHash(std::initializer_list<typename Map::value_type> entries) : map_(entries) {}

    void reserve(qsizetype count) { map_.reserve(std::size_t(count)); }
    void clear() { map_.clear(); }
    qsizetype size() const { return qsizetype(map_.size()); }
    bool isEmpty() const { return map_.empty(); }
    bool contains(const Key& key) const { return map_.count(key) != 0; }

    // The value of a key, absent when the table has none.
    Value value(const Key& key, const Value& absent = Value()) const
    {
        const Value* found = find(key);
        return found ? *found : absent;
    }
    // The value held for a key, else null.
    const Value* find(const Key& key) const
    {
        const auto found = map_.find(key);
        return found == map_.end() ? nullptr : &found->second;
    }
    Value* find(const Key& key)
    {
        const auto found = map_.find(key);
        return found == map_.end() ? nullptr : &found->second;
    }

    // Replaces the value of a key already present.
    void insert(const Key& key, const Value& value) { map_.insert_or_assign(key, value); }
    Value& operator[](const Key& key) { return map_[key]; }
    void remove(const Key& key) { map_.erase(key); }

    typename Map::const_iterator begin() const { return map_.begin(); }
    typename Map::const_iterator end() const { return map_.end(); }

    friend bool operator==(const ThrowingHash& a, const ThrowingHash& b) { return a.map_ == b.map_; }

private:
    Map map_;
};

template <typename Key>
class ThrowingSet {
public:
    using Set = std::unordered_set<Key, QtKeyHasher>;

    ThrowingSet() = default;
    ThrowingSet(std::initializer_list<Key> keys) : set_(keys) {}
    template <typename Iterator>
    ThrowingSet(Iterator first, Iterator last) : set_(first, last)
    {
    }

    void reserve(qsizetype count) { set_.reserve(std::size_t(count)); }
    qsizetype size() const { return qsizetype(set_.size()); }
    bool isEmpty() const { return set_.empty(); }
    bool contains(const Key& key) const { return set_.count(key) != 0; }
    void insert(const Key& key) { set_.insert(key); }
    ThrowingSet& unite(const ThrowingSet& other)
    {
        set_.insert(other.set_.begin(), other.set_.end());
        return *this;
    }

    typename Set::const_iterator begin() const { return set_.begin(); }
    typename Set::const_iterator end() const { return set_.end(); }

    friend bool operator==(const ThrowingSet& a, const ThrowingSet& b) { return a.set_ == b.set_; }

private:
    Set set_;
};
