#pragma once

#include "model/uuid_index_table.h"

#include <QList>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <vector>

// UUID -> position in an ordered list that loses elements in batches. A
// removal forgets the removed UUIDs and notes the positions they held; a
// look-up subtracts the noted positions in front of the one it stored, so
// that a removal renumbers nothing behind it. Once the noted positions
// outnumber half of the list, every position is stored afresh, which over
// time costs per removed element. A UUID appended twice is indexed to its
// last element (or its first, as chosen), and removals then renumber at
// once.
class UuidListIndex {
public:
    enum class Repeats { LastWins, FirstWins };

    explicit UuidListIndex(Repeats repeats = Repeats::LastWins) : repeats_(repeats) {}

    void clear()
    {
        table_.clear();
        removed_.clear();
        duplicates_ = false;
    }

    // The element with `uuid` was appended at `position`, the list's end.
    void append(const QUuid& uuid, qsizetype position)
    {
        const auto stored = std::int32_t(position + qsizetype(removed_.size()));
        if (!table_.insertIfAbsent(uuid, stored)) {
            if (repeats_ == Repeats::LastWins)
                table_.insert(uuid, stored);
            duplicates_ = true;
        }
    }

    // Starts loading the UUID's slot, for a look-up a little later.
    void prefetch(const QUuid& uuid) const { table_.prefetch(uuid); }

    // Whether some UUID was appended more than once since the last clear.
    bool hasDuplicates() const { return duplicates_; }

    // -1 when no element has the UUID.
    qsizetype position(const QUuid& uuid) const
    {
        const std::int32_t stored = table_.value(uuid);
        if (stored == UuidIndexTable::npos || removed_.empty())
            return stored;
        const auto before = std::lower_bound(removed_.cbegin(), removed_.cend(), stored);
        return stored - (before - removed_.cbegin());
    }

    // The indexed elements of these UUIDs have left the list, which now
    // holds `count` elements; `uuidAt(i)` is the UUID of its element i.
    template <typename Uuids, typename UuidAt>
    void removed(const Uuids& uuids, qsizetype count, UuidAt&& uuidAt)
    {
        if (duplicates_) {
            rebuild(count, uuidAt);
            return;
        }
        const std::size_t earlier = removed_.size();
        // Each UUID reads a slot far from the last: loaded ahead, it is
        // there when its turn comes.
        auto ahead = uuids.begin();
        for (int i = 0; i < 8 && ahead != uuids.end(); ++i, ++ahead)
            table_.prefetch(*ahead);
        for (const QUuid& uuid : uuids) {
            if (ahead != uuids.end())
                table_.prefetch(*ahead++);
            const std::int32_t stored = table_.value(uuid);
            if (stored == UuidIndexTable::npos)
                continue;
            table_.remove(uuid);
            removed_.push_back(stored);
        }
        std::sort(removed_.begin() + std::ptrdiff_t(earlier), removed_.end());
        std::inplace_merge(removed_.begin(), removed_.begin() + std::ptrdiff_t(earlier),
                           removed_.end());
        if (qsizetype(removed_.size()) * 2 > count)
            rebuild(count, uuidAt);
    }

    // Every position stored afresh from the list as it stands.
    template <typename UuidAt>
    void rebuild(qsizetype count, UuidAt&& uuidAt)
    {
        clear();
        table_.reserve(std::size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            append(uuidAt(i), i);
    }

private:
    Repeats repeats_;
    UuidIndexTable table_;
    // Stored positions of removed elements, ascending.
    std::vector<std::int32_t> removed_;
    bool duplicates_ = false;
};
