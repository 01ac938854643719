/*
 * Reads the results of the reporting periods back from the binary output file and prints them as
 * node and link tables. writeresults checks that there is something to print, obtains the file,
 * sizes one set of buffers and closes the file again; writeperiods refills those buffers period
 * after period. The reads are sequential, so they must follow the order of the blocks in the file.
 */
#include "reportfile.h"

#include "binfile.h"
#include "output.h"
#include "reporttables.h"

#include <algorithm>
#include <new>

namespace zarvo::engine {
namespace {

bool anyenabled(const ReportSettings& report, int first, int last)
{
    return std::any_of(report.fields.begin() + first, report.fields.begin() + last + 1,
        [](const ReportField& field) { return field.enabled != 0; });
}

template <std::size_t count>
bool readblocks(std::array<std::vector<float>, count>& blocks, int n, std::FILE* file)
{
    return std::all_of(blocks.begin(), blocks.end(),
        [n, file](std::vector<float>& block) { return f_read(block.data(), n, file) == n; });
}

// Writes the tables period after period; 106 when the file ends early.
int writeperiods(EngineProject* project, std::FILE* file, PeriodResults& results, bool nodeFields, bool linkFields)
{
    const ReportSettings& report = project->report;
    const NetworkData& network = project->network;
    if (fseeko(file, static_cast<off_t>(project->outputFiles.outEnergyEnd), SEEK_SET) != 0) return 106;
    // The table titles take their time from hydraulicTime, so it is moved along with the periods.
    project->times.hydraulicTime = project->times.reportStart;
    for (int period = 0; period < report.periodCount; ++period) {
        if (!readblocks(results.node, network.nodeCount, file)) return 106;
        if (nodeFields && report.nodeSelection > 0) writenodetable(project, results);
        // The link blocks are read even when no link table is wanted, because the next period's
        // node blocks start after them.
        if (!readblocks(results.link, network.linkCount, file)) return 106;
        if (linkFields && report.linkSelection > 0) writelinktable(project, results);
        project->times.hydraulicTime = latertime(project->times.hydraulicTime, project->times.reportStep);
    }
    return 0;
}

} // namespace

int writeresults(EngineProject* project)
{
    const ReportSettings& report = project->report;
    if (report.nodeSelection == 0 && report.linkSelection == 0) return 0;
    const bool nodeFields = anyenabled(report, Quantity::Elevation, Quantity::Quality);
    const bool linkFields = anyenabled(report, Quantity::Length, Quantity::FrictionFactor);
    if (!nodeFields && !linkFields) return 0;

    OutputFileState& files = project->outputFiles;
    // A file opened here differs from outFile, which later decides between the two ways of
    // closing.
    std::FILE* file = files.outFile ? files.outFile : std::fopen(files.outFileName, "rb");
    if (!file) return 106;
    int error = 0;
    try {
        PeriodResults results;
        // Both kinds share one size with position 0 included: 5 nodes and 8 links give 9 values a
        // block.
        const std::size_t size = static_cast<std::size_t>(std::max(project->network.nodeCount,
                                     project->network.linkCount)) + 1;
        for (auto& block : results.node) block.assign(size, 0.0f);
        for (auto& block : results.link) block.assign(size, 0.0f);
        error = writeperiods(project, file, results, nodeFields, linkFields);
    } catch (const std::bad_alloc&) {
        // Caught here so that the file is still closed below.
        error = 101;
    }
    // A later report opens the file again by its name.
    if (file == files.outFile) {
        closeoutfile(project);
    } else {
        std::fclose(file);
    }
    return error;
}

} // namespace zarvo::engine
