// Toolkit: keeping the binary hydraulics file of a run, using an earlier
// one in place of solving, and turning it into the binary output file.

#include "epanet.h"

#include "hydfile.h"
#include "project.h"
#include "idtext.h"

#include <cstdio>

using namespace zarvo::engine;

namespace {

// 0, or 305 when the target cannot be written.
int copyfile(std::FILE* source, const char* target)
{
    std::FILE* copy = std::fopen(target, "wb");
    if (!copy) return 305;
    std::rewind(source);
    char buffer[4096];
    bool written = true;
    std::size_t n = 0;
    while (written && (n = std::fread(buffer, 1, sizeof buffer, source)) > 0)
        written = std::fwrite(buffer, 1, n, copy) == n;
    const bool closed = std::fclose(copy) == 0;
    return written && closed ? 0 : 305;
}

} // namespace

int EN_savehydfile(EN_Project p, const char* filename)
{
    const OutputFileState& files = p->outputFiles;
    if (!files.hydFile || !files.savedHydraulics) return 104;
    return copyfile(files.hydFile, filename);
}

int EN_usehydfile(EN_Project p, const char* filename)
{
    if (!p->networkLoaded) return 102;
    if (p->hydraulics.openHydraulics) return 108;
    strncpyz(p->outputFiles.hydFileName, filename, maxFileNameLength);
    return usehydfile(p);
}

int EN_saveH(EN_Project p)
{
    if (!p->outputFiles.savedHydraulics) return 104;
    // A quality run without an analysis only carries the hydraulics over.
    QualityState& quality = p->quality;
    const int qualityType = quality.qualityType;
    quality.qualityType = QualityType::None;
    const int error = EN_solveQ(p);
    quality.qualityType = qualityType;
    return error;
}
