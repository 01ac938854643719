// Opening and closing the binary output file and its statistics scratch file.

#include "output.h"

namespace zarvo::engine {

int openoutfile(EngineProject* project)
{
    closeoutfile(project);
    OutputFileState& files = project->outputFiles;
    files.outFile = std::fopen(files.outFileName, "w+b");
    if (!files.outFile) return 304;
    int error = savenetdata(project);
    files.outNetworkEnd = std::ftell(files.outFile);
    if (error > 100) return error;
    error = saveenergy(project);
    files.outEnergyEnd = std::ftell(files.outFile);
    if (project->report.timeStatistic == TimeStatistic::Series) {
        files.statsFile = files.outFile;
        return error;
    }
    // Periods go to scratch until the statistics replace them.
    files.statsFile = std::fopen(project->statsScratchName, "w+b");
    return files.statsFile ? error : 304;
}

void closeoutfile(EngineProject* project)
{
    OutputFileState& files = project->outputFiles;
    if (files.statsFile && files.statsFile != files.outFile) std::fclose(files.statsFile);
    if (files.outFile) std::fclose(files.outFile);
    files.statsFile = nullptr;
    files.outFile = nullptr;
}

} // namespace zarvo::engine
