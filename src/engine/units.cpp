#include "engine/units.h"

#include <iterator>

namespace engine {

namespace {

constexpr double GPMPERCFS = 60.0 * 1728.0 / 231.0;
constexpr double CMSPERCFS = MPERFT * MPERFT * MPERFT;

// By flow units code: CFS, GPM, MGD, IMGD, AFD, LPS, LPM, MLD, CMH, CMD, CMS.
constexpr double FLOW_FACTORS[] = {
    1.0,
    GPMPERCFS,
    GPMPERCFS * 1440.0 / 1.0e6,
    LPERFT3 * 86400.0 / 4.54609e6,
    86400.0 / 43560.0,
    LPERFT3,
    60.0 * LPERFT3,
    86400.0 * LPERFT3 / 1.0e6,
    3600.0 * CMSPERCFS,
    86400.0 * CMSPERCFS,
    CMSPERCFS,
};

} // namespace

double flowfactor(int flowUnits)
{
    if (flowUnits < 0 || flowUnits >= static_cast<int>(std::size(FLOW_FACTORS)))
        return 1.0;
    return FLOW_FACTORS[flowUnits];
}

double pressurefactor(int pressureUnits, double specificGravity)
{
    switch (pressureUnits) {
    case 0: return PSIPERFT * specificGravity;
    case 1: return KPAPERFT * specificGravity;
    case 2: return MPERFT;
    case 3: return BARPERFT * specificGravity;
    default: return 1.0;
    }
}

} // namespace engine
