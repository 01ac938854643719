/*
 * Exercises the table that maps string IDs to integer indices: its hash function, the basic
 * operations, shared buckets, duplicates and a large load. A look-up answers 0 for a missing key,
 * so 0 cannot be told apart from a stored 0. The caller owns the table through IdHashTablePtr and
 * passes the raw pointer to each operation except the freeing one.
 */
#include "engine/hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

using namespace zarvo::engine;

namespace {

// Two distinct keys of the same bucket: keys that differ by a multiple of
// the table size in their hash; found by a small search.
std::pair<std::string, std::string> collidingKeys()
{
    const std::string first = "N1";
    // The loop has no upper bound and ends at the first match. The differing first letters ensure
    // that the two keys are never equal.
    for (int i = 0;; ++i) {
        const std::string other = "K" + std::to_string(i);
        if (hashtable_hash(other.c_str()) == hashtable_hash(first.c_str())) return {first, other};
    }
}

TEST(IdHashTable, HashFollowsTheMultiplyBy33Rule)
{
    // 5381 * 33 + 'A' (65), then * 33 + 'b' (98)
    EXPECT_EQ(hashtable_hash("A"), (5381u * 33u + 65u) % 128000u);
    // The remainder is taken once at the end: 5862152 leaves 102152.
    EXPECT_EQ(hashtable_hash("Ab"), ((5381u * 33u + 65u) * 33u + 98u) % 128000u);
    // a byte above 127 counts as negative: 5381 * 33 - 1 for 0xFF
    EXPECT_EQ(hashtable_hash("\xFF"), (5381u * 33u - 1u) % 128000u);
    // With no characters the starting value is returned as it is, being below the table size.
    EXPECT_EQ(hashtable_hash(""), 5381u);
}

TEST(IdHashTable, InsertFindUpdateDelete)
{
    IdHashTablePtr table = hashtable_create();
    ASSERT_TRUE(table);
    EXPECT_EQ(hashtable_find(table.get(), "J1"), 0);
    EXPECT_EQ(hashtable_insert(table.get(), "J1", 7), 1);
    EXPECT_EQ(hashtable_find(table.get(), "J1"), 7);
    EXPECT_STREQ(hashtable_findkey(table.get(), "J1"), "J1");
    EXPECT_EQ(hashtable_find(table.get(), "j1"), 0) << "look-ups are case sensitive";
    EXPECT_EQ(hashtable_findkey(table.get(), "j1"), nullptr);
    EXPECT_EQ(hashtable_update(table.get(), "J1", 9), 1);
    EXPECT_EQ(hashtable_find(table.get(), "J1"), 9);
    // Updating an unknown key fails and does not insert it.
    EXPECT_EQ(hashtable_update(table.get(), "J2", 1), 0);
    EXPECT_EQ(hashtable_delete(table.get(), "J1"), 1);
    EXPECT_EQ(hashtable_find(table.get(), "J1"), 0);
    EXPECT_EQ(hashtable_delete(table.get(), "J1"), 0);
    // Takes the owning pointer itself and leaves it empty, as the next check shows.
    hashtable_free(table);
    EXPECT_FALSE(table);
}

TEST(IdHashTable, KeysOfOneBucketStayReachable)
{
    IdHashTablePtr table = hashtable_create();
    const auto [first, second] = collidingKeys();
    hashtable_insert(table.get(), first.c_str(), 1);
    hashtable_insert(table.get(), second.c_str(), 2);
    EXPECT_EQ(hashtable_find(table.get(), first.c_str()), 1);
    EXPECT_EQ(hashtable_find(table.get(), second.c_str()), 2);
    // Removing one key must unlink only its own entry and leave its neighbour in the bucket.
    hashtable_delete(table.get(), second.c_str());
    EXPECT_EQ(hashtable_find(table.get(), first.c_str()), 1);
    EXPECT_EQ(hashtable_find(table.get(), second.c_str()), 0);
}

TEST(IdHashTable, LaterDuplicateWinsUntilDeleted)
{
    IdHashTablePtr table = hashtable_create();
    hashtable_insert(table.get(), "P", 1);
    hashtable_insert(table.get(), "P", 2);
    EXPECT_EQ(hashtable_find(table.get(), "P"), 2);
    // One delete removes one entry, the newest, and the older value shows through again.
    hashtable_delete(table.get(), "P");
    EXPECT_EQ(hashtable_find(table.get(), "P"), 1);
}

TEST(IdHashTable, HundredThousandIds)
{
    IdHashTablePtr table = hashtable_create();
    constexpr int count = 100000;
    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(hashtable_insert(table.get(), ("J-" + std::to_string(i)).c_str(), i), 1);
    }
    // Constant time means short buckets: with 128000 buckets none should
    // hold more than a handful of these keys.
    std::size_t longest = 0;
    for (const auto& bucket : table->buckets) {
        // The bucket is walked to count its entries. The explicit type is needed because
        // std::distance returns a signed value.
        longest = std::max<std::size_t>(longest, std::distance(bucket.begin(), bucket.end()));
    }
    EXPECT_LE(longest, 8u);
    // Looked up only after all inserts, so an entry lost or overwritten by a later key would be
    // noticed.
    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(hashtable_find(table.get(), ("J-" + std::to_string(i)).c_str()), i);
    }
}

} // namespace
