#include "map/map_retry_backoff.h"

#include "map/map_stopwatch.h"

#include <QTimer>

namespace {

constexpr int maxAttempts = 6;
constexpr int firstDelayMs = 1000;
constexpr int maxDelayMs = 30000;

// What is left of the key's wait, never more than its whole delay: a retry
// time further off can only come from a clock that stepped back, and is due.
qint64 remainingWaitMs(const MapRetryFailure& failure, qint64 nowMs)
{
    const qint64 remaining = failure.retryAtMs - nowMs;
    return remaining > mapRetryDelayMs(failure.attempts) ? 0 : qMax<qint64>(0, remaining);
}

} // namespace

int mapRetryDelayMs(int attempts)
{
    const qint64 delay = qint64(firstDelayMs) << qBound(0, attempts - 1, 30);
    return int(qMin<qint64>(delay, maxDelayMs));
}

MapRetryFailure nextMapRetryFailure(const MapRetryFailure* previous, qint64 nowMs)
{
    const int attempts = previous ? qMin(previous->attempts + 1, maxAttempts) : 1;
    return {attempts, nowMs + mapRetryDelayMs(attempts)};
}

qint64 MapRetryClock::nowMs() const
{
    return mapSteadyClockMs();
}

void MapRetryClock::singleShot(int delayMs, QObject* context, std::function<void()> action)
{
    QTimer::singleShot(delayMs, context, std::move(action));
}

MapRetryClock& MapRetryClock::system()
{
    static MapRetryClock clock;
    return clock;
}

bool MapRetryTable::backingOff(const QString& key) const
{
    const auto record = records_.constFind(key);
    return record != records_.cend() && remainingWaitMs(*record, clock_->nowMs()) > 0;
}

void MapRetryTable::recordFailure(const QString& key, QObject* context, Ready ready)
{
    const auto previous = records_.constFind(key);
    const MapRetryFailure failure =
        nextMapRetryFailure(previous == records_.cend() ? nullptr : &*previous, clock_->nowMs());
    records_.insert(key, failure);
    armRetry(key, failure.retryAtMs, mapRetryDelayMs(failure.attempts), context, std::move(ready));
}

// A timer may fire before its time (Qt's coarse timers do, by up to 5 %),
// when the key would still be refused: it waits again for what remains.
void MapRetryTable::armRetry(const QString& key, qint64 retryAtMs, int delayMs, QObject* context,
                             Ready ready)
{
    clock_->singleShot(delayMs, context, [this, key, retryAtMs, context, ready = std::move(ready)] {
        const auto current = records_.constFind(key);
        if (current == records_.cend() || current->retryAtMs != retryAtMs)
            return;
        const qint64 remainingMs = remainingWaitMs(*current, clock_->nowMs());
        if (remainingMs > 0)
            armRetry(key, retryAtMs, int(remainingMs), context, ready);
        else
            ready(key);
    });
}
