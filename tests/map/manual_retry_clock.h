#pragma once

#include "map/map_retry_backoff.h"

#include <QList>
#include <QPointer>

#include <algorithm>

// A clock the test moves by hand; armed timers fire when it passes them.
class ManualRetryClock : public MapRetryClock {
public:
    qint64 nowMs() const override { return now + readingStepMs; }

    // As Qt's timers do, a negative delay arms nothing.
    void singleShot(int delayMs, QObject* context, std::function<void()> action) override
    {
        delays.append(delayMs);
        if (delayMs < 0)
            return;
        const qint64 early = qint64(delayMs * earliness);
        timers.append({now + delayMs - early, QPointer<QObject>(context), std::move(action)});
    }

    // Moves the time on and fires the timers that have come due, in order.
    void advance(qint64 ms)
    {
        now += ms;
        std::stable_sort(timers.begin(), timers.end(),
                         [](const Timer& a, const Timer& b) { return a.dueMs < b.dueMs; });
        while (!timers.isEmpty() && timers.first().dueMs <= now) {
            const Timer timer = timers.takeFirst();
            if (timer.context)
                timer.action();
        }
    }

    qint64 now = 1'700'000'000'000;
    // A step of what the clock reads that its timers do not take, as a step
    // of the system time is to timers that run on the monotonic clock.
    qint64 readingStepMs = 0;
    double earliness = 0.0; // share of its delay by which a timer fires early, as a coarse one may
    QList<int> delays; // of every timer armed, in order

private:
    struct Timer {
        qint64 dueMs;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    QList<Timer> timers;
};
