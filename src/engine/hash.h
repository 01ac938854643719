#pragma once

// Hash table from element IDs to 1-based indices. Keys are compared byte for
// byte, so look-ups are case sensitive.

#include <forward_list>
#include <memory>
#include <string>
#include <vector>

namespace zarvo::engine {

inline constexpr unsigned hashTableSize = 128000;

struct IdHashEntry {
    std::string key;
    int value = 0;
};

struct IdHashTable {
    std::vector<std::forward_list<IdHashEntry>> buckets;
};

using IdHashTablePtr = std::unique_ptr<IdHashTable>;

unsigned hashtable_hash(const char* key);

// A table of empty buckets, or none when memory is short.
IdHashTablePtr hashtable_create();
// Puts a new entry at the head of its bucket; 1, or 0 when memory is short.
int hashtable_insert(IdHashTable* table, const char* key, int value);
// Value of the first entry with that key, 0 when none.
int hashtable_find(const IdHashTable* table, const char* key);
// The stored key, or none.
const char* hashtable_findkey(const IdHashTable* table, const char* key);
// 1 when the first matching entry was changed, 0 when none.
int hashtable_update(IdHashTable* table, const char* key, int value);
// 1 when the first matching entry was removed, 0 when none.
int hashtable_delete(IdHashTable* table, const char* key);
void hashtable_free(IdHashTablePtr& table);

} // namespace zarvo::engine
