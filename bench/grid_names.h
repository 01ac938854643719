#pragma once

// Shared by the benchmarks that generate k x k grid networks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

// Side of the square grid closest to the benchmark's junction count.
inline int gridside(const benchmark::State& state)
{
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
}

// Identifier of the junction in row r, column c.
inline std::string junction(int r, int c)
{
    return "J" + std::to_string(r) + "_" + std::to_string(c);
}
