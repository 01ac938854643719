#include "model/id_text_set.h"

#include <gtest/gtest.h>

// Through every growth step each ID is found once, in the position it came
// in; a repeat changes nothing; letter case and blanks tell IDs apart.
TEST(IdTextSet, KeepsEachIdOnceInArrivalOrder)
{
    IdTextSet ids;
    EXPECT_FALSE(ids.contains(QStringLiteral("J1")));
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(ids.insert(QStringLiteral("J%1").arg(i))) << i;
    for (int i = 0; i < 3000; i += 13) {
        EXPECT_FALSE(ids.insert(QStringLiteral("J%1").arg(i))) << i;
        EXPECT_EQ(ids.at(i), QStringLiteral("J%1").arg(i));
    }
    EXPECT_EQ(ids.size(), 3000);
    EXPECT_TRUE(ids.insert(QStringLiteral("j1")));
    EXPECT_TRUE(ids.insert(QStringLiteral("J1 ")));
    EXPECT_TRUE(ids.contains(QStringLiteral("J2999")));
    EXPECT_FALSE(ids.contains(QStringLiteral("J3000")));

    ids.clear();
    EXPECT_EQ(ids.size(), 0);
    EXPECT_FALSE(ids.contains(QStringLiteral("J1")));
    ids.reserve(10);
    EXPECT_TRUE(ids.insert(QStringLiteral("J1")));
    EXPECT_EQ(ids.at(0), QStringLiteral("J1"));
}
