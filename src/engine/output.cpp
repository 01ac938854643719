// The binary output file: prologue and network, pump energy, the results
// of each reporting period and the epilogue.

#include "output.h"

#include "binfile.h"
#include "outstats.h"
#include "linkresults.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <new>

namespace zarvo::engine {
namespace {

// kW per cfs-hour to kWh per cubic metre and kWh per million gallons.
constexpr double siEnergyPerVolume = 0.009809629644857942;
constexpr double usEnergyPerVolume = 37.133487654320994;

// The buffers are indexed from 1, hence the extra element, and are reused from one section to the
// next. A caller that writes no integers passes null for ints. Running out of memory becomes false
// here, which the callers turn into 101.
bool makebuffer(const EngineProject* project, std::vector<float>* reals, std::vector<std::int32_t>* ints)
{
    // The larger count wins, so one buffer fits a node block as well as a link block. With 200
    // nodes and 240 links it has 241 elements; 3 nodes and 2 links still get 15.
    const std::size_t size = std::max({project->network.nodeCount, project->network.linkCount, 14}) + 1;
    try {
        reals->assign(size, 0.0f);
        if (ints) ints->assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The integers and fixed-size text fields take the same number of bytes whatever the network, so
// the ids start at a constant offset.
bool saveprologue(const EngineProject* project, std::FILE* file)
{
    const NetworkData& network = project->network;
    const TimeSettings& times = project->times;
    // Fifteen integers of 4 bytes make 60 bytes. They carry no labels, so inserting or moving one
    // changes the meaning of all that follow.
    const std::int32_t prologue[] = {outFileMagic, outFileVersion, network.nodeCount, network.tankCount,
        network.linkCount, network.pumpCount, network.valveCount, project->quality.qualityType,
        project->quality.traceNode, project->reader.flowUnits, project->reader.pressureUnits,
        project->report.timeStatistic, times.reportStart, times.reportStep, times.duration};
    bool written = writeints(file, prologue, std::size(prologue));
    // The call stands left of the && so that it runs even when written is already false; the other
    // way round, one failure would skip the remaining fields.
    for (const char* line : project->title) written = writetext(file, line, titleFieldSize) && written;
    written = writetext(file, project->reader.inputFileName, fileNameFieldSize) && written;
    written = writetext(file, project->report.secondaryReportName, fileNameFieldSize) && written;
    written = writetext(file, project->quality.chemName, idFieldSize) && written;
    return writetext(file, project->report.fields[Quantity::Quality].units, idFieldSize) && written;
}

// An element's place in this list is its index, counted from 1. The link and tank arrays written
// next refer to nodes by that index.
bool saveids(const EngineProject* project, std::FILE* file)
{
    const NetworkData& network = project->network;
    bool written = true;
    for (int i = 1; i <= network.nodeCount; ++i) written = writetext(file, network.nodes[i].id, idFieldSize) && written;
    for (int k = 1; k <= network.linkCount; ++k) written = writetext(file, network.links[k].id, idFieldSize) && written;
    return written;
}

// Copies member of records 1..n into ints[1..n] and writes them.
template <class Record>
bool saveintmember(std::FILE* file, std::vector<std::int32_t>& ints, const std::vector<Record>& records,
    int n, int Record::*member)
{
    for (int i = 1; i <= n; ++i) ints[i] = records[i].*member;
    // Element 0 is unused because records count from 1, so the write starts one element in.
    return writeints(file, ints.data() + 1, n);
}

// The layout is by column, not by record: all start nodes, all end nodes, all types, then the
// tanks' nodes and their areas. With 3 links, the first end node is therefore the fourth integer.
// Areas go out as stored, without a unit factor.
bool savelinksandtanks(const EngineProject* project, std::FILE* file, std::vector<float>& x,
    std::vector<std::int32_t>& ints)
{
    const NetworkData& network = project->network;
    const int links = network.linkCount;
    const int tanks = network.tankCount;
    bool written = saveintmember(file, ints, network.links, links, &LinkRecord::startNode);
    written = saveintmember(file, ints, network.links, links, &LinkRecord::endNode) && written;
    written = saveintmember(file, ints, network.links, links, &LinkRecord::type) && written;
    written = saveintmember(file, ints, network.tanks, tanks, &TankRecord::node) && written;
    fillreals(x, tanks, [&](int i) { return network.tanks[i].area; });
    return f_save(x.data(), tanks, file) == tanks && written;
}

// The buffer x is refilled for elevations, lengths and diameters in turn, so each block has to be
// written before the next fill. Lengths are converted with the elevation factor.
bool savedimensions(const EngineProject* project, std::FILE* file, std::vector<float>& x)
{
    const NetworkData& network = project->network;
    const auto& factors = project->unitFactors;
    const int nodes = network.nodeCount;
    const int links = network.linkCount;
    fillreals(x, nodes, [&](int i) { return network.nodes[i].elevation * factors[Quantity::Elevation]; });
    bool written = f_save(x.data(), nodes, file) == nodes;
    fillreals(x, links, [&](int k) { return network.links[k].length * factors[Quantity::Elevation]; });
    written = f_save(x.data(), links, file) == links && written;
    fillreals(x, links, [&](int k) {
        const LinkRecord& link = network.links[k];
        // A pump still gets a slot, filled with 0, so that positions in the block keep matching
        // link indices.
        return link.type == LinkType::Pump ? 0.0 : link.diameter * factors[Quantity::Diameter];
    });
    return f_save(x.data(), links, file) == links && written;
}

// Sums gathered while the pump ran are averaged over its hours online, whereas the online share
// and the cost relate to the whole duration. For 48 hours with 12 online, 120 kWh and a cost of
// 10, the result holds 25 percent, 10 kW and 5 per day.
PumpReportedEnergy reportedenergy(const EngineProject* project, const PumpEnergy& energy)
{
    const double hours = project->times.duration / 3600.0;
    double efficiency = energy.efficiencyHours;
    double kwPerFlow = energy.kwPerFlowHours;
    double kw = energy.kwh;
    double onlinePercent = 100.0 * energy.hoursOnline;
    double costPerDay = energy.cost * 24.0;
    // A duration of 0 skips the divisions; the cost is then just multiplied by 24.
    if (hours > 0) {
        onlinePercent /= hours;
        costPerDay /= hours;
        if (energy.hoursOnline > 0) {
            efficiency /= energy.hoursOnline;
            kwPerFlow /= energy.hoursOnline;
            kw /= energy.hoursOnline;
        }
    }
    const bool si = project->reader.unitSystem == UnitSystem::Si;
    // At this point kwPerFlow is per cfs, so a value of 2 becomes about 74.27 kWh per million
    // gallons, or 0.0196 kWh per cubic metre.
    const double energyPerVolume = kwPerFlow * (si ? siEnergyPerVolume : usEnergyPerVolume);
    return {onlinePercent, 100.0 * efficiency, energyPerVolume, kw, energy.peakKw, costPerDay};
}

// Reported values of one node or link result block.
double noderesult(const EngineProject* project, int variable, int i)
{
    const HydraulicState& hydraulics = project->hydraulics;
    const auto& factors = project->unitFactors;
    // These numbers are the block order in the file, and keepnoderesult uses the same ones to put
    // statistics back.
    switch (variable) {
    case 0: return hydraulics.nodeDemand[i] * factors[Quantity::Demand];
    case 1: return hydraulics.nodeHead[i] * factors[Quantity::Head];
    case 2:
        // Pressure is not stored but derived: a head of 150 at elevation 100 gives 50 before
        // conversion.
        return (hydraulics.nodeHead[i] - project->network.nodes[i].elevation) * factors[Quantity::Pressure];
    default: return project->quality.nodeQuality[i] * factors[Quantity::Quality];
    }
}

// Head difference start - end of an open link, 0 for a closed one.
double headdifference(const EngineProject* project, int k)
{
    const HydraulicState& hydraulics = project->hydraulics;
    // The comparison takes in every status code up to Closed, not just Closed itself.
    if (hydraulics.linkStatus[k] <= LinkStatus::Closed) return 0;
    const LinkRecord& link = project->network.links[k];
    return hydraulics.nodeHead[link.startNode] - hydraulics.nodeHead[link.endNode];
}

// A pump keeps the sign, so a lift from start to end node comes out negative. Pipes report loss
// per 1000 units of length: 2 over a length of 500 gives 4, a ratio that needs no unit factor.
// Other links report the plain loss, converted.
double reportedheadloss(const EngineProject* project, int k)
{
    const LinkRecord& link = project->network.links[k];
    const double h = headdifference(project, k);
    if (link.type == LinkType::Pump) return h * project->unitFactors[Quantity::HeadLoss];
    if (link.type <= LinkType::Pipe) return 1000.0 * std::fabs(h) / link.length;
    return std::fabs(h) * project->unitFactors[Quantity::HeadLoss];
}

double reportedsetting(const EngineProject* project, int k)
{
    const double setting = project->hydraulics.linkSetting[k];
    // The marker for an absent setting has to be caught before the switch, which would otherwise
    // scale it like a real value.
    if (setting == missingValue) return 0;
    const auto& factors = project->unitFactors;
    switch (project->network.links[k].type) {
    case LinkType::Prv:
    case LinkType::Psv:
    case LinkType::Pbv: return setting * factors[Quantity::Pressure];
    case LinkType::Fcv: return setting * factors[Quantity::Flow];
    case LinkType::Gpv: return 0;
    default: return setting;
    }
}

// Works in internal units throughout. A loss of 1 with diameter 1, length 1000 and flow 2 gives
// 39.725 / 1000 / 4, about 0.0099. A closed pipe ends up at 0 through headdifference.
double frictionfactor(const EngineProject* project, int k)
{
    const LinkRecord& link = project->network.links[k];
    const double q = project->hydraulics.linkFlow[k];
    // The flow is squared in the divisor, so a flow near zero is answered with 0 instead of a huge
    // or undefined quotient.
    if (link.type > LinkType::Pipe || std::fabs(q) <= 1e-6) return 0;
    const double h = std::fabs(headdifference(project, k));
    return h * 39.725 * std::pow(link.diameter, 5) / link.length / (q * q);
}

double linkresult(const EngineProject* project, int variable, int k)
{
    const HydraulicState& hydraulics = project->hydraulics;
    const LinkRecord& link = project->network.links[k];
    const auto& factors = project->unitFactors;
    // The order matches the link blocks in the file. The statistics code singles out 0 (flow) and
    // 4 (status) by number, so renumbering here must be carried over there.
    switch (variable) {
    case 0: return hydraulics.linkFlow[k] * factors[Quantity::Flow];
    case 1:
        // Leaves before the division, since the area below is computed from the diameter.
        if (link.type == LinkType::Pump) return 0;
        return std::fabs(hydraulics.linkFlow[k]) / (std::numbers::pi * link.diameter * link.diameter / 4)
            * factors[Quantity::Velocity];
    case 2: return reportedheadloss(project, k);
    case 3: return avgqual(project, k) * factors[Quantity::LinkQuality];
    case 4: return hydraulics.linkStatus[k];
    case 5: return reportedsetting(project, k);
    case 6:
        if (project->quality.qualityType == QualityType::None) return 0;
        return project->quality.pipeRateCoeff[k] * factors[Quantity::ReactionRate];
    default: return frictionfactor(project, k);
    }
}

bool saveepilogue(const EngineProject* project, std::FILE* file)
{
    const QualityState& quality = project->quality;
    const EngineTime duration = project->times.duration;
    // A duration of 0 divides by 1 and leaves the masses unchanged; 10 units over 7200 seconds
    // become 5 per hour.
    const double hours = duration >= 1 ? duration / 3600.0 : 1.0;
    bool written = true;
    for (double mass : {quality.bulkReactedMass, quality.wallReactedMass, quality.tankReactedMass,
             quality.sourceAddedMass}) {
        written = writereal(file, mass / hours) && written;
    }
    // The period count must be final by now, which is why the statistics run first. The magic
    // number that opens the prologue also closes the file.
    const std::int32_t counts[] = {project->report.periodCount, project->warningFlag, outFileMagic};
    return writeints(file, counts, std::size(counts)) && written;
}

} // namespace

// Nothing in the file marks where a section begins, so the order of these four calls is the format
// itself.
int savenetdata(EngineProject* project)
{
    std::vector<float> x;
    std::vector<std::int32_t> ints;
    if (!makebuffer(project, &x, &ints)) return 101;
    std::FILE* file = project->outputFiles.outFile;
    bool written = saveprologue(project, file);
    written = saveids(project, file) && written;
    written = savelinksandtanks(project, file, x, ints) && written;
    return savedimensions(project, file, x) && written ? 0 : 308;
}

int saveenergy(EngineProject* project)
{
    NetworkData& network = project->network;
    std::FILE* file = project->outputFiles.outFile;
    bool written = true;
    for (int i = 1; i <= network.pumpCount; ++i) {
        PumpRecord& pump = network.pumps[i];
        // The values are kept in the pump record as doubles and written as floats from there, so
        // both agree up to rounding.
        pump.reportedEnergy = reportedenergy(project, pump.energy);
        written = writeint(file, pump.link) && written;
        for (double value : pump.reportedEnergy) written = writereal(file, value) && written;
    }
    const HydraulicState& hydraulics = project->hydraulics;
    written = writereal(file, hydraulics.peakPower * hydraulics.demandCharge) && written;
    return written ? 0 : 308;
}

// Appends one period at the current file position and leaves periodCount alone. The first short
// write ends the period with 308, leaving a partial block behind.
int saveoutput(EngineProject* project)
{
    std::vector<float> x;
    if (!makebuffer(project, &x, nullptr)) return 101;
    // This is the output file itself for a plain series and the scratch file when a statistic was
    // asked for; openoutfile made that choice.
    std::FILE* file = project->outputFiles.statsFile;
    const int nodes = project->network.nodeCount;
    const int links = project->network.linkCount;
    for (int j = 0; j < nodeResultCount; ++j) {
        fillreals(x, nodes, [&](int i) { return noderesult(project, j, i); });
        if (f_save(x.data(), nodes, file) != nodes) return 308;
    }
    for (int j = 0; j < linkResultCount; ++j) {
        fillreals(x, links, [&](int k) { return linkresult(project, j, k); });
        if (f_save(x.data(), links, file) != links) return 308;
    }
    return 0;
}

int savefinaloutput(EngineProject* project)
{
    OutputFileState& files = project->outputFiles;
    // After savetimestats the pointer is null, so calling this again does not reduce the periods
    // twice.
    const bool scratchOpen = files.statsFile && files.statsFile != files.outFile;
    if (project->report.timeStatistic != TimeStatistic::Series && scratchOpen) {
        const int error = savetimestats(project);
        if (error) return error;
    }
    // With no output file open there is nothing to finish, and that counts as success.
    if (!files.outFile) return 0;
    return saveepilogue(project, files.outFile) ? 0 : 308;
}

} // namespace zarvo::engine
