#pragma once

#include "simulation/epanet_run_records.h"

#include "model/network_hydraulic.h"
#include "simulation/epanet_prepared_project.h"
#include "numbered_uuid.h"

#include <QString>
#include <QUuid>

// Small networks whose water quality can be worked out by hand.
namespace quality_network_fixture {

using zarvo::test::uuid;

// R1 -> P1 -> J1 -> P2 -> J2 -> P3 -> J3, every pipe 720 m of 300 mm, the
// whole demand at J3 such that the water flows at 1 m/s: 0.2 h per pipe.
// R1 has a concentration source of 1 mg/L. Six hours, quality step 60 s.
inline constexpr double kChainPipeTravelH = 0.2;
NetworkHydraulic chainNetwork();

// R1 -> P1 -> J1 and R2 -> P2 -> J1 of different diameters, then
// J1 -> P3 -> J2 with the demand at J2.
NetworkHydraulic twoSourceNetwork();

// A project prepared from the network with its hydraulics solved and saved,
// ready for quality analyses. Throws when any step fails.
void prepareWithHydraulics(EpanetPreparedProject& prepared, const NetworkHydraulic& network);

// The engine's own input-file writer, without the rewrites of the export:
// saves the project to path and reads the text back.
HydraulicSimulationStatus writeInpWithEngine(EpanetProject& project, const QString& path, QString& text);

// A chemical analysis of the given name.
WaterQualitySolverOptions chemical(const QString& name = QStringLiteral("Chlorine"));

// A run request for a copy of the network with these analyses.
EpanetRunRequest requestFor(const NetworkHydraulic& network,
                            const QList<WaterQualitySolverOptions>& analyses);

} // namespace quality_network_fixture
