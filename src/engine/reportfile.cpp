/*
 * Writes the result part of the report and manages the report file on disk. writereport sends the
 * tables either to a second file, by pointing the project's report settings at it for a while, or
 * to the open primary report. clearreport and copyreport close the primary file and open it again
 * by name, which is why both refuse standard output.
 */
#include "reportfile.h"

#include "errors.h"
#include "reportformat.h"
#include "reportheading.h"
#include "reporttables.h"
#include "idtext.h"

#include <cstdio>
#include <filesystem>

namespace zarvo::engine {
namespace {

// A second report is written to its own file unless it names the input
// file or the primary report.
bool separatesecondary(const EngineProject* project)
{
    const char* name = project->report.secondaryReportName;
    return name[0] != '\0' && !strcomp(name, project->reader.inputFileName)
        && !strcomp(name, project->report.reportFileName);
}

int writesecondary(EngineProject* project)
{
    ReportSettings& report = project->report;
    std::FILE* file = std::fopen(report.secondaryReportName, "w");
    if (!file) return 303;
    // The primary report keeps its file, its switch and its page position.
    std::FILE* const primaryFile = report.reportFile;
    const int primaryOn = report.reportOn;
    const int primaryPage = report.pageNumber;
    const int primaryLine = report.lineNumber;
    // From here on the shared writers put their output into the second file. The switch is forced
    // on so that a primary report turned off does not hold it back.
    report.reportFile = file;
    report.reportOn = 1;
    writelogo(project);
    if (report.summaryOn) writesummary(project);
    writeenergy(project);
    const int error = writeresults(project);
    const int writeError = report.writeError || std::fclose(file) != 0;
    report.reportFile = primaryFile;
    report.reportOn = primaryOn;
    report.pageNumber = primaryPage;
    report.lineNumber = primaryLine;
    // Hands the outcome to writereport, whose error line goes to the primary report, in place
    // again by now.
    report.writeError = writeError;
    return error;
}

// Compares the files themselves, so two spellings of one path match. A path that does not exist
// sets the error code and gives false instead of throwing.
bool samefile(const char* a, const char* b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

bool copybytes(std::FILE* source, std::FILE* destination)
{
    char buffer[8192];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, source)) > 0) {
        if (std::fwrite(buffer, 1, count, destination) != count) return false;
    }
    // A count of zero means end of file or a failed read; ferror tells them apart.
    return !std::ferror(source);
}

} // namespace

int writereport(EngineProject* project)
{
    ReportSettings& report = project->report;
    report.writeError = 0;
    if (!report.reportOn && report.secondaryReportName[0] == '\0') return 0;
    int error = 0;
    if (separatesecondary(project)) {
        // With a separate second report the tables go there and not to the primary one.
        error = writesecondary(project);
    } else if (report.reportFile) {
        writeenergy(project);
        error = writeresults(project);
    }
    if (report.writeError) writelinef(project, "Error %d: %s", 309, errortext(309));
    return error;
}

int clearreport(EngineProject* project)
{
    ReportSettings& report = project->report;
    if (!report.reportFile) return 0;
    // The standard output has no name to open again.
    if (report.reportFile == stdout) return 303;
    std::fclose(report.reportFile);
    // Mode "w" empties the file. If it fails, reportFile is left null and later calls take the
    // report as absent.
    report.reportFile = std::fopen(report.reportFileName, "w");
    if (!report.reportFile) return 303;
    writelogo(project);
    return 0;
}

int copyreport(EngineProject* project, const char* fileName)
{
    ReportSettings& report = project->report;
    if (!report.reportFile) return 0;
    // Opening the report itself as the copy would empty it.
    if (report.reportFile == stdout || samefile(fileName, report.reportFileName)) return 303;
    // Opened before the report is closed, so a bad name leaves the report untouched.
    std::FILE* copy = std::fopen(fileName, "w");
    if (!copy) return 303;
    std::fclose(report.reportFile);
    std::FILE* source = std::fopen(report.reportFileName, "r");
    bool copied = source && copybytes(source, copy);
    if (source) std::fclose(source);
    // The close comes first in the test so that it runs even after a failed copy.
    copied = std::fclose(copy) == 0 && copied;
    // Append mode keeps what is written so far and continues after it.
    report.reportFile = std::fopen(report.reportFileName, "a");
    return report.reportFile && copied ? 0 : 303;
}

} // namespace zarvo::engine
