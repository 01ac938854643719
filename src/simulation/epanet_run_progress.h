#pragma once

#include <QtGlobal>

#include <atomic>

// How far a run has come: the hydraulics, then each water-quality analysis,
// each a pass over the duration. A pass costs what its steps cost, which
// nothing tells before it has run, so the progress is that of the pass under
// way, told with its place among the passes. Written by the run's worker
// thread as it goes, read by any other.
class EpanetRunProgress {
public:
    // Worker thread: before the first pass, of passes (at least 1) over the
    // duration.
    void begin(int passes, qint64 durationS);
    // Worker thread: the pass (from 0) starts, and reaches the simulation time.
    void startPass(int pass);
    void reach(qint64 timeS);

    // From 0 to 1000 over the pass under way.
    int permille() const { return permille_.load(std::memory_order_relaxed); }
    // The pass under way, 0 for the hydraulics, of how many, and the time it
    // has reached.
    int pass() const { return pass_.load(std::memory_order_relaxed); }
    int passes() const { return passes_.load(std::memory_order_relaxed); }
    qint64 timeS() const { return timeS_.load(std::memory_order_relaxed); }

private:
    qint64 durationS_ = 0;
    std::atomic<int> passes_ {1};
    std::atomic<int> pass_ {0};
    std::atomic<qint64> timeS_ {0};
    std::atomic<int> permille_ {0};
};
