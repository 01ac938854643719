/*
 * Plain value records that together describe a multi-species water-quality model.
 * NetworkMultiSpecies gathers them into lists, and NetworkHydraulic holds one such model by value.
 * Records refer to each other and to pipes, tanks, nodes and links by UUID instead of by pointer,
 * so the references still hold in a copy of the network. The structs check nothing themselves: a
 * UUID may name an entity that is gone, and expressions are kept as unparsed text.
 */
#pragma once

#include "model/hydraulic_pattern_curve_records.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The numbers are written out, so reordering the enumerators leaves their values unchanged.
enum class MultiSpeciesAreaUnits : int {
    SquareFeet = 0,
    SquareMeters = 1,
    SquareCentimeters = 2,
};

enum class MultiSpeciesSpeciesType : int {
    Bulk = 0,
    Wall = 1,
};

enum class MultiSpeciesUnits : int {
    Milligrams = 0,
    Micrograms = 1,
    Moles = 2,
    Millimoles = 3,
};

enum class MultiSpeciesReactionLocation : int {
    Pipe = 0,
    Tank = 1,
};

struct MultiSpeciesOptions {
    MultiSpeciesAreaUnits areaUnits = MultiSpeciesAreaUnits::SquareFeet;
    int rateUnits = 3;   // 0 SEC, 1 MIN, 2 HR, 3 DAY
    int solver = 1;      // 0 EUL, 1 RK5, 2 ROS2
    int coupling = 0;    // 1 NONE, anything else FULL
    // Same default as the network's qualityTimestepS, but a separate value: changing one does not
    // move the other.
    double timestepS = 300.0;
    double pecletThreshold = 1000.0;
    int segments = 5000;
    // Defaults of species without tolerances of their own.
    double absoluteTolerance = 0.01;
    double relativeTolerance = 0.001;
};

struct MultiSpeciesSpecies {
    QString id;
    QUuid uuid;
    MultiSpeciesSpeciesType type = MultiSpeciesSpeciesType::Bulk;
    MultiSpeciesUnits units = MultiSpeciesUnits::Milligrams;
    // 0 or less takes the value of the options.
    double absoluteTolerance = 0.0;
    double relativeTolerance = 0.0;
    // An empty optional is distinct from 0.0: it says that no value was given.
    std::optional<double> fixedDiffusivity;
    std::optional<double> diffusivity;
    QString description;
};

// A named coefficient: constants and parameters have this one shape.
struct MultiSpeciesCoefficient {
    QString id;
    QUuid uuid;
    double value = 0.0;
};
using MultiSpeciesConstant = MultiSpeciesCoefficient;
using MultiSpeciesParameter = MultiSpeciesCoefficient;

// One value for one pair of pipe and parameter. Neither the record nor its list stops a second
// entry for the same pair.
struct MultiSpeciesPipeParameterOverride {
    QUuid pipeUuid;
    QUuid parameterUuid;
    double value = 0.0;
};

struct MultiSpeciesTankParameterOverride {
    QUuid tankUuid;
    QUuid parameterUuid;
    double value = 0.0;
};

struct MultiSpeciesTerm {
    QString id;
    QUuid uuid;
    QString expression;
};

// Location holds a single value, so a species that reacts in both pipes and tanks takes two
// records.
struct MultiSpeciesReaction {
    QUuid uuid;
    QUuid speciesUuid;
    MultiSpeciesReactionLocation location = MultiSpeciesReactionLocation::Pipe;
    int kind = 0;   // 0 RATE, 1 FORMULA, 2 EQUIL
    QString expression;
};

using MultiSpeciesPattern = HydraulicPatternTime;

struct MultiSpeciesInitialQualityGlobal {
    QUuid speciesUuid;
    double value = 0.0;
};

struct MultiSpeciesInitialQualityNode {
    QUuid nodeUuid;
    QUuid speciesUuid;
    double value = 0.0;
};

struct MultiSpeciesInitialQualityLink {
    QUuid linkUuid;
    QUuid speciesUuid;
    double value = 0.0;
};

struct MultiSpeciesSource {
    QUuid nodeUuid;
    QUuid speciesUuid;
    int type = 0;   // 0 CONC, 1 MASS, 2 FLOWPACED, 3 SETPOINT
    double strength = 0.0;
    // Null for a constant source.
    QUuid patternUuid;
};

// The multi-species water-quality model of a network.
struct NetworkMultiSpecies {
    MultiSpeciesOptions options;
    QList<MultiSpeciesSpecies> species;
    // Constants and parameters are aliases of one type, so the compiler accepts an entry in the
    // wrong list; only the list it stands in tells which it is.
    QList<MultiSpeciesConstant> constants;
    QList<MultiSpeciesParameter> parameters;
    QList<MultiSpeciesPipeParameterOverride> pipeParameterOverrides;
    QList<MultiSpeciesTankParameterOverride> tankParameterOverrides;
    QList<MultiSpeciesTerm> terms;
    QList<MultiSpeciesReaction> reactions;
    // Same record type as the network's timePatterns, but a list of its own.
    QList<MultiSpeciesPattern> patterns;
    QList<MultiSpeciesInitialQualityGlobal> initialQualityGlobal;
    QList<MultiSpeciesInitialQualityNode> initialQualityNodes;
    QList<MultiSpeciesInitialQualityLink> initialQualityLinks;
    QList<MultiSpeciesSource> sources;
};
