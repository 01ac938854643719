#include "model/uuid_lookup_set.h"

#include <gtest/gtest.h>

// Made-up UUIDs that differ in one byte or one field, and random ones: each
// inserted one is found and none of the others, whatever bit of the quick
// map they share.
TEST(UuidLookupSet, HoldsExactlyWhatWasInserted)
{
    QSet<QUuid> members;
    QList<QUuid> others;
    for (uint i = 0; i < 3000; ++i) {
        const QUuid sequential(i + 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, uchar(i % 7));
        const QUuid lastByte(0xffffffffu, 0, 0, 0, 0, 0, 0, 0, 0, uchar(i / 256), uchar(i % 256));
        const QUuid random = QUuid::createUuid();
        for (const QUuid& uuid : {sequential, lastByte, random}) {
            if (i % 2 == 0)
                members.insert(uuid);
            else
                others.append(uuid);
        }
    }
    UuidLookupSet set(members);
    for (const QUuid& uuid : members)
        EXPECT_TRUE(set.contains(uuid)) << uuid.toString().toStdString();
    for (const QUuid& uuid : others)
        EXPECT_FALSE(set.contains(uuid)) << uuid.toString().toStdString();
    EXPECT_FALSE(set.contains(QUuid()));
    EXPECT_TRUE(UuidLookupSet().isEmpty());
    EXPECT_FALSE(UuidLookupSet().contains(QUuid::createUuid()));
}
