#include "simulation/epanet_run_progress.h"

#include <algorithm>

void EpanetRunProgress::begin(int passes, qint64 durationS)
{
    passes_ = std::max(1, passes);
    durationS_ = durationS;
    startPass(0);
}

void EpanetRunProgress::startPass(int pass)
{
    pass_ = std::clamp(pass, 0, passes_ - 1);
    reach(0);
}

void EpanetRunProgress::reach(qint64 timeS)
{
    const double within = durationS_ > 0 ? std::clamp(double(timeS) / double(durationS_), 0.0, 1.0) : 0.0;
    permille_.store(int((pass_ + within) * 1000.0 / passes_), std::memory_order_relaxed);
}
