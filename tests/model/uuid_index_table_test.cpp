#include "model/uuid_index_table.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Made-up keys that differ in one field only, as tests and imports make
// them: the worst case for clustering.
QUuid sequentialUuid(uint value, bool highField)
{
    return highField ? QUuid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uchar>(value & 0xff))
                     : QUuid(value, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

// Through every growth step and after removals (which shift later entries
// of a probe run back) the table answers as an ordered map with the same
// first-insert-wins rule.
TEST(UuidIndexTable, AnswersAsAMapThroughGrowthAndRemoval)
{
    UuidIndexTable table;
    std::map<QString, std::int32_t> reference;
    EXPECT_EQ(table.value(QUuid::createUuid()), UuidIndexTable::npos);
    for (std::int32_t i = 0; i < 20000; ++i) {
        const QUuid key = i % 3 == 0 ? QUuid::createUuid() : sequentialUuid(i / 3, false);
        table.insertIfAbsent(key, i);
        reference.emplace(key.toString(), i);
        // Repeats are ignored: the earlier position stays.
        table.insertIfAbsent(key, -5);
    }
    table.insertIfAbsent(QUuid(), 7);
    reference.emplace(QUuid().toString(), 7);
    ASSERT_EQ(table.size(), static_cast<qsizetype>(reference.size()));
    for (const auto& [text, position] : reference)
        EXPECT_EQ(table.value(QUuid::fromString(text)), position) << text.toStdString();
    EXPECT_FALSE(table.contains(sequentialUuid(1, true)));

    std::vector<QUuid> removed;
    for (auto it = reference.begin(); it != reference.end();) {
        if (it->second % 2 == 0) {
            removed.push_back(QUuid::fromString(it->first));
            table.remove(removed.back());
            it = reference.erase(it);
        } else {
            ++it;
        }
    }
    table.remove(sequentialUuid(2, true));
    ASSERT_EQ(table.size(), static_cast<qsizetype>(reference.size()));
    for (const auto& [text, position] : reference)
        EXPECT_EQ(table.value(QUuid::fromString(text)), position) << text.toStdString();
    for (const QUuid& key : removed)
        EXPECT_FALSE(table.contains(key)) << key.toString().toStdString();
}

TEST(UuidIndexTable, AssignClearAndReserve)
{
    UuidIndexTable table;
    table.reserve(1000);
    const QUuid key = sequentialUuid(3, true);
    table.insert(key, 1);
    table.insert(key, 2);
    EXPECT_EQ(table.value(key), 2);
    EXPECT_EQ(table.size(), 1);
    table.clear();
    EXPECT_EQ(table.size(), 0);
    EXPECT_FALSE(table.contains(key));
    table.insertIfAbsent(key, 4);
    EXPECT_EQ(table.value(key), 4);
}
