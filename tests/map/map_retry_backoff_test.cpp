#include "map/map_retry_backoff.h"

#include "manual_retry_clock.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Timers that fire 5 % early, as Qt's coarse timers may: every failure is
// still announced at its retry time, when the key is no longer refused, and
// not a millisecond before.
TEST(MapRetryTable, ATimerThatFiresEarlyWaitsForTheRetryTime)
{
    ManualRetryClock clock;
    clock.earliness = 0.05;
    MapRetryTable table(&clock);
    QObject context;
    QList<qint64> readyAt;
    const auto ready = [&](const QString& key) {
        EXPECT_EQ(key, "k");
        EXPECT_FALSE(table.backingOff(key)) << "a request now goes out";
        readyAt.append(clock.now);
    };
    for (const int delayMs : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        SCOPED_TRACE(delayMs);
        const qint64 failedAt = clock.now;
        const qsizetype announced = readyAt.size();
        table.recordFailure("k", &context, ready);
        clock.advance(delayMs * 95 / 100);
        EXPECT_TRUE(table.backingOff("k"));
        clock.advance(delayMs * 5 / 100 - 1);
        EXPECT_EQ(readyAt.size(), announced) << "the early timer waits again";
        clock.advance(1);
        ASSERT_EQ(readyAt.size(), announced + 1);
        EXPECT_EQ(readyAt.last(), failedAt + delayMs);
    }

    // A newer failure silences the older timer while it waits again.
    table.recordFailure("k", &context, ready);
    clock.advance(30000 * 95 / 100);
    table.recordFailure("k", &context, ready);
    clock.advance(30000 * 5 / 100);
    EXPECT_EQ(readyAt.size(), 7);
    clock.advance(30000);
    EXPECT_EQ(readyAt.size(), 8);
}

} // namespace
