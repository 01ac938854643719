#pragma once

#include "model/hydraulic_headloss_formula.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One row of a material's roughness table; it applies from ageYears on and
// may define any subset of the three formulas.
struct HydraulicPipeMaterialRoughnessAtAge {
    int ageYears = 0;
    std::optional<double> roughnessHw;
    std::optional<double> roughnessDwMm;
    std::optional<double> roughnessCm;
};

// An entry of the network's material library.
struct HydraulicPipeMaterial {
    QString name;
    QUuid uuid;
    QString description;
    QList<HydraulicPipeMaterialRoughnessAtAge> roughnessByAge;
};

// Pipe age in whole calendar years (month and day do not count). No age when
// a date is invalid or the installation lies in a later year.
std::optional<int> hydraulicPipeAgeYears(const QDate& installed, const QDate& reference);

// The roughness of the row with the greatest age not above the pipe's age
// that defines a value for the formula; the first such row wins a tie.
std::optional<double> resolveHydraulicPipeMaterialRoughness(
    const HydraulicPipeMaterial& material, HydraulicHeadlossFormula formula, int pipeAgeYears);
