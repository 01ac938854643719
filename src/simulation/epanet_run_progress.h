#pragma once

#include <QtGlobal>

#include <atomic>

// How far a run has come: the hydraulics, then each water-quality analysis,
// each a pass over the duration. Written by the run's worker thread as it
// goes, read by any other.
class EpanetRunProgress {
public:
    // Worker thread: before the first pass, of passes (at least 1) over the
    // duration.
    void begin(int passes, qint64 durationS);
    // Worker thread: the pass (from 0) starts, and reaches the simulation time.
    void startPass(int pass);
    void reach(qint64 timeS);

    // From 0 to 1000 over the whole run.
    int permille() const { return permille_.load(std::memory_order_relaxed); }
    // The pass under way, 0 for the hydraulics, and the time it has reached.
    int pass() const { return pass_.load(std::memory_order_relaxed); }
    qint64 timeS() const { return timeS_.load(std::memory_order_relaxed); }

private:
    int passes_ = 1;
    qint64 durationS_ = 0;
    std::atomic<int> pass_ {0};
    std::atomic<qint64> timeS_ {0};
    std::atomic<int> permille_ {0};
};
