#pragma once

#include "model/uuid_index_table.h"

#include <QUuid>

#include <cstdint>
#include <vector>

// UUID -> the values noted under it, built in one go: the pairs are counted
// first and then placed side by side, so that the values of one key are read
// from one run of memory.
template <typename Value>
class UuidMultiTable {
public:
    // feed(add) must call add(key, value) for the same pairs each time it
    // is called; it is called twice.
    template <typename Feed>
    void build(Feed&& feed)
    {
        keys_.clear();
        starts_.clear();
        feed([this](const QUuid& key, const Value&) { ++starts_[std::size_t(slotOf(key))]; });
        // Running sums: starts_[k] is where key k's values begin.
        std::int32_t sum = 0;
        for (std::int32_t& start : starts_) {
            const std::int32_t count = start;
            start = sum;
            sum += count;
        }
        starts_.push_back(sum);
        values_.assign(std::size_t(sum), Value {});
        std::vector<std::int32_t> next(starts_.begin(), starts_.end() - 1);
        feed([&](const QUuid& key, const Value& value) {
            values_[std::size_t(next[std::size_t(keys_.value(key))]++)] = value;
        });
    }

    // Starts loading the key's slot, for forEach a little later.
    void prefetch(const QUuid& key) const { keys_.prefetch(key); }

    template <typename Visit>
    void forEach(const QUuid& key, Visit&& visit) const
    {
        const std::int32_t k = keys_.value(key);
        if (k == UuidIndexTable::npos)
            return;
        for (std::int32_t i = starts_[std::size_t(k)]; i < starts_[std::size_t(k) + 1]; ++i)
            visit(values_[std::size_t(i)]);
    }

private:
    std::int32_t slotOf(const QUuid& key)
    {
        const auto next = std::int32_t(starts_.size());
        if (!keys_.insertIfAbsent(key, next))
            return keys_.value(key);
        starts_.push_back(0);
        return next;
    }

    UuidIndexTable keys_;
    std::vector<std::int32_t> starts_;
    std::vector<Value> values_;
};
