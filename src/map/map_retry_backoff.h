#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

// Back-off of a failed map tile or terrain tile: consecutive failures wait
// 1, 2, 4, 8, 16 and then 30 s before the key may be asked for again.
struct MapRetryFailure {
    int attempts = 0;     // consecutive failures, 1 to 6
    qint64 retryAtMs = 0; // clock ms before which the key is not asked for
};

// The record after one more failure at nowMs; previous is null for a first failure.
MapRetryFailure nextMapRetryFailure(const MapRetryFailure* previous, qint64 nowMs);
int mapRetryDelayMs(int attempts);

// The time and the single-shot timers the repositories work with. The
// default reads the monotonic clock Qt's timers run on, so that a change of
// the system time moves no retry; tests drive their own.
class MapRetryClock {
public:
    virtual ~MapRetryClock() = default;
    virtual qint64 nowMs() const;
    // Calls action after delayMs unless context has been destroyed by then.
    virtual void singleShot(int delayMs, QObject* context, std::function<void()> action);

    static MapRetryClock& system();
};

// The failure records of one repository by key, with their retry timers.
class MapRetryTable {
public:
    explicit MapRetryTable(MapRetryClock* clock) : clock_(clock) {}

    // The key failed and its retry time has not come yet.
    bool backingOff(const QString& key) const;
    QList<QString> keys() const { return records_.keys(); }
    void remove(const QString& key) { records_.remove(key); }
    void clear() { records_.clear(); }

    using Ready = std::function<void(const QString&)>;

    // Counts one more failure of key and arms its timer: ready(key) runs
    // once the clock has reached the retry time, unless context is gone by
    // then or a newer failure, a success or a clear has replaced or removed
    // the record.
    void recordFailure(const QString& key, QObject* context, Ready ready);

private:
    void armRetry(const QString& key, qint64 retryAtMs, int delayMs, QObject* context,
                  Ready ready);

    MapRetryClock* clock_;
    QHash<QString, MapRetryFailure> records_;
};
