/*
 * Reduces the reporting periods in the scratch file to a single period in the output file.
 * writestats takes one result at a time: reduceblock gathers it over the periods, writeresult
 * appends it to the output file, and the keep functions put some results back into the project.
 * The byte offsets depend on the exact layout saveoutput writes, node blocks before link blocks.
 * One set of buffers serves all results, so each must be written and kept before the next is
 * reduced.
 */
#include "outstats.h"

#include "binfile.h"
#include "output.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zarvo::engine {
namespace {

// Indexed from 1 like the project's arrays. Only x has the file's float type; the sums are
// doubles, so adding many periods loses less precision.
struct StatBuffers {
    std::vector<float> x;
    std::vector<double> sum;
    std::vector<double> minimum;
    std::vector<double> maximum;
    std::vector<double> result;
};

bool makebuffers(const EngineProject* project, StatBuffers* buffers)
{
    const std::size_t size = std::max(project->network.nodeCount, project->network.linkCount) + 1;
    try {
        buffers->x.assign(size, 0.0f);
        for (auto* array : {&buffers->sum, &buffers->minimum, &buffers->maximum, &buffers->result})
            array->assign(size, 0.0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// What a saved value counts as: flows by magnitude, statuses as open (1) or
// closed (0).
double statinput(bool link, int variable, float value)
{
    if (!link) return value;
    // Without this, opposite flows would cancel: 5 and -5 average to 5 here, not 0.
    if (variable == 0) return std::fabs(value);
    if (variable == 4) return value >= static_cast<float>(LinkStatus::Open) ? 1.0 : 0.0;
    return value;
}

// Values of 30, 50 and 40 give an average of 40, a minimum of 30, a maximum of 50 and a range of
// 20. The average divides by at least 1.
double statvalue(int statistic, double sum, double minimum, double maximum, int periods)
{
    switch (statistic) {
    case TimeStatistic::Average: return sum / std::max(periods, 1);
    case TimeStatistic::Minimum: return minimum;
    case TimeStatistic::Maximum: return maximum;
    default: return maximum - minimum;
    }
}

// Reduces the block at offset (bytes into each period) of n values over
// all saved periods into buffers.result[1..n].
bool reduceblock(const EngineProject* project, bool link, int variable, long offset, int n, StatBuffers& b)
{
    const NetworkData& network = project->network;
    // With 10 nodes and 9 links, one period takes (40 + 72) * 4 = 448 bytes.
    const long periodBytes = (nodeResultCount * static_cast<long>(network.nodeCount)
        + linkResultCount * static_cast<long>(network.linkCount)) * 4;
    const int periods = project->report.periodCount;
    std::fill(b.sum.begin(), b.sum.end(), 0.0);
    std::fill(b.minimum.begin(), b.minimum.end(), 1e10);
    std::fill(b.maximum.begin(), b.maximum.end(), -1e10);
    std::FILE* file = project->outputFiles.statsFile;
    for (int p = 0; p < periods; ++p) {
        // Besides finding the block, the seek is what C requires when a stream that was just
        // written is read.
        if (std::fseek(file, p * periodBytes + offset, SEEK_SET) != 0) return false;
        if (f_read(b.x.data(), n, file) != n) return false;
        for (int i = 1; i <= n; ++i) {
            const double value = statinput(link, variable, b.x[i]);
            b.sum[i] += value;
            b.minimum[i] = std::min(b.minimum[i], value);
            b.maximum[i] = std::max(b.maximum[i], value);
        }
    }
    const int statistic = project->report.timeStatistic;
    for (int i = 1; i <= n; ++i) b.result[i] = statvalue(statistic, b.sum[i], b.minimum[i], b.maximum[i], periods);
    // Open in 1 of 4 periods averages 0.25 and becomes Closed; 2 of 4 gives 0.5 and Open. For the
    // range, Open means that the link changed state.
    if (link && variable == 4) {
        for (int i = 1; i <= n; ++i) b.result[i] = b.result[i] < 0.5 ? LinkStatus::Closed : LinkStatus::Open;
    }
    return true;
}

bool writeresult(const EngineProject* project, int n, StatBuffers& b)
{
    fillreals(b.x, n, [&](int i) { return b.result[i]; });
    return f_save(b.x.data(), n, project->outputFiles.outFile) == n;
}

// The statistic replaces the current value of the results the engine keeps.
void keepnoderesult(EngineProject* project, int variable, const StatBuffers& b)
{
    HydraulicState& hydraulics = project->hydraulics;
    const auto& factors = project->unitFactors;
    for (int i = 1; i <= project->network.nodeCount; ++i) {
        const double value = b.result[i];
        // Dividing undoes the output conversion. Pressure, number 2, has no array of its own and
        // is passed over.
        if (variable == 0) hydraulics.nodeDemand[i] = value / factors[Quantity::Demand];
        if (variable == 1) hydraulics.nodeHead[i] = value / factors[Quantity::Head];
        if (variable == 3) project->quality.nodeQuality[i] = value / factors[Quantity::Quality];
    }
}

void keeplinkresult(EngineProject* project, int variable, const StatBuffers& b)
{
    // Flow comes back as a magnitude, because statinput dropped its sign.
    if (variable != 0) return;
    for (int k = 1; k <= project->network.linkCount; ++k)
        project->hydraulics.linkFlow[k] = b.result[k] / project->unitFactors[Quantity::Flow];
}

int writestats(EngineProject* project)
{
    StatBuffers b;
    if (!makebuffers(project, &b)) return 101;
    const int nodes = project->network.nodeCount;
    const int links = project->network.linkCount;
    for (int j = 0; j < nodeResultCount; ++j) {
        if (!reduceblock(project, false, j, j * nodes * 4L, nodes, b) || !writeresult(project, nodes, b)) return 308;
        keepnoderesult(project, j, b);
    }
    // In the example of 10 nodes and 9 links, the link blocks start at byte 160 and the statuses
    // at 160 + 4 * 36 = 304.
    const long linkStart = nodeResultCount * nodes * 4L;
    for (int j = 0; j < linkResultCount; ++j) {
        if (!reduceblock(project, true, j, linkStart + j * links * 4L, links, b) || !writeresult(project, links, b))
            return 308;
        keeplinkresult(project, j, b);
    }
    return 0;
}

} // namespace

int savetimestats(EngineProject* project)
{
    const int error = writestats(project);
    // Has to follow writestats, which loops over the real count; the epilogue then records a
    // single period.
    if (error == 0) project->report.periodCount = 1;
    OutputFileState& files = project->outputFiles;
    // Closed after a failure too. The caller must make sure that the scratch file is open and is
    // not the output file, as savefinaloutput does.
    std::fclose(files.statsFile);
    files.statsFile = nullptr;
    return error;
}

} // namespace zarvo::engine
