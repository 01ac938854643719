/*
 * Sends a line to the report callback, or failing that to the report file, where it also counts
 * lines and breaks pages.
 */
#include "reportline.h"

#include <cstdio>

namespace zarvo::engine {

void writeline(EngineProject* project, const char* line)
{
    ReportSettings& report = project->report;
    if (report.reportCallback) {
        report.reportCallback(report.reportUserData, project, line);
        return;
    }
    if (!report.reportFile)
        return;
    if (report.reportOn && report.pageSize > 0 && report.lineNumber == report.pageSize) {
        report.pageNumber += 1;
        if (std::fprintf(report.reportFile, "\n\f\n  Page %-d    %60.60s\n", report.pageNumber,
                         project->title[0]) < 0)
            report.writeError = 1;
        // The page heading itself takes up three lines, so a page size of 50 leaves room for 47
        // more.
        report.lineNumber = 3;
    }
    if (std::fprintf(report.reportFile, "\n  %s", line) < 0)
        report.writeError = 1;
    report.lineNumber += 1;
}

} // namespace zarvo::engine
