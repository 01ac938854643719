#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console table, followed by how each benchmark's cost grows from its
// smallest to its largest size: the ratio of its "time_per_..." counter when
// it has one, else of its CPU time per iteration.
class SizeRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measurement {
        std::string metric;
        double cost = 0.0;
    };

    // Per benchmark, the cost at each size (its first argument).
    std::map<std::string, std::map<long long, Measurement>> costs;
};
