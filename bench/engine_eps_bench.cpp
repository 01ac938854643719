// A 24 h extended-period run in 1 h steps of a generated k x k looped grid
// with daily demand patterns, two pumps lifting from a reservoir into
// headers that feed the grid's edge rows, and three tanks, each pump
// switched on and off by a tank level. Each iteration runs the whole day;
// the counters give the time per hydraulic step (the steps include those
// cut short by tanks and controls) and the allocations per step.

#include "allocation_counter.h"
#include "grid_names.h"

#include "engine/epanet.h"
#include "engine/project.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int feedSpacing = 8;     // every 8th junction of an edge row is fed
constexpr double baseDemand = 0.05; // LPS per junction

void writenodes(std::ostream& out, int k)
{
    out << "[JUNCTIONS]\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << junction(r, c) << " " << (r * 7 + c * 3) % 11 << " " << baseDemand << " DAY\n";
    }
    out << "H1 0\nH2 0\n[RESERVOIRS]\nR1 20\n";
    // Tanks big enough to take a few hours to fill or drain.
    const double diameter = 15 * std::sqrt(k * k / 1000.0);
    out << "[TANKS]\n";
    for (int t = 1; t <= 3; ++t) out << "T" << t << " 40 " << 2 + 2 * t << " 0 10 " << diameter << " 0\n";
}

void writelinks(std::ostream& out, int k)
{
    out << "[PIPES]\n";
    int pipe = 0;
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c) {
            if (c + 1 < k) out << "P" << ++pipe << " " << junction(r, c) << " " << junction(r, c + 1) << " 100 300 120\n";
            if (r + 1 < k) out << "P" << ++pipe << " " << junction(r, c) << " " << junction(r + 1, c) << " 100 300 120\n";
        }
    }
    for (int c = 0; c < k; c += feedSpacing) {
        out << "F" << ++pipe << " H1 " << junction(0, c) << " 50 400 120\n";
        out << "F" << ++pipe << " H2 " << junction(k - 1, c) << " 50 400 120\n";
    }
    const int middle = k / 2;
    out << "TP1 T1 " << junction(middle, 0) << " 50 500 120\n";
    out << "TP2 T2 " << junction(middle, k - 1) << " 50 500 120\n";
    out << "TP3 T3 " << junction(middle, middle) << " 50 500 120\n";
    // Each pump alone can carry the whole day's peak.
    const double designFlow = baseDemand * k * k * 1.5;
    out << "[PUMPS]\nPU1 R1 H1 HEAD C1\nPU2 R1 H2 HEAD C1\n[CURVES]\nC1 " << designFlow << " 35\n";
}

void writenetwork(std::ostream& out, int k)
{
    writenodes(out, k);
    writelinks(out, k);
    out << "[PATTERNS]\nDAY 0.5 0.5 0.5 0.6 0.8 1.0 1.3 1.5 1.4 1.2 1.1 1.0\n"
           "DAY 1.0 1.0 1.1 1.2 1.3 1.5 1.6 1.4 1.1 0.9 0.7 0.6\n"
           "[CONTROLS]\nLINK PU1 CLOSED IF NODE T1 ABOVE 8\nLINK PU1 OPEN IF NODE T1 BELOW 3\n"
           "LINK PU2 CLOSED IF NODE T2 ABOVE 9\nLINK PU2 OPEN IF NODE T2 BELOW 2\n"
           "[TIMES]\nDURATION 24:00\nHYDRAULIC TIMESTEP 1:00\nPATTERN TIMESTEP 1:00\n"
           "[OPTIONS]\nUNITS LPS\nHEADLOSS H-W\n[END]\n";
}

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
            writenetwork(file, k);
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
