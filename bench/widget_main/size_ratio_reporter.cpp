/*
 * Gathers one cost per benchmark and size as results arrive, and holds them until Finalize turns
 * them into growth ratios, since ReportRuns can be called many times before that.
 */
#include "size_ratio_reporter.h"

#include <cstdio>
#include <string>

namespace {

bool isTimePerItem(const std::string& name)
{
    return name.rfind("time_per_", 0) == 0;
}

} // namespace

void SizeRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration || run.run_name.args.empty())
            continue;
        Measurement measurement{"time per iteration", run.GetAdjustedCPUTime()};
        for (const auto& [name, counter] : run.counters) {
            if (isTimePerItem(name))
                measurement = {name, counter.value};
        }
        // stoll stops at the first non-digit, so arguments "100/3" count as size 100; a later run
        // of the same size replaces the earlier one.
        const long long size = std::stoll(run.run_name.args);
        costs[run.run_name.function_name][size] = measurement;
    }
}

void SizeRatioReporter::Finalize()
{
    for (const auto& [name, bySize] : costs) {
        if (bySize.size() < 2)
            continue;
        // The map is ordered by size: costs of 2 at 10 and 5 at 1000 print 2.50.
        const auto& [smallSize, small] = *bySize.begin();
        const auto& [largeSize, large] = *bySize.rbegin();
        std::printf("%s: %s at %lld / at %lld = %.2f\n", name.c_str(), large.metric.c_str(), largeSize,
                    smallSize, small.cost > 0.0 ? large.cost / small.cost : 0.0);
    }
    std::fflush(stdout);
    ConsoleReporter::Finalize();
}
