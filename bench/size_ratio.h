#pragma once

// Benchmarks that run one family at a small and then a large size report
// how much longer an iteration takes at the large one.

#include <map>
#include <string>
#include <utility>

namespace zarvo::bench {

// Seconds per iteration at `size` over those of the smallest size of the
// family run so far in this process (1 for the smallest itself).
inline double ratioToSmallestSize(const std::string& family, long size, double secondsPerIteration)
{
    static std::map<std::string, std::pair<long, double>> smallest;
    auto [entry, first] = smallest.try_emplace(family, size, secondsPerIteration);
    if (!first && size <= entry->second.first)
        entry->second = {size, secondsPerIteration};
    return secondsPerIteration / entry->second.second;
}

} // namespace zarvo::bench
