#pragma once

// The one multi-species project: the model read from the input text, the
// engine project whose network and hydraulics it follows, and the state of
// a run. Species, coefficient, term and pattern arrays are 0-based here;
// the toolkit functions number them from 1. Node and link arrays follow the
// engine's 1-based numbering.

#include "msxexpr.h"

#include "engine/mempool.h"
#include "engine/project.h"

#include <deque>
#include <string>
#include <vector>

namespace zarvo::msx {

enum class SpeciesType { Bulk = 0, Wall = 1 };
enum class ReactionType { None = 0, Rate, Formula, Equilibrium };
enum class SolverMethod { Euler = 0, RungeKutta5, Rosenbrock2 };
enum class SourceType { Concentration = 0, Mass, FlowPaced, Setpoint };

struct Reaction {
    ReactionType type = ReactionType::None;
    Expression expression;
};

struct Species {
    std::string id;
    SpeciesType type = SpeciesType::Bulk;
    std::string units;
    double absoluteTolerance = 0.01;
    double relativeTolerance = 0.001;
    Reaction pipe;
    Reaction tank;
};

struct NamedValue {
    std::string id;
    double value = 0;
};

struct Term {
    std::string id;
    Expression expression;
};

struct Pattern {
    std::string id;
    std::vector<double> multipliers;
};

struct Source {
    int node = 0;
    int species = 0;
    SourceType type = SourceType::Concentration;
    double strength = 0;
    int pattern = -1; // -1: constant
};

struct Options {
    // Square feet per area unit is 1, 0.09290304 m2 per ft2, 929.0304 cm2.
    double areaPerSquareFoot = 1.0;
    double rateUnitSeconds = 86400.0;
    SolverMethod solver = SolverMethod::Euler;
    bool fullCoupling = true;
    double timestep = 300.0; // seconds
    int maxSegments = 5000;
    double pecletThreshold = 1000.0;
};

// A parcel of water in a pipe with one concentration per species; its
// concentrations follow it in the same pool block.
struct Segment {
    double volume = 0; // cubic feet
    double* c = nullptr;
};

// Mass of one species over a run, in its mass unit.
struct SpeciesBalance {
    double initial = 0;
    double inflow = 0;
    double outflow = 0;
    double reacted = 0; // lost to reactions; negative when produced
};

// Hydraulic variables of a pipe for the expressions, in the order of
// VariableKind::Hydraulic indices.
using HydraulicVariables = double[hydraulicVariableCount];

struct Project {
    bool open = false;
    bool hydraulicsReady = false;
    bool qualityReady = false;
    EngineProject* engine = nullptr;

    Options options;
    std::vector<Species> species;
    std::vector<NamedValue> constants;
    std::vector<NamedValue> parameters;
    std::vector<Term> terms;
    std::vector<int> termOrder; // terms before the terms that read them
    std::vector<Pattern> patterns;
    std::vector<Source> sources;
    // Per link / per tank, one value per parameter.
    std::vector<std::vector<double>> pipeParameters;
    std::vector<std::vector<double>> tankParameters;
    // Initial concentrations per node and per link, one per species.
    std::vector<std::vector<double>> initialNode;
    std::vector<std::vector<double>> initialLink;

    // Run state.
    double qualityTime = 0;
    double nextHydraulicTime = 0;
    double duration = 0;
    zarvo::engine::MemoryPoolPtr segmentPool;
    std::vector<std::deque<Segment*>> chains; // per link, start node first
    std::vector<Segment*> freeSegments;
    std::vector<int> flowDirection;            // per link: +1, -1 or 0
    std::vector<int> sortedNodes;
    std::vector<std::vector<int>> nodeLinks; // links at each node
    std::vector<std::vector<double>> nodeQuality;
    std::vector<std::deque<Segment*>> tankChains; // per tank record
    std::vector<SpeciesBalance> balances;
    std::vector<double> massBalanceRatios; // 1-based; empty until a run starts
};

int speciesCount(const Project& project);

} // namespace zarvo::msx

// The library's global project.
extern zarvo::msx::Project MSX;
