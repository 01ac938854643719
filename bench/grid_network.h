#pragma once

// Shared by the benchmarks that generate k x k grid networks: sizes, names
// and the grid of pipes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ostream>
#include <string>

// Side of the square grid closest to the benchmark's junction count.
inline int gridside(const benchmark::State& state)
{
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
}

// Identifier of the junction in row r, column c.
inline std::string junction(int r, int c)
{
    return std::string("J").append(std::to_string(r)).append("_").append(std::to_string(c));
}

// The grid's pipes, P1 upwards, each joining a junction to its right and lower
// neighbours, the junction in row r, column c named id(r, c); returns the
// number written.
template <typename Id>
int writegridpipes(std::ostream& out, int k, const Id& id)
{
    int pipe = 0;
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c) {
            if (c + 1 < k) out << "P" << ++pipe << " " << id(r, c) << " " << id(r, c + 1) << " 100 300 120\n";
            if (r + 1 < k) out << "P" << ++pipe << " " << id(r, c) << " " << id(r + 1, c) << " 100 300 120\n";
        }
    }
    return pipe;
}

inline int writegridpipes(std::ostream& out, int k)
{
    return writegridpipes(out, k, junction);
}
