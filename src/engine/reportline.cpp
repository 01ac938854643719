#include "reportline.h"

#include "keywords.h"

#include <string>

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
        report.lineNumber = 3;
    }
    if (std::fprintf(report.reportFile, "\n  %s", line) < 0)
        report.writeError = 1;
    report.lineNumber += 1;
}

void writeruleaction(EngineProject* project, int link, const char* ruleLabel)
{
    const LinkRecord& record = project->network.links[link];
    char line[2 * lineBufferSize];
    std::snprintf(line, sizeof line, "%10s: %s %s changed by rule %s", project->report.clockText,
                  LinkTxt[record.type], record.id, ruleLabel);
    writeline(project, line);
}

} // namespace zarvo::engine
