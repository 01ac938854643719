/*
 * Calls the integrators and the Newton solver directly on small systems with known answers. Each
 * changes its vector in place and gets its equations from a callback that returns false on
 * failure.
 */
#include "engine/msx/msxsolve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zarvo::msx {
namespace {

// A fast exchange A <-> B with k = 1000 each way: the sum stays 1 and the
// difference decays as exp(-2000 t), so after one second A = B = 0.5.
bool exchange(const double* y, double* rates)
{
    rates[0] = -1000 * y[0] + 1000 * y[1];
    rates[1] = 1000 * y[0] - 1000 * y[1];
    return true;
}

// Each of the two lists holds one entry per variable, here two for the pair.
const Tolerances tight{{1e-6, 1e-6}, {1e-6, 1e-6}};

TEST(MsxSolvers, RosenbrockHoldsAStiffPairWhereEulerWithTheSameStepDoesNot)
{
    std::vector<double> rosenbrock{1.0, 0.0};
    ASSERT_TRUE(integrateRosenbrock2(rosenbrock, 1.0, exchange, tight));
    EXPECT_NEAR(rosenbrock[0], 0.5, 1e-5);
    EXPECT_NEAR(rosenbrock[1], 0.5, 1e-5);

    std::vector<double> euler{1.0, 0.0};
    ASSERT_TRUE(integrateEuler(euler, 1.0, exchange));
    // Euler covers the second in one step: A becomes 1 - 1000 = -999, which is 999.5 away from the
    // answer.
    EXPECT_GT(std::fabs(euler[0] - 0.5), 100.0);
}

TEST(MsxSolvers, AdaptiveMethodsMeetTheirToleranceOnDecay)
{
    const RateFunction decay = [](const double* y, double* rates) {
        rates[0] = -0.7 * y[0];
        return true;
    };
    const Tolerances tolerances{{1e-9}, {1e-9}};
    std::vector<double> rk{3.0};
    ASSERT_TRUE(integrateRungeKutta5(rk, 2.0, decay, tolerances));
    EXPECT_NEAR(rk[0], 3.0 * std::exp(-1.4), 1e-7);
    std::vector<double> ros{3.0};
    ASSERT_TRUE(integrateRosenbrock2(ros, 2.0, decay, {{1e-7}, {1e-7}}));
    EXPECT_NEAR(ros[0], 3.0 * std::exp(-1.4), 1e-5);
    std::vector<double> euler{3.0};
    ASSERT_TRUE(integrateEuler(euler, 2.0, decay));
    // A single step again, so the result is -1.2 where the exact decay gives 0.74; the check pins
    // the formula, not the accuracy.
    EXPECT_DOUBLE_EQ(euler[0], 3.0 * (1 - 1.4));
}

TEST(MsxSolvers, ARateThatIsNotFiniteFailsTheStep)
{
    // The callback both writes a NaN and returns false. It ignores the values passed in, so the
    // three calls can share y.
    const RateFunction broken = [](const double*, double* rates) {
        rates[0] = NAN;
        return false;
    };
    std::vector<double> y{1.0};
    EXPECT_FALSE(integrateRungeKutta5(y, 1.0, broken, {{1e-6}, {1e-6}}));
    EXPECT_FALSE(integrateRosenbrock2(y, 1.0, broken, {{1e-6}, {1e-6}}));
    EXPECT_FALSE(integrateEuler(y, 1.0, broken));
}

TEST(MsxSolvers, NewtonSolvesANonlinearEquilibrium)
{
    // x^2 = 2 from x = 1.
    std::vector<double> x{1.0};
    // Here the callback writes a residual that must reach zero, not a rate. The first Newton step
    // goes from 1 to 1 - (-1) / 2 = 1.5.
    ASSERT_TRUE(solveNewton(x, [](const double* v, double* r) {
        r[0] = v[0] * v[0] - 2;
        return true;
    }, {{1e-12}, {1e-12}}));
    EXPECT_NEAR(x[0], std::sqrt(2.0), 1e-10);
}

} // namespace
} // namespace zarvo::msx
