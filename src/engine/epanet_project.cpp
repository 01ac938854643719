// Toolkit: project handles, loading and closing a network, titles, counts,
// comments and tags, the report callback and the input file writer.

#include "epanet.h"
#include "comments.h"
#include "inpfile.h"
#include "input.h"
#include "openproject.h"
#include "idtext.h"
#include "toolkit.h"
#include "reader.h"

#include <cstdio>
#include <new>

using namespace zarvo::engine;

namespace {

// Takes the pointer by reference and clears it, so closing the same member twice does nothing the
// second time.
void closefile(std::FILE*& file)
{
    if (file) std::fclose(file);
    file = nullptr;
}

// Puts the project back to a state in which calls that need a network, an open solver or saved
// results refuse to run.
void clearrunflags(EngineProject* p)
{
    p->networkLoaded = 0;
    p->hydraulics.openHydraulics = 0;
    p->quality.openQuality = 0;
    p->outputFiles.savedHydraulics = 0;
    p->outputFiles.savedResults = 0;
    p->warningFlag = 0;
}

// An empty network with the defaults, the given units and formula.
int initnetwork(EngineProject* p, int flowUnits, int formula)
{
    initpointers(p);
    // The sizes are settled and the arrays allocated before defaults are written; a failure in
    // either returns with networkLoaded still 0.
    if (const int error = netsize(p)) return error;
    if (const int error = allocdata(p)) return error;
    setdefaults(p);
    // Set after setdefaults, so that the caller's units and formula stand, and before adjustdata
    // and initunits run.
    p->reader.flowUnits = flowUnits;
    p->hydraulics.headLossFormula = formula;
    adjustdata(p);
    initreport(p);
    initunits(p);
    inittanks(p);
    convertunits(p);
    p->reader.maxPatterns = 0;
    // Raised last, once each step above has run, because the other calls take this flag as proof
    // of a complete network.
    p->networkLoaded = 1;
    return 0;
}

} // namespace

int EN_createproject(EN_Project* p)
{
    *p = nullptr;
    // The empty braces value-initialise the project, and the nothrow form turns a failed
    // allocation into -1 instead of an exception crossing the toolkit interface.
    EngineProject* project = new (std::nothrow) EngineProject{};
    if (!project) return -1;
    getTmpName(project->hydScratchName);
    getTmpName(project->outScratchName);
    getTmpName(project->statsScratchName);
    *p = project;
    return 0;
}

// Releases the project itself, so the caller's handle is dangling afterwards and must not be used
// again.
int EN_deleteproject(EN_Project p)
{
    if (!p) return -1;
    // Also after a failed open, whose report lines would otherwise be lost.
    EN_close(p);
    // Runs after EN_close, since some platforms refuse to remove a file that is still open. An
    // empty name means there is nothing to remove.
    for (const char* name : {p->hydScratchName, p->outScratchName, p->statsScratchName})
        if (name[0] != '\0') std::remove(name);
    delete p;
    return 0;
}

int EN_init(EN_Project p, const char* rptFile, const char* outFile, int unitsType,
            int headLossType)
{
    // Cleared before the arguments are checked, so even a call that ends with 251 leaves the
    // project marked as not loaded.
    clearrunflags(p);
    p->report.messagesOn = 1;
    p->report.reportOn = 1;
    // Tests only the two ends of each enumeration, which relies on the values between them being
    // contiguous.
    if (headLossType < HeadLossFormula::HazenWilliams || headLossType > HeadLossFormula::ChezyManning
        || unitsType < FlowUnits::Cfs || unitsType > FlowUnits::Cms) {
        return 251;
    }
    // The input name is empty because the network is built by later calls, not read. Null report
    // and output names are passed on as empty strings.
    if (const int error = openfiles(p, "", rptFile ? rptFile : "", outFile ? outFile : ""))
        return error;
    return initnetwork(p, unitsType, headLossType);
}

int EN_open(EN_Project p, const char* inpFile, const char* rptFile, const char* outFile)
{
    writewin(p->progressCallback, "    Retrieving network data ...                   ");
    return openproject(p, inpFile, rptFile, outFile, 0);
}

// Differs from EN_open only in the last argument of openproject, 1 instead of 0.
int EN_openX(EN_Project p, const char* inpFile, const char* rptFile, const char* outFile)
{
    writewin(p->progressCallback, "    Retrieving network data ...                   ");
    return openproject(p, inpFile, rptFile, outFile, 1);
}

