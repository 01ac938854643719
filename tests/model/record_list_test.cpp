#include "model/record_list.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Record {
    QString name;
    int value = 0;
    bool operator==(const Record&) const = default;
};

RecordList<Record> numbered(int count)
{
    RecordList<Record> list;
    for (int i = 0; i < count; ++i)
        list.append({QString::number(i), i});
    return list;
}

std::vector<int> valuesOf(const RecordList<Record>& list)
{
    std::vector<int> values;
    for (const Record& record : list)
        values.push_back(record.value);
    return values;
}

} // namespace

// A copy is a value: whatever way one side is written, by index, through
// iteration, by removal or insertion, the other keeps what it held.
TEST(RecordList, CopiesNeverChangeThroughEachOther)
{
    const RecordList<Record> original = numbered(5);
    RecordList<Record> copy = original;
    copy[1].value = 10;
    for (Record& record : copy)
        record.name += QStringLiteral("!");
    copy.removePositions({0, 3});
    copy.insert(1, {QStringLiteral("new"), 7});
    copy.detach();
    copy.last().value = 40;

    EXPECT_EQ(valuesOf(original), (std::vector<int> {0, 1, 2, 3, 4}));
    EXPECT_EQ(original.at(1).name, QStringLiteral("1"));
    EXPECT_EQ(valuesOf(copy), (std::vector<int> {10, 7, 2, 40}));
    EXPECT_EQ(copy.at(0).name, QStringLiteral("1!"));
    EXPECT_FALSE(copy == original);
    EXPECT_TRUE(numbered(3) == numbered(3));
}

// Removal keeps the rest in order; removing nothing leaves the list on its
// storage.
TEST(RecordList, RemovesPositionsInOrder)
{
    RecordList<Record> list = numbered(8);
    list.removePositions({0, 2, 7});
    EXPECT_EQ(valuesOf(list), (std::vector<int> {1, 3, 4, 5, 6}));
    list.removePositions({4});
    EXPECT_EQ(valuesOf(list), (std::vector<int> {1, 3, 4, 5}));

    const void* storage = list.constData();
    list.removePositions({});
    EXPECT_EQ(list.constData(), storage);
}

// Gaps on either side of the longest run of survivors close from that side;
// each removed record is released once and every survivor is kept.
TEST(RecordList, RemovalReleasesExactlyTheRemovedRecords)
{
    struct Held {
        int value = 0;
        std::shared_ptr<int> token;
    };
    const std::vector<std::vector<qsizetype>> removals{
        {0, 1, 9}, {8, 9}, {0, 3, 5, 9}, {1, 2, 6, 7}, {4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    for (const std::vector<qsizetype>& positions : removals) {
        const auto token = std::make_shared<int>();
        RecordList<Held> list;
        std::vector<int> expected;
        for (int i = 0; i < 10; ++i) {
            list.append({i, token});
            if (!std::binary_search(positions.cbegin(), positions.cend(), qsizetype(i)))
                expected.push_back(i);
        }
        list.removePositions(positions);
        std::vector<int> values;
        for (const Held& held : list)
            values.push_back(held.value);
        EXPECT_EQ(values, expected);
        EXPECT_EQ(token.use_count(), qsizetype(expected.size()) + 1);
    }
}
