/*
 * Scales a canonical concentration by the mass unit first and then, for any species that is not
 * bulk, by the area unit.
 */
#include "simulation/epanet_msx_units.h"

double msxConcentrationFactor(MultiSpeciesUnits units, MultiSpeciesSpeciesType type,
    MultiSpeciesAreaUnits areaUnits)
{
    double massFactor = 1.0;
    if (units == MultiSpeciesUnits::Micrograms)
        massFactor = 1000.0;
    else if (units == MultiSpeciesUnits::Moles)
        massFactor = 0.001;
    if (type == MultiSpeciesSpeciesType::Bulk)
        return massFactor;
    // Per square metre into per area unit of the text.
    switch (areaUnits) {
    case MultiSpeciesAreaUnits::SquareFeet: return massFactor * 0.09290304;
    // A wall species in micrograms per square centimetre gets 1000 * 1e-4 = 0.1.
    case MultiSpeciesAreaUnits::SquareCentimeters: return massFactor * 1e-4;
    case MultiSpeciesAreaUnits::SquareMeters: break;
    }
    return massFactor;
}
