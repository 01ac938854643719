/*
 * Advances a set of values over a time step and solves sets of equations, knowing the chemistry
 * only through callbacks. The two adaptive integrators each hand a single-step function to
 * integrateAdaptive, which judges the error with errorNorm and picks the next step with nextStep.
 * The Rosenbrock integrator and solveNewton share jacobian and solveLinear. A callback that
 * returns false ends the work at once, and the caller's vector then holds the last values reached.
 */
#include "msxsolve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zarvo::msx {
namespace {

// Counts attempted steps, rejected ones included.
constexpr int maxSteps = 100000;
constexpr int maxNewtonIterations = 50;

using Vector = std::vector<double>;
using Matrix = std::vector<Vector>;

// Largest error relative to the tolerance of each value.
double errorNorm(const Vector& error, const Vector& y, const Tolerances& tolerances)
{
    double norm = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        // With tolerances 0.01 absolute and 0.001 relative and y = 10 the scale is 0.02, so an
        // error of 0.01 counts as 0.5. DBL_MIN keeps a scale of zero from causing a division by
        // zero.
        const double scale = tolerances.absolute[i] + tolerances.relative[i] * std::fabs(y[i]);
        norm = std::max(norm, std::fabs(error[i]) / std::max(scale, DBL_MIN));
    }
    return norm;
}

// Solves a x = b in place by Gaussian elimination with partial pivoting;
// false for a singular matrix.
bool solveLinear(Matrix a, Vector& b)
{
    // The matrix is a copy, so a caller can solve again with its own, as rosenbrockStep does; b
    // ends up holding x.
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        }
        if (a[pivot][col] == 0.0) return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < n; ++k) a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k) b[i] -= a[i][k] * b[k];
        b[i] /= a[i][i];
    }
    return true;
}

// Forward-difference Jacobian of f at x, given f(x) in fx. A column that
// shows no change is tried again with a larger shift, since a shift small
// next to the values of f is lost to rounding.
bool jacobian(const std::function<bool(const double*, double*)>& f, const Vector& x, const Vector& fx,
    const Tolerances& tolerances, Matrix& jac)
{
    const std::size_t n = x.size();
    jac.assign(n, Vector(n, 0.0));
    Vector shifted = x;
    Vector fs(n);
    double scale = 0;
    for (const double value : x) scale = std::max(scale, std::fabs(value));
    for (std::size_t j = 0; j < n; ++j) {
        // For x all zero and an absolute tolerance of 0.01 the shifts tried are about 1.5e-10,
        // 1.5e-6 and 1.5e-2. The next would pass 1.0, so the column is then left at zero.
        double delta = std::sqrt(DBL_EPSILON) * std::max({std::fabs(x[j]), scale, tolerances.absolute[j]});
        for (bool changed = false; !changed && delta < 1.0; delta *= 1e4) {
            shifted[j] = x[j] + delta;
            if (!f(shifted.data(), fs.data())) return false;
            // Divides by the shift that survived rounding in the addition, which can differ from
            // delta.
            const double step = shifted[j] - x[j];
            for (std::size_t i = 0; i < n; ++i) {
                jac[i][j] = (fs[i] - fx[i]) / step;
                changed = changed || jac[i][j] != 0.0;
            }
        }
        shifted[j] = x[j];
    }
    return true;
}

// Next step size from an error norm of a method of the given order.
double nextStep(double h, double norm, double order)
{
    if (norm == 0.0) return 5.0 * h;
    // The 0.9 aims a little below the tolerance: a norm of 32 at order 5 gives 0.9 * 0.5, so the
    // next step is 0.45 h. The limits keep one estimate from changing the step more than fivefold.
    return h * std::clamp(0.9 * std::pow(norm, -1.0 / order), 0.2, 5.0);
}

// One Cash-Karp step: the fifth-order result and its error estimate.
bool cashKarpStep(const Vector& y, double h, const RateFunction& f, const Vector& k1, Vector& out,
    Vector& error)
{
    static constexpr double b[6][5] = {{0, 0, 0, 0, 0}, {1.0 / 5, 0, 0, 0, 0}, {3.0 / 40, 9.0 / 40, 0, 0, 0},
        {3.0 / 10, -9.0 / 10, 6.0 / 5, 0, 0}, {-11.0 / 54, 5.0 / 2, -70.0 / 27, 35.0 / 27, 0},
        {1631.0 / 55296, 175.0 / 512, 575.0 / 13824, 44275.0 / 110592, 253.0 / 4096}};
    static constexpr double c[6] = {37.0 / 378, 0, 250.0 / 621, 125.0 / 594, 0, 512.0 / 1771};
    // Fifth-order weights minus those of the embedded fourth-order result, so the error comes from
    // the same six stages without further rate calls.
    static constexpr double dc[6] = {37.0 / 378 - 2825.0 / 27648, 0, 250.0 / 621 - 18575.0 / 48384,
        125.0 / 594 - 13525.0 / 55296, -277.0 / 14336, 512.0 / 1771 - 1.0 / 4};
    const std::size_t n = y.size();
    std::vector<Vector> k(6, Vector(n));
    k[0] = k1;
    Vector stage(n);
    for (int s = 1; s < 6; ++s) {
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0;
            for (int j = 0; j < s; ++j) sum += b[s][j] * k[j][i];
            stage[i] = y[i] + h * sum;
        }
        if (!f(stage.data(), k[s].data())) return false;
    }
    out.assign(n, 0.0);
    error.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        double err = 0;
        for (int s = 0; s < 6; ++s) {
            sum += c[s] * k[s][i];
            err += dc[s] * k[s][i];
        }
        out[i] = y[i] + h * sum;
        error[i] = h * err;
    }
    return true;
}

