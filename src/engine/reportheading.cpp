/*
 * Writes the opening of a report: the page line and banner, then a summary of the network, the
 * analysis options and the reporting criteria. writelogo starts a file and resets the page
 * position, so it comes before writesummary. The summary reads the project's settings and converts
 * those with a unit factor into report units as it prints them. Both the primary and a second
 * report can use these functions, because the target is taken from the project's current report
 * settings.
 */
#include "reportheading.h"

#include "keywords.h"
#include "reportformat.h"
#include "reportline.h"

#include <cstdio>

namespace zarvo::engine {
namespace {

constexpr int versionMajor = 2;
constexpr int versionMinor = 3;
constexpr int versionPatch = 6;

// Viscosity and diffusivity are stored as absolute values and shown relative to these two: a
// stored 2.2e-5 prints as a relative viscosity of 2.00.
constexpr double referenceViscosity = 1.1e-5;   // water at 20 C, square feet per second
constexpr double referenceDiffusivity = 1.3e-8; // chlorine in water, square feet per second

void writenetworkcounts(EngineProject* project)
{
    const NetworkData& network = project->network;
    int reservoirs = 0;
    for (int i = 1; i <= network.tankCount; ++i) {
        // Reservoirs are kept in the tank array and told apart by an area of exactly zero. With
        // tankCount 5 and two such entries, the summary shows 2 reservoirs and 3 tanks.
        if (network.tanks[i].area == 0.0) ++reservoirs;
    }
    writelinef(project, "    Input Data File ................... %s", project->reader.inputFileName);
    writelinef(project, "    Number of Junctions................ %-d", network.junctionCount);
    writelinef(project, "    Number of Reservoirs............... %-d", reservoirs);
    writelinef(project, "    Number of Tanks ................... %-d", network.tankCount - reservoirs);
    writelinef(project, "    Number of Pipes ................... %-d", network.pipeCount);
    writelinef(project, "    Number of Pumps ................... %-d", network.pumpCount);
    writelinef(project, "    Number of Valves .................. %-d", network.valveCount);
}

void writehydraulicoptions(EngineProject* project)
{
    const HydraulicState& hyd = project->hydraulics;
    const auto& factor = project->unitFactors;
    const auto& fields = project->report.fields;
    writelinef(project, "    Headloss Formula .................. %s", RptFormTxt[hyd.headLossFormula]);
    writelinef(project, "    Nodal Demand Model ................ %s", DemandModelTxt[hyd.demandModel]);
    writelinef(project, "    Hydraulic Timestep ................ %-.2f %s",
        project->times.hydraulicStep * factor[Quantity::Time], fields[Quantity::Time].units);
    writelinef(project, "    Hydraulic Accuracy ................ %-.6f", hyd.accuracy);
    // This limit and the flow change limit below are optional: zero or less means not in use, and
    // the line is left out.
    if (hyd.headErrorLimit > 0.0) {
        writelinef(project, "    Headloss Error Limit .............. %-.6f %s",
            hyd.headErrorLimit * factor[Quantity::Head], fields[Quantity::Head].units);
    }
    if (hyd.flowChangeLimit > 0.0) {
        writelinef(project, "    Flow Change Limit ................. %-.6f %s",
            hyd.flowChangeLimit * factor[Quantity::Flow], fields[Quantity::Flow].units);
    }
    writelinef(project, "    Status Check Frequency ............ %-d", hyd.checkFrequency);
    writelinef(project, "    Maximum Trials Checked ............ %-d", hyd.maxChecks);
    writelinef(project, "    Damping Limit Threshold ........... %-.6f", hyd.dampLimit);
    writelinef(project, "    Maximum Trials .................... %-d", hyd.maxTrials);
}

void writequalityoptions(EngineProject* project)
{
    const QualityState& quality = project->quality;
    // A run of zero duration is reported as having no quality analysis, even when a type is set.
    // Returning here also means that the switch below does not meet None, so its default can stand
    // for age.
    if (quality.qualityType == QualityType::None || project->times.duration == 0) {
        writeline(project, "    Quality Analysis .................. None");
        return;
    }
    switch (quality.qualityType) {
    case QualityType::Chemical:
        writelinef(project, "    Quality Analysis .................. %s", quality.chemName);
        break;
    case QualityType::Trace:
        // traceNode is used as an index into nodes, so it must name an existing node when the type
        // is Trace.
        writelinef(project, "    Quality Analysis .................. Trace From Node %s",
            project->network.nodes[quality.traceNode].id);
        break;
    default:
        writeline(project, "    Quality Analysis .................. Age");
        break;
    }
    // The step is kept in seconds: 300 prints as 5.00 min. It is shown in minutes whatever the
    // report's time unit.
    writelinef(project, "    Water Quality Time Step ........... %-.2f min", project->times.qualityStep / 60.0);
    writelinef(project, "    Water Quality Tolerance ........... %-.2f %s",
        quality.qualityTolerance * project->unitFactors[Quantity::Quality],
        project->report.fields[Quantity::Quality].units);
}

void writephysicaloptions(EngineProject* project)
{
    const HydraulicState& hyd = project->hydraulics;
    writelinef(project, "    Specific Gravity .................. %-.2f", hyd.specificGravity);
    writelinef(project, "    Relative Kinematic Viscosity ...... %-.2f", hyd.viscosity / referenceViscosity);
    writelinef(project, "    Relative Chemical Diffusivity ..... %-.2f",
        project->quality.diffusivity / referenceDiffusivity);
    writelinef(project, "    Demand Multiplier ................. %-.2f", hyd.demandMultiplier);
    writelinef(project, "    Total Duration .................... %-.2f %s",
        project->times.duration * project->unitFactors[Quantity::Time],
        project->report.fields[Quantity::Time].units);
}

// A limit counts as set when it lies within 1e10 of zero on its own side; beyond that it is taken
// as absent. With belowLimit 20 and aboveLimit at -1e10, only the "below 20.00" line appears, and
// a field with both limits set gets two lines. The values are printed without a unit factor, so
// they must already be in the field's report units.
void writelimits(EngineProject* project, std::initializer_list<int> fields)
{
    for (const int code : fields) {
        const ReportField& field = project->report.fields[code];
        if (field.belowLimit < 1e10)
            writelinef(project, "       with %s below %-.2f %s", field.name, field.belowLimit, field.units);
        if (field.aboveLimit > -1e10)
            writelinef(project, "       with %s above %-.2f %s", field.name, field.aboveLimit, field.units);
    }
}

void writecriteria(EngineProject* project)
{
    // The selection values index these tables directly, so nodeSelection and linkSelection must be
    // 0, 1 or 2, in the order none, all, selected.
    static const char* const nodeChoice[] = {"       No Nodes", "       All Nodes", "       Selected Nodes"};
    static const char* const linkChoice[] = {"       No Links", "       All Links", "       Selected Links"};
    const ReportSettings& report = project->report;
    writeline(project, "    Reporting Criteria:");
    writeline(project, nodeChoice[report.nodeSelection]);
    writelimits(project, {Quantity::Demand, Quantity::Head, Quantity::Pressure, Quantity::Quality});
    writeline(project, linkChoice[report.linkSelection]);
    writelimits(project, {Quantity::Diameter, Quantity::Flow, Quantity::Velocity, Quantity::HeadLoss});
}

} // namespace

void writelogo(EngineProject* project)
{
    ReportSettings& report = project->report;
    // The stamp carries its own line break, so the page line below is printed without one.
    std::snprintf(report.dateStamp, sizeof report.dateStamp, "%s\n", datetext().c_str());
    // The counters are reset for the report being started. writesecondary saves the primary
    // report's position before it calls this function and puts it back afterwards.
    report.pageNumber = 1;
    report.lineNumber = 2;
    // A project whose report goes to a callback writes nothing to the file,
    // which is standard output when none was named.
    if (report.reportFile && !report.reportCallback) {
        // This line goes straight to the file rather than through writeline, so a failed write has
        // to be recorded here for writereport to find.
        if (std::fprintf(report.reportFile, "  Page 1                                    %s", report.dateStamp) < 0)
            report.writeError = 1;
    }
    const char* const stars = "******************************************************************";
    writeline(project, stars);
    writeline(project, "*                           E P A N E T                          *");
    writeline(project, "*                   Hydraulic and Water Quality                  *");
    writeline(project, "*                   Analysis for Pipe Networks                   *");
    // The patch number is padded to two digits, so 6 prints as 06 and the closing star stays in
    // its column for one- and two-digit patches.
    writelinef(project, "*                          Version %d.%d.%02d                        *", versionMajor,
        versionMinor, versionPatch);
    writeline(project, stars);
    writeline(project, "");
}

void writesummary(EngineProject* project)
{
    for (const char* title : project->title) {
        // Empty title lines are skipped and longer ones are cut to 70 characters.
        if (title[0] != '\0') writelinef(project, "%-.70s", title);
    }
    writeline(project, " ");
    writenetworkcounts(project);
    writehydraulicoptions(project);
    writequalityoptions(project);
    writephysicaloptions(project);
    // The criteria depend on the report switch. writesecondary turns it on before calling, so a
    // second report shows them even when the primary report is off.
    if (project->report.reportOn) writecriteria(project);
    writeline(project, " ");
}

} // namespace zarvo::engine
