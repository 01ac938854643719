#pragma once

#include "model/uuid_index_table.h"

#include <QSet>
#include <QUuid>

// A set of UUIDs asked about once per element of a whole list (which
// elements of a network go with a deletion): a test reads one slot of a
// small open table where QSet hashes the key and follows its buckets.
class UuidLookupSet {
public:
    UuidLookupSet() = default;
    explicit UuidLookupSet(const QSet<QUuid>& uuids)
    {
        table_.reserve(std::size_t(uuids.size()));
        for (const QUuid& uuid : uuids)
            insert(uuid);
    }

    void insert(const QUuid& uuid) { table_.insertIfAbsent(uuid, 0); }
    bool contains(const QUuid& uuid) const { return !table_.isEmpty() && table_.contains(uuid); }
    bool isEmpty() const { return table_.isEmpty(); }

private:
    UuidIndexTable table_;
};
