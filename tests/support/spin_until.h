#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until done() holds, waking on every event rather than
// polling, so that 1 ms timers run at their pace. False after the timeout,
// which only bounds a failing test: a loaded machine may take seconds to
// start a renderer.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer guard; // wakes the loop at the timeout at the latest
    guard.start(timeoutMs);
    while (!done()) {
        if (elapsed.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// For work that finishes on another thread without posting an event: a 1 ms
// timer wakes the loop to look again.
inline bool pollUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QTimer poll;
    poll.start(1);
    return spinUntil(done, timeoutMs);
}
