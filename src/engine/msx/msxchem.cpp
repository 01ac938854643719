/*
 * Advances the concentrations of one pipe segment or tank by sorting its species into rate,
 * formula and equilibrium lists and treating each list in turn. Rate species are integrated over
 * time first, then the equilibrium equations are solved, and formulas are computed last.
 * Expressions get their variables through one lookup that reads the concentration array, the site,
 * the project constants and a cache of term values. That cache is not refreshed by itself, so code
 * that changes a concentration must update the terms before it evaluates an expression that may
 * read them.
 */
#include "msxchem.h"

#include "msxerrors.h"
#include "msxsolve.h"

#include <cmath>

namespace zarvo::msx {
namespace {

// Keeps references to the project and the site, so it must not outlive them; the functions at the
// end of the file build one for a single call.
class Chemistry {
public:
    Chemistry(const Project& project, const ReactionSite& site)
        : p_(project), site_(site), termValues_(project.terms.size(), 0.0)
    {
        for (int s = 0; s < speciesCount(project); ++s) {
            const Species& species = project.species[s];
            // Wall species enter no list in a tank, so their entries in c are left as they are.
            if (site.tank && species.type == SpeciesType::Wall) continue;
            switch (reaction(s).type) {
            case ReactionType::Rate: rate_.push_back(s); break;
            case ReactionType::Formula: formula_.push_back(s); break;
            case ReactionType::Equilibrium: equilibrium_.push_back(s); break;
            case ReactionType::None: break;
            }
        }
    }

    int react(double* c, double dt)
    {
        if (!rate_.empty() && dt > 0) {
            // Converts seconds to the rate unit: 300 s with rates per minute gives h = 300 / 60 =
            // 5. An error returns before settle runs.
            if (const int error = integrate(c, dt / p_.options.rateUnitSeconds)) return error;
        }
        return settle(c);
    }

    int settle(double* c)
    {
        // Formulas come second so that they are computed from the solved equilibrium values.
        if (!solveEquilibrium(c)) return Error::Equilibrium;
        applyFormulas(c);
        return 0;
    }

private:
    const Reaction& reaction(int s) const
    {
        return site_.tank ? p_.species[s].tank : p_.species[s].pipe;
    }

    double value(const VariableRef& ref, const double* c) const
    {
        switch (ref.kind) {
        case VariableKind::Species: return c[ref.index];
        case VariableKind::Term: return termValues_[ref.index];
        // The parameters pointer is followed only here, so a site may leave it null only if its
        // expressions read no parameter.
        case VariableKind::Parameter: return (*site_.parameters)[ref.index];
        case VariableKind::Constant: return p_.constants[ref.index].value;
        case VariableKind::Hydraulic: return site_.hydraulics[ref.index];
        }
        return 0.0;
    }

    double evaluate(const Expression& expression, const double* c)
    {
        return evaluateExpression(expression, [&](const VariableRef& ref) { return value(ref, c); });
    }

    void updateTerms(const double* c)
    {
        // termOrder puts a term after the terms it reads, so one pass is enough; in another order
        // a term could use an outdated value.
        for (const int t : p_.termOrder) termValues_[t] = evaluate(p_.terms[t].expression, c);
    }

    void applyFormulas(double* c)
    {
        for (const int s : formula_) {
            // Refreshed before each formula, because a term may read a species that the previous
            // formula has just set.
            updateTerms(c);
            c[s] = evaluate(reaction(s).expression, c);
        }
    }

    // Entry i belongs to species[i], matching the order of the state vector given to the solver.
    Tolerances tolerancesOf(const std::vector<int>& species) const
    {
        Tolerances tolerances;
        for (const int s : species) {
            tolerances.absolute.push_back(p_.species[s].absoluteTolerance);
            tolerances.relative.push_back(p_.species[s].relativeTolerance);
        }
        return tolerances;
    }

    bool solveEquilibrium(double* c)
    {
        if (equilibrium_.empty()) return true;
        std::vector<double> x;
        for (const int s : equilibrium_) x.push_back(c[s]);
        const ResidualFunction residuals = [&](const double* trial, double* out) {
            // Trial values go into c itself because terms and expressions read their species from
            // there.
            for (std::size_t i = 0; i < equilibrium_.size(); ++i) c[equilibrium_[i]] = trial[i];
            updateTerms(c);
            for (std::size_t i = 0; i < equilibrium_.size(); ++i) {
                out[i] = evaluate(reaction(equilibrium_[i]).expression, c);
                // A NaN or infinite residual is reported as a failure instead of being used by the
                // solver.
                if (!std::isfinite(out[i])) return false;
            }
            return true;
        };
        const bool solved = solveNewton(x, residuals, tolerancesOf(equilibrium_));
        // c still holds the last trial, which need not be the final x. This is done on failure
        // too, so c changes even when false is returned.
        for (std::size_t i = 0; i < equilibrium_.size(); ++i) c[equilibrium_[i]] = x[i];
        return solved;
    }

    // Rates in concentration per rate unit of time.
    bool rates(double* c, const double* y, double* out)
    {
        for (std::size_t i = 0; i < rate_.size(); ++i) c[rate_[i]] = y[i];
        // Without full coupling, equilibrium species keep their values from the start of the step
        // while the rates are integrated.
        if (p_.options.fullCoupling && !solveEquilibrium(c)) return false;
        applyFormulas(c);
        // applyFormulas updates terms only before each formula, and not at all when there are
        // none, so the rates need this final refresh.
        updateTerms(c);
        for (std::size_t i = 0; i < rate_.size(); ++i) {
            out[i] = evaluate(reaction(rate_[i]).expression, c);
            if (!std::isfinite(out[i])) return false;
        }
        return true;
    }

    int integrate(double* c, double h)
    {
        std::vector<double> y;
        for (const int s : rate_) y.push_back(c[s]);
        // Rates see a copy, so a rejected trial step leaves c untouched.
        std::vector<double> work(c, c + speciesCount(p_));
        const RateFunction f = [&](const double* state, double* out) { return rates(work.data(), state, out); };
        const Tolerances tolerances = tolerancesOf(rate_);
        bool ok = false;
        switch (p_.options.solver) {
        case SolverMethod::Euler: ok = integrateEuler(y, h, f); break;
        case SolverMethod::RungeKutta5: ok = integrateRungeKutta5(y, h, f, tolerances); break;
        case SolverMethod::Rosenbrock2: ok = integrateRosenbrock2(y, h, f, tolerances); break;
        }
        if (!ok) return Error::Integration;
        // Small negative results of the integration are cut to zero, so a final -1e-9 is stored as
        // 0.
        for (std::size_t i = 0; i < rate_.size(); ++i) c[rate_[i]] = std::max(y[i], 0.0);
        return 0;
    }

    const Project& p_;
    const ReactionSite& site_;
    std::vector<double> termValues_;
    std::vector<int> rate_;
    std::vector<int> formula_;
    std::vector<int> equilibrium_;
};

} // namespace

int react(const Project& project, const ReactionSite& site, double* c, double dt)
{
    return Chemistry(project, site).react(c, dt);
}

int settle(const Project& project, const ReactionSite& site, double* c)
{
    return Chemistry(project, site).settle(c);
}

} // namespace zarvo::msx
