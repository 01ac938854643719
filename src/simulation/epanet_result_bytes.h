#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/multi_species_simulation_result.h"
#include "model/water_quality_simulation_result.h"

#include <QtGlobal>

// The bytes that one stored result holds of its own: the record and the
// lists it allocated. Texts shared with the network, such as the entity ids,
// are not counted again.
qint64 epanetResultBytes(const HydraulicSimulationResult& result);
qint64 epanetResultBytes(const WaterQualitySimulationResult& result);
qint64 epanetResultBytes(const MultiSpeciesSimulationResult& result);

// The simulation time of a result in whole seconds.
qint64 epanetResultTimeS(const HydraulicSimulationResult& result);
qint64 epanetResultTimeS(const WaterQualitySimulationResult& result);
qint64 epanetResultTimeS(const MultiSpeciesSimulationResult& result);
