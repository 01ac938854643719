#pragma once

#include "model/water_quality_simulation_result.h"
#include "model/water_quality_solver_options.h"

#include <QString>

// The water-quality result cells of nodes and links, for any result sink.
namespace EntityTableCells {

inline constexpr int quality_result_decimals = 6;

// The one analysis value of a node or link quality record, with its suffix.
template <typename Sink, typename Record>
void appendQualityValue(Sink& sink, WaterQualityAnalysisType analysis, const Record& record)
{
    switch (analysis) {
    case WaterQualityAnalysisType::Chemical:
        return sink.number(record.chemicalConcentrationMgPerL, quality_result_decimals, QStringLiteral(" mg/L"));
    case WaterQualityAnalysisType::WaterAge:
        return sink.number(record.waterAgeH, quality_result_decimals, QStringLiteral(" h"));
    case WaterQualityAnalysisType::SourceTrace:
        return sink.number(record.sourceTracePercent, quality_result_decimals, QStringLiteral(" %"));
    default:
        return sink.empty(1);
    }
}

// The analysis value and, for a chemical analysis, the source mass flow.
template <typename Sink>
void appendNodeQualityResults(Sink& sink, WaterQualityAnalysisType analysis,
    const WaterQualitySimulationResultNode* record)
{
    const bool chemical = analysis == WaterQualityAnalysisType::Chemical;
    if (!record)
        return sink.empty(chemical ? 2 : 1);
    appendQualityValue(sink, analysis, *record);
    if (chemical)
        sink.number(record->sourceMassFlowMgPerMin, quality_result_decimals, QStringLiteral(" mg/min"));
}

template <typename Sink>
void appendLinkQualityResult(Sink& sink, WaterQualityAnalysisType analysis,
    const WaterQualitySimulationResultLink* record)
{
    if (record)
        appendQualityValue(sink, analysis, *record);
    else
        sink.empty(1);
}

} // namespace EntityTableCells
