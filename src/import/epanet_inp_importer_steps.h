#pragma once

#include "import/epanet_inp_importer_support.h"
#include "import/epanet_inp_source_text.h"
#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QString>

class EpanetProject;

// The steps of an input-file import, in the order the driver runs them.
// Each returns success or its first failure, which ends the import.
namespace epanet_inp_import {

// Refuses the first node, link, pattern or curve ID that the engine read but
// would not take when the network is built again, naming its source line.
// IDs that are too long only in UTF-8, or hold a byte that stands for no
// character, are kept with one warning for each of the two.
HydraulicSimulationStatus checkBuildableIds(const EpanetProject& project, const InpSourceText& text,
                                            EpanetResultImport& result);

// What the file's text gives beside the engine, taken before the engine
// project's units are switched.
HydraulicSimulationStatus readSourcePumpSpeeds(const InpSourceText& text, ThrowingHash<QString, double>& speeds);
HydraulicSimulationStatus readSourceDemandJunctionIds(const InpSourceText& text, ThrowingSet<QString>& ids);
HydraulicSimulationStatus readSourceTankValues(const InpSourceText& text, int flowUnits,
                                               ThrowingHash<QString, SourceTankValues>& tanks);
// headlossFormula is the engine's code of the file's formula.
HydraulicSimulationStatus readSourcePipeRoughness(const EpanetProject& project, const InpSourceText& text,
                                                  int flowUnits, int headlossFormula,
                                                  EngineIndexedNumbers& roughness);
HydraulicSimulationStatus readSourceNodeElevations(const EpanetProject& project, const InpSourceText& text,
                                                   int flowUnits, EngineIndexedNumbers& elevations);
HydraulicSimulationStatus readSourceDemands(const EpanetProject& project, const InpSourceText& text, int flowUnits,
                                            EngineIndexedDemands& demands);

HydraulicSimulationStatus importTimes(EpanetProject& project, NetworkHydraulic& network);
HydraulicSimulationStatus importPatterns(EpanetProject& project, EpanetResultImport& result,
                                         ImportReferences& references);
HydraulicSimulationStatus importCurves(EpanetProject& project, EpanetResultImport& result,
                                       ImportReferences& references);
HydraulicSimulationStatus importHydraulicOptions(EpanetProject& project, NetworkHydraulic& network,
                                                 const ImportReferences& references);
HydraulicSimulationStatus importEnergyOptions(EpanetProject& project, NetworkHydraulic& network,
                                              const ImportReferences& references);
// importCoreTopology reads every node, then every link.
HydraulicSimulationStatus importNodes(EpanetProject& project, EpanetResultImport& result,
                                      ImportReferences& references);
HydraulicSimulationStatus importLinks(EpanetProject& project, EpanetResultImport& result,
                                      ImportReferences& references);
HydraulicSimulationStatus importCoreTopology(EpanetProject& project, EpanetResultImport& result,
                                             ImportReferences& references);
HydraulicSimulationStatus importWaterQualityConfiguration(EpanetProject& project,
                                                          const InpSourceText& text,
                                                          EpanetResultImport& result,
                                                          const ImportReferences& references,
                                                          int sourceFlowUnits);
HydraulicSimulationStatus importSimpleControls(EpanetProject& project, NetworkHydraulic& network,
                                               const ImportReferences& references,
                                               const InpSourceText& text);
HydraulicSimulationStatus importRules(EpanetProject& project, EpanetResultImport& result,
                                      const ImportReferences& references);

} // namespace epanet_inp_import
