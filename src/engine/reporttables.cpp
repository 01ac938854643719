/*
 * Lays out the report's tables as fixed-width text and sends them line by line through writeline.
 * A table opens with writeheader, which first pads out the page if the heading would stand too
 * near its foot. Before a row is written the table functions ask pagefull and, if the page is used
 * up, repeat the heading as continued, so that the page breaks on a heading and not on a row. The
 * page position lives in the project's ReportSettings; writeline advances it and the code here
 * only reads it.
 */
#include "reporttables.h"

#include "clocktime.h"
#include "keywords.h"
#include "reportformat.h"
#include "reportline.h"

#include <cmath>
#include <string>

namespace zarvo::engine {
namespace {

constexpr int idColumnWidth = 15;
constexpr int valueColumnWidth = 10;
// With its blank line an energy, node or link heading takes six lines, which leaves five of the
// eleven for rows.
constexpr int headingLines = 11; // a heading and its first rows

constexpr int firstNodeField = Quantity::Elevation;
constexpr int lastNodeField = Quantity::Quality;
constexpr int firstLinkField = Quantity::Length;
constexpr int lastLinkField = Quantity::FrictionFactor;

// writeline leaves lineNumber alone when a callback takes the text or no file is set, so paging is
// decided only when neither is the case.
bool countinglines(const ReportSettings& report)
{
    return report.reportOn && report.reportFile && !report.reportCallback;
}

// The next row would open a new page of the report file.
bool pagefull(const ReportSettings& report)
{
    return countinglines(report) && report.pageSize > 0 && report.lineNumber == report.pageSize;
}

void fillpage(EngineProject* project)
{
    const ReportSettings& report = project->report;
    if (!countinglines(report)) return;
    if (report.lineNumber + headingLines <= report.pageSize) return;
    while (report.lineNumber < report.pageSize) writeline(project, " ");
}

std::string dashes(int count)
{
    return std::string(static_cast<std::size_t>(count), '-');
}

const char* continuation(bool continued)
{
    return continued ? " (continued)" : "";
}

// A statistic takes the place of the time in the title, and a series shows the time only when the
// run has a duration.
std::string resultstitle(const EngineProject* project, const char* kind, bool continued)
{
    const int statistic = project->report.timeStatistic;
    if (statistic != TimeStatistic::Series) {
        const char* name = statistic == TimeStatistic::Range ? "DIFFERENTIAL" : TstatTxt[statistic];
        return formattext("%s %s Results:%s", name, kind, continuation(continued));
    }
    if (project->times.duration > 0) {
        return formattext("%s Results at %s hrs:%s", kind, clocktime(project->times.hydraulicTime).c_str(),
            continuation(continued));
    }
    return formattext("%s Results:%s", kind, continuation(continued));
}

// Headings of the value columns, built up as two parallel rows. Each add pads both texts to ten
// characters, so names and units stay aligned, and count gives the dashed line its length: 15 + 10
// * 3 + 1 = 46 for three columns.
struct ColumnHeadings {
    std::string names;
    std::string units;
    int count = 0;

