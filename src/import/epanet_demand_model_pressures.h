#pragma once

#include "engine/epanet.h"
#include "import/epanet_inp_report_fields.h"
#include "model/network_hydraulic.h"

// The engine's smallest step from the minimum to the required pressure of
// the pressure-driven model, in the pressure units it is given them in, as
// its refusals are said; the engine's own check decides.
inline constexpr double epanetDemandModelStep = 0.1;

// The demand model's pressures as a run gives them to the engine and as an
// exported file holds them, so that the engine reads back the pair it ran:
// in metres, or in kPa, its finest unit, where a pressure-driven pair lies
// less than the model's step apart in metres. Input files in psi, feet or
// kPa hold such pairs, and the engine runs them. kPa are taken at the
// network's specific gravity, which the engine must hold before it is given
// them.
struct EpanetDemandModelPressures {
    int pressureUnits; // engine code: EN_METERS or EN_KPA
    double minimum;
    double required;
};

inline EpanetDemandModelPressures epanetDemandModelPressures(const NetworkHydraulic& network)
{
    const double minimum = network.minimumPressureM;
    const double required = network.requiredPressureM;
    if (network.demandModel != EN_PDA || EN_pdapressuresapart(minimum, required))
        return {EN_METERS, minimum, required};
    const EpanetInpSourceUnits kilopascals{EN_CMH, EN_KPA, network.specificGravity};
    const double metresPerKpa =
        epanet_inp_import::canonicalThreshold(epanet_inp_import::ReportField::Pressure, 1.0, kilopascals);
    return {EN_KPA, minimum / metresPerKpa, required / metresPerKpa};
}
