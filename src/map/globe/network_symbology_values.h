#pragma once

#include "config/network_symbology_settings.h"
#include "model/hydraulic_simulation_result.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_simulation_result.h"

#include <QHash>
#include <QUuid>
#include <QtGlobal>

// Value tables by entity UUID, filled kind by kind (nodes: junctions,
// reservoirs, tanks, demand points; links: pipes, pumps, valves), so a later
// kind wins a shared UUID. Values are taken as stored, in canonical units.

// Elevation (resolved node height) and base demand; empty for every other
// quantity.
QHash<QUuid, double> networkNodeSymbologyValues(const NetworkHydraulic& network,
                                                VisualNode visual);

// Diameter, length (measured when known) and the roughness of the network's
// headloss formula; empty for every other quantity.
QHash<QUuid, double> networkLinkSymbologyValues(const NetworkHydraulic& network,
                                                VisualLink visual);

// The water ages of the junction, reservoir and tank results, or of the
// pipe, pump and valve results.
QHash<QUuid, double> waterAgeNodeSymbologyValues(const WaterQualitySimulationResult& result);
QHash<QUuid, double> waterAgeLinkSymbologyValues(const WaterQualitySimulationResult& result);

// +1 or -1 for every pipe, pump and valve whose finite flow exceeds
// 0.001 m³/h in size; the rest get no entry.
QHash<QUuid, qint8> hydraulicLinkFlowDirections(const HydraulicSimulationResult& result);
