#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

// Milliseconds of a monotonic clock; replaceable so that time can be driven
// by hand.
using MapMonotonicClock = std::function<qint64()>;

inline qint64 mapSteadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Elapsed time between readings of a monotonic clock; invalid until started.
class MapStopwatch {
public:
    bool isValid() const { return valid_; }
    void invalidate() { valid_ = false; }
    void start(qint64 nowMs)
    {
        startMs_ = nowMs;
        valid_ = true;
    }
    qint64 elapsed(qint64 nowMs) const { return nowMs - startMs_; }
    // The time since the last start, and starts again.
    qint64 restart(qint64 nowMs)
    {
        const qint64 passed = nowMs - startMs_;
        start(nowMs);
        return passed;
    }

private:
    qint64 startMs_ = 0;
    bool valid_ = false;
};
