// Toolkit: a whole run from an input file to the report, in one call.

#include "epanet.h"

#include "reportfile.h"

#include <algorithm>

using namespace zarvo::engine;

namespace {

// Hydraulics (unless they come from a file), water quality and the report;
// the first error above 100 ends the run.
int runanalyses(EN_Project p)
{
    int error = 0;
    if (p->outputFiles.hydFileMode != FileMode::Use) error = EN_solveH(p);
    if (error > 100) return error;
    error = EN_solveQ(p);
    if (error > 100) return error;
    if (!p->outputFiles.savedResults) return 106;
    writewin(p->progressCallback, "    Writing output report ...                     ");
    return writereport(p);
}

} // namespace

int EN_runproject(EN_Project p, const char* inpFile, const char* rptFile, const char* outFile,
                  EN_ProgressCallback progress)
{
    int error = EN_open(p, inpFile, rptFile, outFile);
    if (error == 0) {
        p->progressCallback = progress;
        error = runanalyses(p);
    }
    EN_close(p);
    return p->warningFlag > 0 ? std::max(error, p->warningFlag) : error;
}
