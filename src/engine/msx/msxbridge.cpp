// The mass-balance ratios of the global project for callers outside it.

#include "epanetmsx.h"

#include "msxproject.h"

int zarvoMsxGetMassBalanceRatio(int species, double* ratio)
{
    if (ratio == nullptr) return 1;
    if (species < 1 || species > zarvo::msx::speciesCount(MSX)) return 2;
    if (MSX.massBalanceRatios.empty()) return 3;
    *ratio = MSX.massBalanceRatios[species];
    return 0;
}
