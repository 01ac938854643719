// A 24 h extended-period run in 1 h steps of a generated k x k looped grid
// with daily demand patterns, two pumps lifting from a reservoir into
// headers that feed the grid's edge rows, and three tanks, each pump
// switched on and off by a tank level. Each iteration runs the whole day;
// the counters give the time per hydraulic step (the steps include those
// cut short by tanks and controls) and the allocations per step.

#include "allocation_counter.h"
#include "day_network.h"

#include "engine/epanet.h"
#include "engine/project.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A project holding the network with the hydraulic solver open.
class DayProject {
public:
    explicit DayProject(int k)
    {
        char pattern[] = "/tmp/zarvo-epsbench-XXXXXX";
        directory_ = mkdtemp(pattern) ? pattern : "";
        const std::string input = directory_ + "/day.inp";
        const std::string report = directory_ + "/day.rpt";
        {
            std::ofstream file(input);
            zarvo::bench::writedaynetwork(file, k);
        }
        EN_createproject(&project_);
        ok_ = !directory_.empty() && EN_open(project_, input.c_str(), report.c_str(), "") == 0
            && EN_openH(project_) == 0;
    }
    ~DayProject()
    {
        EN_deleteproject(project_);
        if (!directory_.empty()) std::filesystem::remove_all(directory_);
    }
    DayProject(const DayProject&) = delete;
    DayProject& operator=(const DayProject&) = delete;

    bool ok() const { return ok_; }
    EN_Project handle() const { return project_; }

    // Runs the whole day; the number of hydraulic steps, or -1 on an error.
    long runday() const
    {
        if (EN_initH(project_, EN_NOSAVE) != 0) return -1;
        long steps = 0;
        long step = 0;
        do {
            long time = 0;
            if (EN_runH(project_, &time) > 100 || EN_nextH(project_, &step) != 0) return -1;
            ++steps;
        } while (step > 0);
        return steps;
    }

private:
    std::string directory_;
    EN_Project project_ = nullptr;
    bool ok_ = false;
};

void BM_DayInHourSteps(benchmark::State& state)
{
    DayProject day(gridside(state));
    if (!day.ok()) {
        state.SkipWithError("the network did not open");
        return;
    }
    double steps = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = zarvo::bench::allocationCount();
        const long taken = day.runday();
        allocations += zarvo::bench::allocationCount() - before;
        if (taken < 0) {
            state.SkipWithError("the run failed");
            return;
        }
        steps += static_cast<double>(taken);
    }
    state.counters["junctions"] = static_cast<double>(day.handle()->network.junctionCount);
    state.counters["stepsPerDay"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["secondsPerStep"] = benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocationsPerStep"] = static_cast<double>(allocations) / steps;
    state.counters["highestWarning"] = day.handle()->warningFlag;
}

} // namespace

BENCHMARK(BM_DayInHourSteps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
