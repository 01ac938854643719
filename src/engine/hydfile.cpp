/*
 * Opens the hydraulics file in the mode held in outputFiles and settles its header. openhydfile
 * closes any earlier handle, opens by mode, then writes a fresh header or checks the one it finds,
 * and records where the header ends. inithyd later rewinds a file being saved to that position.
 * usehydfile puts the same path into Use mode and returns the project to Scratch mode when the
 * file is refused.
 */
#include "hydfile.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zarvo::engine {
namespace {

static_assert(std::endian::native == std::endian::little,
    "result files are little-endian and written straight from memory");

// Counts after the magic number and the version: nodes, links, tanks,
// pumps, valves, duration.
using HydFileCounts = std::array<std::int32_t, 6>;

// checkHeader compares these values as one block, so their order is part of the file format. A
// file saved for a duration of 86400 is refused by the same network set to 3600.
HydFileCounts networkCounts(const EngineProject* project)
{
    const NetworkData& network = project->network;
    return {network.nodeCount, network.linkCount, network.tankCount, network.pumpCount,
        network.valveCount, project->times.duration};
}

std::FILE* openForMode(EngineProject* project)
{
    OutputFileState& files = project->outputFiles;
    switch (files.hydFileMode) {
    case FileMode::Save:
        return std::fopen(files.hydFileName, "w+b");
    case FileMode::Scratch:
        // The whole array is copied, so hydScratchName must be at least as large as hydFileName.
        std::memcpy(files.hydFileName, project->hydScratchName, sizeof files.hydFileName);
        return std::fopen(files.hydFileName, "w+b");
    case FileMode::Use:
        return std::fopen(files.hydFileName, "rb");
    default:
        return nullptr;
    }
}

int writeHeader(EngineProject* project)
{
    const HydFileCounts counts = networkCounts(project);
    const std::int32_t start[2] = {hydFileMagic, hydFileVersion};
    std::FILE* file = project->outputFiles.hydFile;
    if (std::fwrite(start, sizeof start[0], 2, file) != 2
        || std::fwrite(counts.data(), sizeof counts[0], counts.size(), file) != counts.size()) {
        return 308;
    }
    return 0;
}

int checkHeader(EngineProject* project)
{
    std::int32_t start[2] = {};
    HydFileCounts counts = {};
    std::FILE* file = project->outputFiles.hydFile;
    // The tests run left to right, so the counts are read only once magic number and version
    // agree. A file that is too short gives the same 306 as a mismatch.
    if (std::fread(start, sizeof start[0], 2, file) != 2 || start[0] != hydFileMagic
        || start[1] != hydFileVersion
        || std::fread(counts.data(), sizeof counts[0], counts.size(), file) != counts.size()
        || counts != networkCounts(project)) {
        return 306;
    }
    project->outputFiles.savedHydraulics = 1;
    return 0;
}

} // namespace

int openhydfile(EngineProject* project)
{
    OutputFileState& files = project->outputFiles;
    if (files.hydFile != nullptr) {
        std::fclose(files.hydFile);
        files.hydFile = nullptr;
    }
    files.hydFile = openForMode(project);
    if (files.hydFile == nullptr) return 305;
    const int error = files.hydFileMode == FileMode::Use ? checkHeader(project) : writeHeader(project);
    if (error != 0) return error;
    // Two and then six 4-byte integers put this at byte 32.
    files.hydFileHeaderEnd = std::ftell(files.hydFile);
    return 0;
}

int usehydfile(EngineProject* project)
{
    OutputFileState& files = project->outputFiles;
    files.hydFileMode = FileMode::Use;
    const int error = openhydfile(project);
    if (error) {
        files.hydFileName[0] = '\0';
        files.hydFileMode = FileMode::Scratch;
        files.savedHydraulics = 0;
    }
    return error;
}

} // namespace zarvo::engine
