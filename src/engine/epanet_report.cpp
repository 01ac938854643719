// Toolkit: the text report, its settings and its file.

#include "epanet.h"

#include "input.h"
#include "reader.h"
#include "reportfile.h"
#include "reportline.h"

#include <cstring>
#include <string>

using namespace zarvo::engine;

int EN_writeline(EN_Project p, const char* line)
{
    if (!p->networkLoaded) return 102;
    writeline(p, line);
    return 0;
}

int EN_report(EN_Project p)
{
    // The flag is raised when a quality run that was saving reaches its end, so hydraulics alone
    // are not enough for a report.
    if (!p->outputFiles.savedResults) return 106;
    writewin(p->progressCallback, "    Writing output report ...                     ");
    return writereport(p);
}

int EN_copyreport(EN_Project p, const char* filename)
{
    return copyreport(p, filename);
}

int EN_clearreport(EN_Project p)
{
    return clearreport(p);
}

int EN_resetreport(EN_Project p)
{
    if (!p->networkLoaded) return 102;
    initreport(p);
    NetworkData& network = p->network;
    // Records start at 1, hence the loop bounds. Together with initreport this drops the earlier
    // choice of single nodes and links.
    for (int i = 1; i <= network.nodeCount; ++i) network.nodes[i].reportFlag = 0;
    for (int k = 1; k <= network.linkCount; ++k) network.links[k].reportFlag = 0;
    return 0;
}

int EN_setreport(EN_Project p, const char* format)
{
    if (!p->networkLoaded) return 102;
    // A format of lineBufferSize characters or more is refused before it reaches the parser. The
    // line feed is added below because the command is passed on as a complete line.
    if (std::strlen(format) >= static_cast<std::size_t>(lineBufferSize)) return 250;
    const std::string line = std::string(format) + "\n";
    // Whatever code setreport gives, the caller sees 250.
    return setreport(p, line.c_str()) == 0 ? 0 : 250;
}

int EN_setstatusreport(EN_Project p, int level)
{
    if (level < 0 || level > 2) return 251;
    p->report.statusLevel = level;
    return 0;
}
