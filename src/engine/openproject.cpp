/*
 * Prepares a project for a new network: resets its state flags, opens its files, reads the network
 * and reports the outcome. Each step runs only while no error has occurred, and the input file is
 * closed once reading ends, whatever the result. Error lines go to the report file, so errors
 * found before it is open produce no line and are seen only in the return value.
 */
#include "openproject.h"

#include "errors.h"
#include "hydfile.h"
#include "input.h"
#include "reader.h"
#include "reportheading.h"
#include "reportline.h"
#include "rules.h"
#include "idtext.h"

#include <cstdio>
#include <string>

namespace zarvo::engine {
namespace {

// Empty names never clash, so leaving out both the report and the output name is accepted.
bool samename(const char* a, const char* b)
{
    return a[0] != '\0' && b[0] != '\0' && strcomp(a, b);
}

void closeinput(EngineProject* project)
{
    if (project->reader.inputFile) std::fclose(project->reader.inputFile);
    project->reader.inputFile = nullptr;
}

int readnetwork(EngineProject* project)
{
    int error = netsize(project);
    if (!error) error = allocdata(project);
    if (!error) error = getdata(project);
    closeinput(project);
    return error;
}

} // namespace

int openfiles(EngineProject* project, const char* inputFile, const char* reportFile,
              const char* outputFile)
{
    ReaderState& reader = project->reader;
    OutputFileState& files = project->outputFiles;
    // All handles are cleared before the first early return, because closeinput and errmsg decide
    // by testing them for null.
    reader.inputFile = nullptr;
    project->report.reportFile = nullptr;
    files.outFile = nullptr;
    files.hydFile = nullptr;
    files.statsFile = nullptr;
    strncpyz(reader.inputFileName, inputFile, maxFileNameLength);
    strncpyz(project->report.reportFileName, reportFile, maxFileNameLength);
    strncpyz(files.outFileName, outputFile, maxFileNameLength);
    if (outputFile[0] != '\0') {
        files.outFileMode = FileMode::Save;
    } else {
        files.outFileMode = FileMode::Scratch;
        strncpyz(files.outFileName, project->outScratchName, maxFileNameLength);
    }
    // This must precede the fopen calls: opening the report with "w" empties an existing file and
    // would destroy an input file of the same name. The output name is compared as passed, not as
    // the scratch name.
    if (samename(inputFile, reportFile) || samename(reportFile, outputFile)
        || samename(inputFile, outputFile)) {
        return 301;
    }
    if (inputFile[0] != '\0') {
        reader.inputFile = std::fopen(inputFile, "r");
        if (!reader.inputFile) return 302;
    }
    if (reportFile[0] != '\0') {
        project->report.reportFile = std::fopen(reportFile, "w");
        if (!project->report.reportFile) return 303;
    } else {
        project->report.reportFile = stdout;
    }
    writelogo(project);
    return 0;
}

int openproject(EngineProject* project, const char* inputFile, const char* reportFile,
                const char* outputFile, int allowInputErrors)
{
    project->networkLoaded = 0;
    project->hydraulics.openHydraulics = 0;
    project->quality.openQuality = 0;
    project->outputFiles.savedHydraulics = 0;
    project->outputFiles.savedResults = 0;
    project->warningFlag = 0;
    project->report.messagesOn = 1;
    project->report.reportOn = 1;
    initpointers(project);
    initrules(project);
    int error = openfiles(project, inputFile ? inputFile : "", reportFile ? reportFile : "",
                          outputFile ? outputFile : "");
    if (!error) error = readnetwork(project);
    // Only 200 can be let through. The network then counts as loaded, yet 200 is still returned,
    // so a nonzero result does not by itself mean that nothing was loaded.
    const bool tolerated = allowInputErrors && error == 200;
    if (error && !tolerated) {
        errmsg(project, error);
        return error;
    }
    // A failure to use the hydraulics file is only reported; it neither stops the opening nor
    // changes the returned code.
    if (project->outputFiles.hydFileMode == FileMode::Use) errmsg(project, usehydfile(project));
    if (project->report.summaryOn) writesummary(project);
    project->networkLoaded = 1;
    project->message[0] = '\0';
    errmsg(project, error);
    return error;
}

// Codes up to 100, 0 included, write nothing, which lets callers pass a result on without testing
// it first.
void errmsg(EngineProject* project, int code)
{
    if (code <= 100 || code == 309 || !project->report.reportFile || !project->report.messagesOn)
        return;
    const std::string line = "Error " + std::to_string(code) + ": " + errortext(code);
    writeline(project, line.c_str());
}

} // namespace zarvo::engine
