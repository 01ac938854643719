// A 24 h chemical run with 5 min quality steps over the saved hydraulics of
// the generated day network (day_network.h), with bulk and wall decay and
// the reservoir and tanks at different concentrations. The hydraulics are
// solved once; each iteration runs the quality day with EN_runQ and
// EN_nextQ. The counters give the time per quality step and check that
// routing allocates nothing once the segment pool has grown (reading each
// hydraulics record is not counted).

#include "allocation_counter.h"
#include "day_network.h"

#include "engine/epanet.h"
#include "engine/project.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr double qualityStepsPerDay = 24 * 12;

const char* const qualitySections = "[QUALITY]\nR1 1.0\nT1 0.6\nT2 0.4\nT3 0.8\n"
                                    "[REACTIONS]\nGLOBAL BULK -0.5\nGLOBAL WALL -0.1\n"
                                    "[TIMES]\nQUALITY TIMESTEP 0:05\n"
                                    "[OPTIONS]\nQUALITY Chlorine mg/L\n";

// A project whose day of hydraulics is solved and saved, with the quality
// solver open.
class QualityDay {
public:
    explicit QualityDay(int k)
    {
        char pattern[] = "/tmp/zarvo-qualbench-XXXXXX";
        directory_ = mkdtemp(pattern) ? pattern : "";
        const std::string input = directory_ + "/day.inp";
        const std::string report = directory_ + "/day.rpt";
        {
            std::ofstream file(input);
            zarvo::bench::writedaynetwork(file, k, qualitySections);
        }
        EN_createproject(&project_);
        ok_ = !directory_.empty() && EN_open(project_, input.c_str(), report.c_str(), "") == 0
            && EN_solveH(project_) <= 6 && EN_openQ(project_) == 0;
    }
    ~QualityDay()
    {
        EN_deleteproject(project_);
        if (!directory_.empty()) std::filesystem::remove_all(directory_);
    }
    QualityDay(const QualityDay&) = delete;
    QualityDay& operator=(const QualityDay&) = delete;

    bool ok() const { return ok_; }
    EN_Project handle() const { return project_; }

    // Runs the quality day; false on an error. Adds the allocations made
    // while routing.
    bool runday(std::size_t* allocations) const
    {
        if (EN_initQ(project_, EN_NOSAVE) != 0) return false;
        long step = 0;
        do {
            long time = 0;
            if (EN_runQ(project_, &time) != 0) return false;
            const std::size_t before = zarvo::bench::allocationCount();
            if (EN_nextQ(project_, &step) != 0) return false;
            *allocations += zarvo::bench::allocationCount() - before;
        } while (step > 0);
        return true;
    }

private:
    std::string directory_;
    EN_Project project_ = nullptr;
    bool ok_ = false;
};

void BM_QualityDay(benchmark::State& state)
{
    QualityDay day(gridside(state));
    std::size_t warmup = 0;
    if (!day.ok() || !day.runday(&warmup)) { // grows the segment pool
        state.SkipWithError("the network did not open or the run failed");
        return;
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        if (!day.runday(&allocations)) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    if (allocations != 0) state.SkipWithError("routing allocated memory");
    const EngineProject* project = day.handle();
    state.counters["junctions"] = static_cast<double>(project->network.junctionCount);
    state.counters["secondsPerQualityStep"] = benchmark::Counter(
        qualityStepsPerDay, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["segments"] = project->quality.massBalance.segmentCount;
    state.counters["massRatio"] = project->quality.massBalance.ratio;
}

} // namespace

BENCHMARK(BM_QualityDay)->Arg(10000)->Unit(benchmark::kMillisecond);
