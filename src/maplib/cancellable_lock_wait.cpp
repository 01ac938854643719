/*
 * Waits for a lock file in short slices, asking stop() before each one, so a stop is noticed after
 * about one slice at most.
 */
#include "maplib/cancellable_lock_wait.h"

#include <QDeadlineTimer>
#include <QLockFile>

#include <algorithm>

namespace Zarvo::Map {

namespace {

// How long a wait goes on before it looks at stop() again.
constexpr qint64 kSliceMs = 50;

} // namespace

LockWait waitForLock(QLockFile& lock, int waitMs, const std::function<bool()>& stop)
{
    const QDeadlineTimer deadline = waitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(waitMs);
    for (;;) {
        if (stop())
            return LockWait::Stopped;
        // A wait of 120 ms is cut into about 50, 50 and 20. An endless deadline reports -1 as its
        // remaining time, which tryLock would take as a wait without limit.
        const qint64 slice = deadline.isForever() ? kSliceMs : std::min(deadline.remainingTime(), kSliceMs);
        if (lock.tryLock(static_cast<int>(slice)))
            return LockWait::Locked;
        // LockFailedError means that another holder has the lock; other errors would not pass by
        // waiting.
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return LockWait::Failed;
    }
}

} // namespace Zarvo::Map
