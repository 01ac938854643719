/*
 * Pins the engine's unit factors to fixed numbers: flow codes 0 to 10, and pressure codes 0 to 4
 * at chosen specific gravities.
 */
#include "engine/units.h"

#include <gtest/gtest.h>

using namespace zarvo::engine;

TEST(Units, FlowFactorsPerCubicFootPerSecond)
{
    const double expected[] = {1.0,           448.8311688311688, 0.6463168831168831,
                               0.5381713836613002, 1.9834710743801653, 28.316846592,
                               1699.01079552, 2.4465755455488, 101.9406477312,
                               2446.5755455488, 0.028316846592};
    for (int code = 0; code < 11; ++code)
        EXPECT_NEAR(flowfactor(code), expected[code], expected[code] * 1e-14) << code;
}

TEST(Units, PressureFactorsFollowSpecificGravityExceptHeads)
{
    EXPECT_DOUBLE_EQ(pressurefactor(0, 1.0), 0.4333);
    // 3.5851242 is 0.4333 * 6.895 * 1.2, so gravity scales this code, while codes 2 and 4 ignore
    // the same 1.2.
    EXPECT_NEAR(pressurefactor(1, 1.2), 3.5851242, 1e-12);
    EXPECT_DOUBLE_EQ(pressurefactor(2, 1.2), 0.3048);
    EXPECT_DOUBLE_EQ(pressurefactor(3, 2.0), 0.0597503368);
    EXPECT_DOUBLE_EQ(pressurefactor(4, 1.2), 1.0);
}
