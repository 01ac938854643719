#pragma once

// Integrators of the reaction rates over one time step, and the Newton
// solver of the equilibrium equations. Vectors are plain arrays of n values.

#include <functional>
#include <vector>

namespace zarvo::msx {

// Rates at state y; false when a rate is not a finite number.
using RateFunction = std::function<bool(const double* y, double* rates)>;
// Residuals of a set of equations at x; false when one is not finite.
using ResidualFunction = std::function<bool(const double* x, double* residuals)>;

struct Tolerances {
    std::vector<double> absolute;
    std::vector<double> relative;
};

// One explicit Euler step over h; false when a rate is not finite.
bool integrateEuler(std::vector<double>& y, double h, const RateFunction& rates);
// Adaptive fifth-order Runge-Kutta (Cash-Karp pair) over h; false when the
// step size collapses or a rate is not finite.
bool integrateRungeKutta5(std::vector<double>& y, double h, const RateFunction& rates,
    const Tolerances& tolerances);
// Adaptive second-order Rosenbrock method for stiff systems over h, with a
// finite-difference Jacobian.
bool integrateRosenbrock2(std::vector<double>& y, double h, const RateFunction& rates,
    const Tolerances& tolerances);

// Newton's method from x; false when it does not converge.
bool solveNewton(std::vector<double>& x, const ResidualFunction& residuals, const Tolerances& tolerances);

} // namespace zarvo::msx
