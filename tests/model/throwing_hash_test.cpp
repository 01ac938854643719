#include "model/throwing_hash.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

// Enough keys to grow the index many times over; every key is found after
// the growth, none that was never put in is, and the entries keep the
// order they came in.
TEST(ThrowingHash, FindsEveryKeyThroughItsGrowthAndKeepsTheOrder)
{
    constexpr int count = 50000;
    ThrowingHash<QString, int> hash;
    for (int i = 0; i < count; ++i)
        hash.insert(QStringLiteral("J%1").arg(i), i);
    ASSERT_EQ(hash.size(), count);
    int position = 0;
    for (const auto& [key, value] : hash) {
        EXPECT_EQ(key, QStringLiteral("J%1").arg(position));
        EXPECT_EQ(value, position);
        ++position;
    }
    for (int i = 0; i < count; i += 997)
        EXPECT_EQ(hash.value(QStringLiteral("J%1").arg(i), -1), i);
    EXPECT_FALSE(hash.contains(QStringLiteral("J%1").arg(count)));
    EXPECT_EQ(hash.find(QStringLiteral("P1")), nullptr);
    EXPECT_EQ(hash.value(QStringLiteral("P1"), -1), -1);
}

// insert replaces, operator[] keeps what is there, and a table compares by
// its entries, not their order.
TEST(ThrowingHash, ReplacesAndComparesLikeAHash)
{
    ThrowingHash<int, QUuid> hash;
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    hash.insert(7, first);
    hash.insert(7, second);
    EXPECT_EQ(hash.size(), 1);
    EXPECT_EQ(hash.value(7), second);
    EXPECT_EQ(hash[7], second);
    EXPECT_TRUE(hash[8].isNull());
    EXPECT_EQ(hash.size(), 2);
    EXPECT_EQ(hash, (ThrowingHash<int, QUuid>{{8, QUuid()}, {7, second}}));
    EXPECT_FALSE(hash == (ThrowingHash<int, QUuid>{{8, QUuid()}, {7, first}}));

    ThrowingSet<QString> set{"A", "B", "A"};
    EXPECT_EQ(set.size(), 2);
    set.unite(ThrowingSet<QString>{"C", "B"});
    EXPECT_EQ(set, (ThrowingSet<QString>{"C", "B", "A"}));
    EXPECT_EQ(std::vector<QString>(set.begin(), set.end()), (std::vector<QString>{"A", "B", "C"}));
}
