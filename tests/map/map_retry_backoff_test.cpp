#include "map/map_retry_backoff.h"

#include "manual_retry_clock.h"

#include <QDeadlineTimer>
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

// A clock that steps back while a key waits, by an hour or by more than
// the 24.8 days a delay in int milliseconds holds: the key is announced when
// its timer has run its delay, no longer refused then, and no timer is ever
// armed with a delay outside the back-off's.
TEST(MapRetryTable, AClockThatStepsBackHoldsNoKeyLonger)
{
    constexpr qint64 kHourMs = 3'600'000;
    for (const qint64 stepMs : {kHourMs, 25 * 24 * kHourMs}) {
        SCOPED_TRACE(stepMs);
        ManualRetryClock clock;
        MapRetryTable table(&clock);
        QObject context;
        int announced = 0;
        table.recordFailure("k", &context, [&](const QString&) { ++announced; });
        table.recordFailure("k", &context, [&](const QString&) { ++announced; });
        clock.readingStepMs = -stepMs;
        EXPECT_FALSE(table.backingOff("k")) << "the wait cannot be told; the key is due";
        clock.advance(1999);
        EXPECT_EQ(announced, 0);
        clock.advance(1);
        EXPECT_EQ(announced, 1);
        EXPECT_FALSE(table.backingOff("k"));

        // A failure after the step waits its own delay on the clock as it reads now.
        table.recordFailure("k", &context, [&](const QString&) { ++announced; });
        EXPECT_TRUE(table.backingOff("k"));
        clock.advance(4000);
        EXPECT_EQ(announced, 2);
        for (const int delayMs : clock.delays) {
            EXPECT_GE(delayMs, 0);
            EXPECT_LE(delayMs, 30000);
        }
    }
}

// The repositories' clock is the one Qt's timers run on, not the system time.
TEST(MapRetryClock, ReadsTheClockOfQtsTimers)
{
    const qint64 timers = QDeadlineTimer::current().deadline();
    EXPECT_NEAR(double(MapRetryClock::system().nowMs()), double(timers), 1000.0);
}

} // namespace
