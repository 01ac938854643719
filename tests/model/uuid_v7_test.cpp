#include "model/uuid_v7.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(UuidV7, CarriesVersionVariantAndTimeStamp)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QUuid uuid = createUuidV7();
    const QByteArray bytes = uuid.toRfc4122();

    EXPECT_EQ(static_cast<unsigned char>(bytes[6]) >> 4, 7u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) >> 6, 0b10u);
    qint64 stampMs = 0;
    for (int i = 0; i < 6; ++i)
        stampMs = (stampMs << 8) | static_cast<unsigned char>(bytes[i]);
    EXPECT_GE(stampMs, before);
    EXPECT_LE(stampMs, QDateTime::currentMSecsSinceEpoch() + 1);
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