    void add(const char* name, const char* unitsText)
    {
        names += formattext("%10s", name);
        units += formattext("%10s", unitsText);
        ++count;
    }
};

void writeresultsheader(EngineProject* project, const char* kind, const ColumnHeadings& columns, bool continued)
{
    const std::string line = dashes(idColumnWidth + valueColumnWidth * columns.count + 1);
    writeline(project, resultstitle(project, kind, continued).c_str());
    writeline(project, line.c_str());
    writeline(project, (formattext("%15s", "") + columns.names).c_str());
    writeline(project, (formattext("%-15s", kind) + columns.units).c_str());
    writeline(project, line.c_str());
}

ColumnHeadings nodecolumns(const EngineProject* project)
{
    const auto& fields = project->report.fields;
    ColumnHeadings columns;
    // Quality is left out of the loop because its heading comes from the quality settings and not
    // from the field's own name and units.
    for (int code = firstNodeField; code < Quantity::Quality; ++code) {
        if (fields[code].enabled) columns.add(fields[code].name, fields[code].units);
    }
    if (fields[Quantity::Quality].enabled) columns.add(project->quality.chemName, project->quality.chemUnits);
    return columns;
}

ColumnHeadings linkcolumns(const EngineProject* project)
{
    const auto& fields = project->report.fields;
    ColumnHeadings columns;
    for (int code = firstLinkField; code <= lastLinkField; ++code) {
        if (fields[code].enabled) columns.add(fields[code].name, fields[code].units);
    }
    return columns;
}

void writeenergyheader(EngineProject* project, bool continued)
{
    const bool si = project->reader.unitSystem == UnitSystem::Si;
    writelinef(project, "Energy Usage:%s", continuation(continued));
    writeline(project, dashes(64).c_str());
    writeline(project, "           Usage   Avg.     Kw-hr      Avg.      Peak      Cost");
    writelinef(project, "Pump      Factor Effic.     %s        Kw        Kw      /day", si ? "  /m3" : "/Mgal");
    writeline(project, dashes(64).c_str());
}

// value is reported when it lies within the field's limits.
bool withinlimits(const ReportField& field, double value)
{
    // belowLimit is the upper bound and aboveLimit the lower one, both inclusive: with belowLimit
    // 50 and aboveLimit 20, values from 20 to 50 pass. As both tests are negated, a NaN passes
    // too.
    return !(value > field.belowLimit) && !(value < field.aboveLimit);
}

std::string valuetext(const ReportField& field, double value)
{
    // Large values switch to exponent form to keep to the ten columns: 1234567 prints as 1.23e+06.
    // Exactly 1000000 stays fixed and with two decimals just fills the column.
    if (std::fabs(value) > 1e6) return formattext("%10.2e", value);
    return formattext("%10.*f", field.precision, value);
}

const char* statustext(double value)
{
    // Closed is tested as a threshold and Active by exact match; whatever remains above Closed
    // counts as open.
    if (value <= static_cast<double>(LinkStatus::Closed)) return "closed";
    if (value == static_cast<double>(LinkStatus::Active)) return "active";
    return "open";
}

bool selected(int selection, int reportFlag)
{
    return selection == 1 || reportFlag;
}

// values[j] belongs to field firstField + j; those from field firstChecked
// on must lie within their limits.
template <std::size_t count>
bool withinlimits(const EngineProject* project, int firstField, int firstChecked,
    const std::array<double, count>& values)
{
    const auto& fields = project->report.fields;
    // The loop ends with the last entry of values: for the ten link values it runs from
    // firstChecked to firstField + 9. Limits count even for fields whose column is switched off.
    for (int code = firstChecked; code < firstField + static_cast<int>(count); ++code) {
        if (!withinlimits(fields[code], values[code - firstField])) return false;
    }
    return true;
}

} // namespace

void writeheader(EngineProject* project, int table, bool continued)
{
    fillpage(project);
    writeline(project, " ");
    switch (table) {
    case ReportTable::Status:
        writelinef(project, "Hydraulic Status:%s", continuation(continued));
        writeline(project, dashes(71).c_str());
        break;
    case ReportTable::Energy:
        writeenergyheader(project, continued);
        break;
    case ReportTable::Nodes:
        writeresultsheader(project, "Node", nodecolumns(project), continued);
        break;
    default:
        writeresultsheader(project, "Link", linkcolumns(project), continued);
        break;
    }
}

void writeenergy(EngineProject* project)
{
    const NetworkData& network = project->network;
    if (!project->report.energyOn || network.pumpCount == 0) return;
    writeline(project, " ");
    writeheader(project, ReportTable::Energy, false);
    double totalCost = 0.0;
    for (int i = 1; i <= network.pumpCount; ++i) {
        const PumpReportedEnergy& energy = network.pumps[i].reportedEnergy;
        if (pagefull(project->report)) writeheader(project, ReportTable::Energy, true);
        writelinef(project, "%-8s  %6.2f %6.2f %9.2f %9.2f %9.2f %9.2f", network.links[network.pumps[i].link].id,
            energy[0], energy[1], energy[2], energy[3], energy[4], energy[5]);
        totalCost += energy[5];
    }
    // Costs of 12.50 and 7.50 with a peak of 10 at a charge of 2 give a demand charge of 20.00 and
    // a total of 40.00.
    const double demandCharge = project->hydraulics.peakPower * project->hydraulics.demandCharge;
    writeline(project, dashes(64).c_str());
    writelinef(project, "%38s Demand Charge: %9.2f", "", demandCharge);
    writelinef(project, "%38s Total Cost:    %9.2f", "", totalCost + demandCharge);
    writeline(project, " ");
}

void writenodetable(EngineProject* project, const PeriodResults& results)
{
    const NetworkData& network = project->network;
    const auto& fields = project->report.fields;
    writeheader(project, ReportTable::Nodes, false);
    for (int i = 1; i <= network.nodeCount; ++i) {
        const NodeRecord& node = network.nodes[i];
        // The order must match the Quantity codes from Elevation to Quality, since limits and
        // columns look values up by code - firstNodeField. Elevation comes from the network and is
        // converted here; the other four are used as read.
        const std::array<double, 5> values = {node.elevation * project->unitFactors[Quantity::Elevation],
            results.node[0][i], results.node[1][i], results.node[2][i], results.node[3][i]};
        if (!selected(project->report.nodeSelection, node.reportFlag)) continue;
        if (!withinlimits(project, firstNodeField, firstNodeField, values)) continue;
        if (pagefull(project->report)) writeheader(project, ReportTable::Nodes, true);
        std::string row = formattext("%-15s", node.id);
        for (int code = firstNodeField; code <= lastNodeField; ++code) {
            if (fields[code].enabled) row += valuetext(fields[code], values[code - firstNodeField]);
        }
        // Tanks and reservoirs are numbered after the junctions: with 10 junctions, node 12 is
        // tanks[2]. An area of 0 marks a reservoir.
        if (i > network.junctionCount) {
            const bool reservoir = network.tanks[i - network.junctionCount].area == 0.0;
            row += "  ";
            row += reservoir ? "Reservoir" : "Tank";
        }
        writeline(project, row.c_str());
    }
    writeline(project, " ");
}

void writelinktable(EngineProject* project, const PeriodResults& results)
{
    const NetworkData& network = project->network;
    const auto& fields = project->report.fields;
    const auto& factor = project->unitFactors;
    writeheader(project, ReportTable::Links, false);
    for (int k = 1; k <= network.linkCount; ++k) {
        const LinkRecord& link = network.links[k];
        std::array<double, 10> values = {link.length * factor[Quantity::Length],
            link.diameter * factor[Quantity::Diameter]};
        // Length and diameter hold positions 0 and 1, so the eight result blocks fill 2 to 9,
        // again in the order of the Quantity codes.
        for (std::size_t j = 0; j < results.link.size(); ++j) values[j + 2] = results.link[j][k];
        if (!selected(project->report.linkSelection, link.reportFlag)) continue;
        // Lengths are never a criterion.
        if (!withinlimits(project, firstLinkField, Quantity::Diameter, values)) continue;
        if (pagefull(project->report)) writeheader(project, ReportTable::Links, true);
        std::string row = formattext("%-15s", link.id);
        for (int code = firstLinkField; code <= lastLinkField; ++code) {
            if (!fields[code].enabled) continue;
            const double value = values[code - firstLinkField];
            row += code == Quantity::Status ? formattext("%10s", statustext(value)) : valuetext(fields[code], value);
        }
        if (link.type > LinkType::Pipe) {
            row += "  ";
            row += LinkTxt[link.type];
        }
        writeline(project, row.c_str());
    }
    writeline(project, " ");
}

} // namespace zarvo::engine
