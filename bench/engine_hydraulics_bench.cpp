// One steady hydraulic solve of a generated k x k looped grid of pipes, fed
// by two reservoirs along its first and last rows, read from an input file
// like any network. Each iteration restarts the link flows and solves; the
// counters give the trials per solve and check that solving allocates
// nothing.

#include "allocation_counter.h"
#include "grid_network.h"

#include "engine/epanet.h"
#include "engine/project.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int feedSpacing = 8; // every 8th junction of an edge row is fed

void writegrid(std::ostream& out, int k)
{
    out << "[JUNCTIONS]\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << junction(r, c) << " " << (r * 7 + c * 3) % 11 << " 0.05\n";
    }
    out << "[RESERVOIRS]\nR1 80\nR2 80\n[PIPES]\n";
    int pipe = writegridpipes(out, k);
    for (int c = 0; c < k; c += feedSpacing) {
        out << "F" << ++pipe << " R1 " << junction(0, c) << " 50 400 120\n";
        out << "F" << ++pipe << " R2 " << junction(k - 1, c) << " 50 400 120\n";
    }
    out << "[OPTIONS]\nUNITS LPS\nHEADLOSS H-W\n[END]\n";
}

// A project holding the grid with the hydraulic solver open.
class GridProject {
public:
    explicit GridProject(int k)
    {
        char pattern[] = "/tmp/zarvo-hydbench-XXXXXX";
        directory_ = mkdtemp(pattern) ? pattern : "";
        const std::string input = directory_ + "/grid.inp";
        const std::string report = directory_ + "/grid.rpt";
        {
            std::ofstream file(input);
            writegrid(file, k);
        }
        EN_createproject(&project_);
        ok_ = EN_open(project_, input.c_str(), report.c_str(), "") == 0 && EN_openH(project_) == 0;
    }
    ~GridProject()
    {
        EN_deleteproject(project_);
        if (!directory_.empty()) std::filesystem::remove_all(directory_);
    }
    GridProject(const GridProject&) = delete;
    GridProject& operator=(const GridProject&) = delete;

    bool ok() const { return ok_; }
    EN_Project handle() const { return project_; }

private:
    std::string directory_;
    EN_Project project_ = nullptr;
    bool ok_ = false;
};

void BM_SteadySolve(benchmark::State& state)
{
    GridProject grid(gridside(state));
    if (!grid.ok()) {
        state.SkipWithError("the grid network did not open");
        return;
    }
    std::size_t allocations = 0;
    double trials = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EN_initH(grid.handle(), EN_INITFLOW);
        state.ResumeTiming();
        const std::size_t before = zarvo::bench::allocationCount();
        long time = 0;
        if (EN_runH(grid.handle(), &time) != 0) state.SkipWithError("the solve did not balance cleanly");
        allocations += zarvo::bench::allocationCount() - before;
        trials += grid.handle()->hydraulics.iterations;
    }
    if (allocations != 0) state.SkipWithError("a solve allocated memory");
    state.counters["junctions"] = static_cast<double>(grid.handle()->network.junctionCount);
    state.counters["trialsPerSolve"] = benchmark::Counter(trials, benchmark::Counter::kAvgIterations);
    state.counters["allocationsPerSolve"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_SteadySolve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
