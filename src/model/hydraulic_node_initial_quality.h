#pragma once

#include "model/water_quality_solver_options.h"

// The initial quality of a node that an analysis starts from and an input
// file holds under it: the water age under a water-age analysis, else the
// chemical concentration. A file without a chemical or age analysis keeps
// its initial qualities too, and they come back as concentrations.
template <typename Node>
auto& nodeInitialQuality(Node& node, WaterQualityAnalysisType analysis)
{
    return analysis == WaterQualityAnalysisType::WaterAge ? node.initialWaterAgeH
                                                          : node.initialChemicalConcentrationMgPerL;
}
