// Records of the hydraulics file: one per solved hydraulic time.

#include "output.h"

#include "binfile.h"

#include <algorithm>
#include <new>

namespace zarvo::engine {
namespace {

// Arrays here are numbered from 1, so the buffer gets one element more than the larger count: 9
// nodes and 12 links give 13 floats, enough for a node block or a link block. Running out of
// memory comes back as false, which savehyd turns into 101 and readhyd into 0.
bool makebuffer(const EngineProject* project, std::vector<float>* buffer)
{
    try {
        buffer->assign(std::max(project->network.nodeCount, project->network.linkCount) + 1, 0.0f);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The blocks go out as demand, head, flow, status and setting, and readhyd takes them back in that
// order, so a change here needs the same change there.
bool writehydarrays(const EngineProject* project, std::vector<float>& x)
{
    const HydraulicState& hydraulics = project->hydraulics;
    const int nodes = project->network.nodeCount;
    const int links = project->network.linkCount;
    std::FILE* file = project->outputFiles.hydFile;
    fillreals(x, nodes, [&](int i) { return hydraulics.nodeDemand[i]; });
    bool written = f_save(x.data(), nodes, file) == nodes;
    fillreals(x, nodes, [&](int i) { return hydraulics.nodeHead[i]; });
    // f_save stands before written in the expression, so later blocks are still attempted after a
    // failed one while the failure is remembered.
    written = f_save(x.data(), nodes, file) == nodes && written;
    fillreals(x, links, [&](int k) {
        // A closed link is stored with zero flow, whatever remainder linkFlow still holds.
        return hydraulics.linkStatus[k] <= LinkStatus::Closed ? 0.0 : hydraulics.linkFlow[k];
    });
    written = f_save(x.data(), links, file) == links && written;
    fillreals(x, links, [&](int k) { return hydraulics.linkStatus[k]; });
    written = f_save(x.data(), links, file) == links && written;
    fillreals(x, links, [&](int k) { return hydraulics.linkSetting[k]; });
    return f_save(x.data(), links, file) == links && written;
}

// Reads n reals into values[1..n] through the float buffer x.
template <class Number>
bool readreals(std::FILE* file, std::vector<float>& x, int n, std::vector<Number>& values)
{
    if (f_read(x.data(), n, file) != n) return false;
    for (int i = 1; i <= n; ++i) values[i] = static_cast<Number>(x[i]);
    return true;
}

} // namespace

int savehyd(EngineProject* project, EngineTime time)
{
    std::vector<float> x;
    if (!makebuffer(project, &x)) return 101;
    std::FILE* file = project->outputFiles.hydFile;
    const bool written = writeint(file, time) && writehydarrays(project, x);
    // A full disk shows first when the buffer is flushed.
    const bool flushed = std::fflush(file) == 0;
    return written && flushed ? 0 : 308;
}

int savehydstep(EngineProject* project, EngineTime step)
{
    std::FILE* file = project->outputFiles.hydFile;
    // A zero step is the one that ends the records: only then does the end mark byte follow it.
    const bool written = writeint(file, step) && (step != 0 || std::fputc(hydFileEndMark, file) != EOF);
    const bool flushed = std::fflush(file) == 0;
    return written && flushed ? 0 : 308;
}

// Success is 1 and failure 0, unlike savehyd, where 0 is success. Values go straight into the
// project, so a read that stops halfway leaves the earlier arrays replaced, while *time changes
// only after all five blocks are in.
int readhyd(EngineProject* project, EngineTime* time)
{
    std::vector<float> x;
    if (!makebuffer(project, &x)) return 0;
    HydraulicState& hydraulics = project->hydraulics;
    const int nodes = project->network.nodeCount;
    const int links = project->network.linkCount;
    std::FILE* file = project->outputFiles.hydFile;
    std::int32_t t = 0;
    if (!readint(file, &t)) return 0;
    const bool read = readreals(file, x, nodes, hydraulics.nodeDemand)
        && readreals(file, x, nodes, hydraulics.nodeHead)
        && readreals(file, x, links, hydraulics.linkFlow)
        && readreals(file, x, links, hydraulics.linkStatus)
        && readreals(file, x, links, hydraulics.linkSetting);
    if (!read) return 0;
    *time = t;
    return 1;
}

int readhydstep(EngineProject* project, EngineTime* step)
{
    std::int32_t s = 0;
    if (!readint(project->outputFiles.hydFile, &s)) return 0;
    *step = s;
    return 1;
}

} // namespace zarvo::engine
