/*
 * Maps string IDs to integers by chaining entries in a fixed number of buckets. Reads, updates and
 * deletions act on the first match in a bucket, and insertion does not look for duplicates, so a
 * newer entry hides an older one with the same key until it is deleted.
 */
#include "hash.h"

#include <cstdint>
#include <new>

namespace zarvo::engine {
namespace {

// First entry with that key in its bucket, or null.
template <class Table>
auto findEntry(Table* table, const char* key) -> decltype(&table->buckets[0].front())
{
    for (auto& entry : table->buckets[hashtable_hash(key)]) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

} // namespace

unsigned hashtable_hash(const char* key)
{
    // Unsigned arithmetic wraps on overflow by definition. For "A" the result is (5381 * 33 + 65)
    // % 128000 = 49638.
    std::uint32_t hash = 5381;
    for (const char* c = key; *c != '\0'; ++c) {
        // each byte counts as a signed value, also bytes of UTF-8 IDs
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    }
    return hash % hashTableSize;
}

IdHashTablePtr hashtable_create()
{
    try {
        auto table = std::make_unique<IdHashTable>();
        table->buckets.resize(hashTableSize);
        return table;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int hashtable_insert(IdHashTable* table, const char* key, int value)
{
    try {
        table->buckets[hashtable_hash(key)].push_front(IdHashEntry{key, value});
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int hashtable_find(const IdHashTable* table, const char* key)
{
    const IdHashEntry* entry = findEntry(table, key);
    // A stored value of 0 would look the same as a missing key.
    return entry == nullptr ? 0 : entry->value;
}

const char* hashtable_findkey(const IdHashTable* table, const char* key)
{
    const IdHashEntry* entry = findEntry(table, key);
    // The pointer refers to the entry's own string and dangles once that entry is deleted or the
    // table freed.
    return entry == nullptr ? nullptr : entry->key.c_str();
}

int hashtable_update(IdHashTable* table, const char* key, int value)
{
    IdHashEntry* entry = findEntry(table, key);
    if (entry == nullptr) return 0;
    entry->value = value;
    return 1;
}

int hashtable_delete(IdHashTable* table, const char* key)
{
    auto& bucket = table->buckets[hashtable_hash(key)];
    // A singly linked list can only erase after a node, so the predecessor is carried along.
    auto before = bucket.before_begin();
    for (auto it = bucket.begin(); it != bucket.end(); before = it++) {
        if (it->key == key) {
            bucket.erase_after(before);
            return 1;
        }
    }
    return 0;
}

void hashtable_free(IdHashTablePtr& table)
{
    table.reset();
}

} // namespace zarvo::engine