// Has no check for a loaded network, so it can also tidy up after an open that failed halfway.
// Pointers and flags are reset, which lets it run again, as when EN_deleteproject follows an
// earlier close.
int EN_close(EN_Project p)
{
    freedata(p);
    OutputFileState& files = p->outputFiles;
    // The statistics may share the output file's handle. Closing both would call fclose twice on
    // one stream, so a shared handle is just cleared here and closed with outFile.
    if (files.statsFile != files.outFile) closefile(files.statsFile);
    files.statsFile = nullptr;
    closefile(files.outFile);
    closefile(files.hydFile);
    closefile(p->reader.inputFile);
    // The report may go to standard output, which belongs to the process and must stay open.
    if (p->report.reportFile != stdout) closefile(p->report.reportFile);
    p->report.reportFile = nullptr;
    // warningFlag is not reset here: EN_runproject reads it after closing the project.
    p->networkLoaded = 0;
    p->hydraulics.openHydraulics = 0;
    p->quality.openQuality = 0;
    p->outputFiles.savedHydraulics = 0;
    return 0;
}

int EN_gettitle(EN_Project p, char* line1, char* line2, char* line3)
{
    if (!p->networkLoaded) return 102;
    strncpyz(line1, p->title[0], maxTitleLength);
    strncpyz(line2, p->title[1], maxTitleLength);
    strncpyz(line3, p->title[2], maxTitleLength);
    return 0;
}

int EN_settitle(EN_Project p, const char* line1, const char* line2, const char* line3)
{
    if (!p->networkLoaded) return 102;
    strncpyz(p->title[0], line1, maxTitleLength);
    strncpyz(p->title[1], line2, maxTitleLength);
    strncpyz(p->title[2], line3, maxTitleLength);
    return 0;
}

// The count is set to 0 first, so it is defined on the error paths too: 102 without a network, 251
// for an unknown object code.
int EN_getcount(EN_Project p, int object, int* count)
{
    *count = 0;
    if (!p->networkLoaded) return 102;
    const NetworkData& net = p->network;
    switch (object) {
    case EN_NODECOUNT: *count = net.nodeCount; return 0;
    case EN_TANKCOUNT: *count = net.tankCount; return 0;
    case EN_LINKCOUNT: *count = net.linkCount; return 0;
    case EN_PATCOUNT: *count = net.patternCount; return 0;
    case EN_CURVECOUNT: *count = net.curveCount; return 0;
    case EN_CONTROLCOUNT: *count = net.controlCount; return 0;
    case EN_RULECOUNT: *count = net.ruleCount; return 0;
    default: return 251;
    }
}

int EN_getcomment(EN_Project p, int object, int index, char* comment)
{
    return getcomment(p, object, index, comment);
}

int EN_setcomment(EN_Project p, int object, int index, const char* comment)
{
    return setcomment(p, object, index, comment);
}

int EN_gettag(EN_Project p, int object, int index, char* tag)
{
    return gettag(p, object, index, tag);
}

int EN_settag(EN_Project p, int object, int index, const char* tag)
{
    return settag(p, object, index, tag);
}

int EN_saveinpfile(EN_Project p, const char* filename)
{
    if (!p->networkLoaded) return 102;
    return saveinpfile(p, filename);
}

// Needs no loaded network, so a callback can be installed before a project is opened.
int EN_setreportcallback(EN_Project p, EN_ReportCallback callback)
{
    p->report.reportCallback = callback;
    return 0;
}

int EN_setreportcallbackuserdata(EN_Project p, void* userData)
{
    // Only the pointer is stored. The caller keeps ownership of what it points to.
    p->report.reportUserData = userData;
    return 0;
}

int EN_getversion(int* version)
{
    *version = EN_VERSION;
    return 0;
}

// Looks up the outputIndex of a node or link. The type picks the array and the error for a bad
// index, 203 or 204; another type gives 251, and value is 0 in each of these cases.
int EN_getresultindex(EN_Project p, int type, int index, int* value)
{
    *value = 0;
    if (!p->networkLoaded) return 102;
    if (type == EN_NODE) {
        if (index < 1 || index > p->network.nodeCount) return 203;
        *value = p->network.nodes[index].outputIndex;
        return 0;
    }
    if (type == EN_LINK) {
        if (index < 1 || index > p->network.linkCount) return 204;
        *value = p->network.links[index].outputIndex;
        return 0;
    }
    return 251;
}
