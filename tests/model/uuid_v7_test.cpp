#include "model/uuid_v7.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <thread>

TEST(UuidV7, CarriesVersionVariantAndTimeStamp)
{
    // Many UUIDs in one millisecond run a thread's clock ahead of the wall
    // clock by design; a new thread starts with a clock of its own, whatever
    // this thread created before.
    qint64 before = 0;
    qint64 after = 0;
    QUuid uuid;
    std::thread([&] {
        before = QDateTime::currentMSecsSinceEpoch();
        uuid = createUuidV7();
        after = QDateTime::currentMSecsSinceEpoch();
    }).join();
    const QByteArray bytes = uuid.toRfc4122();

    EXPECT_EQ(static_cast<unsigned char>(bytes[6]) >> 4, 7u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) >> 6, 0b10u);
    qint64 stampMs = 0;
    for (int i = 0; i < 6; ++i)
        stampMs = (stampMs << 8) | static_cast<unsigned char>(bytes[i]);
    EXPECT_GE(stampMs, before);
    EXPECT_LE(stampMs, after);
}

TEST(UuidV7, TenThousandInARowAreStrictlyIncreasing)
{
    QUuid previous = createUuidV7();
    for (int i = 0; i < 10000; ++i) {
        const QUuid next = createUuidV7();
        ASSERT_LT(previous.toRfc4122(), next.toRfc4122()) << "at " << i;
        ASSERT_LT(previous, next) << "at " << i;
        previous = next;
    }
}
