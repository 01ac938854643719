/*
 * Prints two balance tables to the report, one labelled line per figure between two rulers. Flows
 * are multiplied by the flow unit factor on the way out, while masses are printed as they are
 * held. Both functions read totals that must have been gathered beforehand; nothing is summed or
 * checked here.
 */
#include "balances.h"

#include "reportformat.h"
#include "reportline.h"
#include "tokens.h"

namespace zarvo::engine {
namespace {

const char* const ruler = "================================";

// Age and trace are settled by the analysis type before the chemical's units are looked at. Units
// matching neither mg nor ug leave the heading without a unit.
const char* massunits(const QualityState& quality)
{
    if (quality.qualityType == QualityType::Age) return " (hrs)";
    if (quality.qualityType == QualityType::Trace) return " (mg)";
    if (match(quality.chemUnits, "mg")) return " (mg)";
    if (match(quality.chemUnits, "ug")) return " (ug)";
    return "";
}

} // namespace

void writeflowbalance(EngineProject* project)
{
    const FlowBalance& balance = project->hydraulics.flowBalance;
    const double factor = project->unitFactors[Quantity::Flow];
    writelinef(project, "Hydraulic Flow Balance (%s)", project->report.fields[Quantity::Demand].units);
    writeline(project, ruler);
    writelinef(project, "Total Inflow:      %12.3f", balance.totalInflow * factor);
    writelinef(project, "Consumer Demand:   %12.3f", balance.consumerDemand * factor);
    writelinef(project, "Demand Deficit:    %12.3f", balance.demandDeficit * factor);
    writelinef(project, "Emitter Flow:      %12.3f", balance.emitterFlow * factor);
    writelinef(project, "Leakage Flow:      %12.3f", balance.leakageFlow * factor);
    writelinef(project, "Total Outflow:     %12.3f", balance.totalOutflow * factor);
    writelinef(project, "Storage Flow:      %12.3f", balance.storageFlow * factor);
    // A ratio has no unit, so the flow factor is left out.
    writelinef(project, "Flow Ratio:        %12.3f", balance.ratio);
    writelinef(project, "%s\n", ruler);
}

void writemassbalance(EngineProject* project)
{
    const MassBalance& balance = project->quality.massBalance;
    writelinef(project, "Water Quality Mass Balance%s", massunits(project->quality));
    writeline(project, ruler);
    // Exponent form keeps six significant digits for very small and very large masses alike.
    writelinef(project, "Initial Mass:      %12.5e", balance.initial);
    writelinef(project, "Mass Inflow:       %12.5e", balance.inflow);
    writelinef(project, "Mass Outflow:      %12.5e", balance.outflow);
    writelinef(project, "Mass Reacted:      %12.5e", balance.reacted);
    writelinef(project, "Final Mass:        %12.5e", balance.final);
    writelinef(project, "Mass Ratio:         %-.5f", balance.ratio);
    writelinef(project, "Total Segments:     %d", balance.segmentCount);
    writelinef(project, "%s\n", ruler);
}

} // namespace zarvo::engine
