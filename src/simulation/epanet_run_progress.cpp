/*
 * Each value is a separate relaxed atomic, so a reader may briefly see a new pass beside the old
 * permille.
 */
#include "simulation/epanet_run_progress.h"

#include <algorithm>

void EpanetRunProgress::begin(int passes, qint64 durationS)
{
    // Stored before startPass(), which clamps against it.
    passes_.store(std::max(1, passes), std::memory_order_relaxed);
    durationS_ = durationS;
    startPass(0);
}

void EpanetRunProgress::startPass(int pass)
{
    pass_.store(std::clamp(pass, 0, passes() - 1), std::memory_order_relaxed);
    reach(0);
}

void EpanetRunProgress::reach(qint64 timeS)
{
    timeS_.store(timeS, std::memory_order_relaxed);
    // With a duration of 7200, time 1800 gives 0.25, hence 250; a duration of 0 gives 0.
    const double within = durationS_ > 0 ? std::clamp(double(timeS) / double(durationS_), 0.0, 1.0) : 0.0;
    permille_.store(int(within * 1000.0), std::memory_order_relaxed);
}