// One Rosenbrock step of second order with its first-order companion.
bool rosenbrockStep(const Vector& y, double h, const RateFunction& f, const Vector& fy,
    const Matrix& jac, Vector& out, Vector& error)
{
    static const double gamma = 1.0 + 1.0 / std::sqrt(2.0);
    const std::size_t n = y.size();
    Matrix w(n, Vector(n));
    for (std::size_t i = 0; i < n; ++i) {
        // Both stages are solved with this one matrix, I - gamma h J. The implicit part is what
        // lets stiff rates take long steps.
        for (std::size_t j = 0; j < n; ++j) w[i][j] = (i == j ? 1.0 : 0.0) - gamma * h * jac[i][j];
    }
    Vector k1 = fy;
    if (!solveLinear(w, k1)) return false;
    Vector stage(n);
    for (std::size_t i = 0; i < n; ++i) stage[i] = y[i] + h * k1[i];
    Vector k2(n);
    if (!f(stage.data(), k2.data())) return false;
    for (std::size_t i = 0; i < n; ++i) k2[i] -= 2.0 * k1[i];
    if (!solveLinear(w, k2)) return false;
    out.assign(n, 0.0);
    error.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = y[i] + h * (1.5 * k1[i] + 0.5 * k2[i]);
        // The second-order result minus the first-order one, y + h k1, leaves exactly this term.
        error[i] = 0.5 * h * (k1[i] + k2[i]);
    }
    return true;
}

// Steps of an embedded pair from 0 to h with step-size control.
template <class Step>
bool integrateAdaptive(Vector& y, double h, const Tolerances& tolerances, double order, Step step)
{
    double t = 0;
    double dt = h;
    Vector out;
    Vector error;
    for (int count = 0; count < maxSteps && t < h; ++count) {
        dt = std::min(dt, h - t);
        if (!step(y, dt, out, error)) return false;
        const double norm = errorNorm(error, out, tolerances);
        if (!std::isfinite(norm)) return false;
        if (norm <= 1.0) {
            // The last step sets t to h itself; a sum of steps could round to just below h and
            // call for one more, tiny step.
            t = dt >= h - t ? h : t + dt;
            y = out;
        }
        // After a rejected step y and t are unchanged, and a norm above 1 gives a factor of at
        // most 0.9, so the retry is shorter.
        dt = nextStep(dt, norm, order);
        if (dt < h * 1e-12) return false;
    }
    return t >= h;
}

} // namespace

bool integrateEuler(Vector& y, double h, const RateFunction& rates)
{
    Vector r(y.size());
    if (!rates(y.data(), r.data())) return false;
    // All rates were taken from the old state before any value changes, and a failed rate call
    // leaves y untouched.
    for (std::size_t i = 0; i < y.size(); ++i) y[i] += h * r[i];
    return true;
}

bool integrateRungeKutta5(Vector& y, double h, const RateFunction& rates, const Tolerances& tolerances)
{
    return integrateAdaptive(y, h, tolerances, 5.0, [&](const Vector& from, double dt, Vector& out, Vector& error) {
        // The first stage is evaluated anew for each attempt, also when a rejected step is retried
        // from the same state.
        Vector k1(from.size());
        return rates(from.data(), k1.data()) && cashKarpStep(from, dt, rates, k1, out, error);
    });
}

bool integrateRosenbrock2(Vector& y, double h, const RateFunction& rates, const Tolerances& tolerances)
{
    return integrateAdaptive(y, h, tolerances, 2.0, [&](const Vector& from, double dt, Vector& out, Vector& error) {
        Vector fy(from.size());
        // The Jacobian is rebuilt at each attempt, which costs at least one rate call per value in
        // the usual case.
        Matrix jac;
        return rates(from.data(), fy.data()) && jacobian(rates, from, fy, tolerances, jac)
            && rosenbrockStep(from, dt, rates, fy, jac, out, error);
    });
}

bool solveNewton(Vector& x, const ResidualFunction& residuals, const Tolerances& tolerances)
{
    const std::size_t n = x.size();
    Vector g(n);
    Matrix jac;
    for (int iteration = 0; iteration < maxNewtonIterations; ++iteration) {
        if (!residuals(x.data(), g.data()) || !jacobian(residuals, x, g, tolerances, jac)) return false;
        Vector delta = g;
        // Solves J delta = g, which is why the correction is subtracted below.
        if (!solveLinear(jac, delta)) return false;
        for (std::size_t i = 0; i < n; ++i) x[i] -= delta[i];
        // Convergence is judged by the size of the last correction, not by the residuals. The
        // final call refuses a solution at which they cannot be evaluated.
        if (errorNorm(delta, x, tolerances) <= 1.0) return residuals(x.data(), g.data());
    }
    return false;
}

} // namespace zarvo::msx
