#include "model/record_list.h"

#include <QString>

#include <gtest/gtest.h>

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

// Removal keeps the rest in order, asks each record once, and leaves a list
// with nothing to remove on the same storage.
TEST(RecordList, RemovesInOrder)
{
    RecordList<Record> list = numbered(8);
    list.removePositions({0, 2, 7});
    EXPECT_EQ(valuesOf(list), (std::vector<int> {1, 3, 4, 5, 6}));

    int asked = 0;
    EXPECT_EQ(list.removeInOrder([&](const Record& r) { return ++asked, r.value % 2 == 1; }), 3);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(valuesOf(list), (std::vector<int> {4, 6}));

    const void* storage = list.constData();
    EXPECT_EQ(list.removeInOrder([](const Record&) { return false; }), 0);
    EXPECT_EQ(list.constData(), storage);
}
