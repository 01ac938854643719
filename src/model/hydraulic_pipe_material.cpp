/*
 * Works out a pipe's age from two dates and finds the roughness a material has at that age. The
 * age is meant to feed the lookup, and both return an empty optional instead of a default, so the
 * caller has to provide the fallback.
 */
#include "hydraulic_pipe_material.h"

namespace {

std::optional<double> roughnessOfFormula(const HydraulicPipeMaterialRoughnessAtAge& row,
                                         HydraulicHeadlossFormula formula)
{
    switch (formula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        return row.roughnessHw;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return row.roughnessDwMm;
    case HydraulicHeadlossFormula::ChezyManning:
        return row.roughnessCm;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> hydraulicPipeAgeYears(const QDate& installed, const QDate& reference)
{
    if (!installed.isValid() || !reference.isValid())
        return std::nullopt;
    // Installed on 31 December 2020 and seen on 1 January 2021, a pipe is already 1 year old.
    const int age = reference.year() - installed.year();
    if (age < 0)
        return std::nullopt;
    return age;
}

std::optional<double> resolveHydraulicPipeMaterialRoughness(
    const HydraulicPipeMaterial& material, HydraulicHeadlossFormula formula, int pipeAgeYears)
{
    if (pipeAgeYears < 0)
        return std::nullopt;
    const HydraulicPipeMaterialRoughnessAtAge* best = nullptr;
    for (const HydraulicPipeMaterialRoughnessAtAge& row : material.roughnessByAge) {
        if (row.ageYears < 0 || row.ageYears > pipeAgeYears)
            continue;
        // Rows without a value for the formula drop out before ages are compared. At age 35, with
        // rows at 0, 20 and 30 of which the last lacks the value, the row at 20 is used.
        if (!roughnessOfFormula(row, formula))
            continue;
        // All rows are visited, so the table need not be sorted.
        if (best == nullptr || row.ageYears > best->ageYears)
            best = &row;
    }
    if (best == nullptr)
        return std::nullopt;
    return roughnessOfFormula(*best, formula);
}
