#pragma once

// Tables of the text report: their headings, the pump energy table and the
// node and link results of one reporting period.

#include "project.h"

#include <array>
#include <vector>

namespace zarvo::engine {

namespace ReportTable {
enum : int { Status = 0, Energy, Nodes, Links };
}

// One reporting period as read back from the output file; each block holds
// count + 1 values, element i at position i.
struct PeriodResults {
    // demand, head, pressure, quality
    std::array<std::vector<float>, 4> node;
    // flow, velocity, head loss, quality, status, setting, reaction rate,
    // friction factor
    std::array<std::vector<float>, 8> link;
};

// The heading of a table; on a paged report file a heading that would be
// left at the foot of a page starts the next page instead.
void writeheader(EngineProject* project, int table, bool continued);
// The pump energy table, when asked for and the network has pumps.
void writeenergy(EngineProject* project);
void writenodetable(EngineProject* project, const PeriodResults& results);
void writelinktable(EngineProject* project, const PeriodResults& results);

} // namespace zarvo::engine
