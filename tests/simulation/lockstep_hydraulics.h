#pragma once

#include "engine/epanet.h"

#include <vector>

// Two engine projects of one network solved side by side, for tests that
// what reaches the engine by one path equals what reaches it by another.
namespace lockstep_hydraulics {

// The index in `to` of each node of `from`, found by its ID.
std::vector<int> nodeIndicesById(EN_Project from, EN_Project to);

struct Outcome {
    int steps = 0;
    long lastTimeS = 0;
};

// Opens and runs both projects' hydraulics step by step, expecting the same
// return codes, times and next steps, and the head of every node of `a`
// within `tolerance` of the same node in `b`; the first difference is a
// fatal test failure.
Outcome run(EN_Project a, EN_Project b, double tolerance);

} // namespace lockstep_hydraulics
