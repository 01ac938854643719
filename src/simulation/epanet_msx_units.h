#pragma once

#include "model/network_multi_species.h"

// Multiplier from the model's canonical concentration of a species (mg or
// mmol per litre, per square metre on walls) to the units the multi-species
// input text declares for it.
double msxConcentrationFactor(MultiSpeciesUnits units, MultiSpeciesSpeciesType type,
    MultiSpeciesAreaUnits areaUnits);
