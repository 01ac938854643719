#pragma once

// A store network with the hydraulic options an input file gets by default
// and the solver model compiled, for tests of single solver pieces.

#include "store_fixture.h"

#include "engine/hydcoeffs.h"
#include "engine/hydraul.h"
#include "engine/hydscale.h"
#include "engine/smatrix.h"

namespace zarvo::engine::test {

inline void setDefaultOptions(HydraulicState& hyd)
{
    hyd.headLossExponent = 1.852;
    hyd.emitterHeadExponent = 2.0;
    hyd.pressureExponent = 0.5;
    hyd.requiredPressure = 0.1;
    hyd.demandMultiplier = 1.0;
    hyd.accuracy = 0.001;
    hyd.headTolerance = 0.0005;
    hyd.flowTolerance = 0.0001;
    hyd.resistanceTolerance = 1e-7;
    hyd.viscosity = 1.1e-5;
    hyd.maxTrials = 200;
    hyd.checkFrequency = 2;
    hyd.maxChecks = 10;
}

// Scales, sparse structure, work arrays and the compiled model of the
// network as it stands.
inline void openSolver(EngineProject* project)
{
    ASSERT_EQ(inithydraulicscaling(project), 0);
    ASSERT_EQ(createsparse(project), 0);
    ASSERT_EQ(allocmatrix(project), 0);
    ASSERT_EQ(allochydraulicsolvermodel(project), 0);
    ASSERT_EQ(compilehydraulicsolvermodel(project), 0);
}

} // namespace zarvo::engine::test
