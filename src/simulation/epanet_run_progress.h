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

    // From 0 to 1000.
    int permille() const { return permille_.load(std::memory_order_relaxed); }

private:
    int passes_ = 1;
    int pass_ = 0;
    qint64 durationS_ = 0;
    std::atomic<int> permille_ {0};
};
