#pragma once

// The network held by one engine project: element records and their arrays.
// Records start zero-filled; the reader and the toolkit set every field.
// Element arrays are 1-based (position 0 allocated and unused; patterns keep
// the built-in default pattern there). Nodes are ordered junctions first,
// then tanks and reservoirs; tank record k describes node junctionCount + k.
// A reference of 0 means none. Values are in internal units (feet, cubic
// feet per second, seconds).

#include "constants.h"
#include "hash.h"
#include "ruledata.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::engine {

struct DemandCategory {
    double base = 0;   // internal flow
    int pattern = 0;   // 0 = none
    std::string name;  // at most 31 characters; empty = none
};

struct QualitySource {
    double baseQuality = 0;
    int pattern = 0;
    double massRate = 0;
    int type = 0;
};

struct NodeRecord {
    char id[idFieldSize] = {};
    double x = 0;
    double y = 0;
    double elevation = 0;
    std::vector<DemandCategory> demands; // empty for tanks and reservoirs
    std::optional<QualitySource> source;
    double initialQuality = 0;
    double emitterCoeff = 0;
    int reportFlag = 0;
    int outputIndex = 0;
    int type = 0;
    std::string comment; // at most 255 characters; empty = none
    std::string tag;
};

struct TankRecord {
    int node = 0;
    double area = 0; // 0 marks a reservoir
    double minHead = 0;
    double maxHead = 0;
    double initialHead = 0;
    double minVolume = 0;
    double maxVolume = 0;
    double initialVolume = 0;
    double bulkCoeff = 0;
    double volume = 0; // current volume
    double concentration = 0;
    int pattern = 0;   // head pattern of a reservoir
    int volumeCurve = 0;
    int mixModel = 0;
    double mixFraction = 0;
    int canOverflow = 0;
};

// Interior points of a link's drawn shape; x and y have the same size.
struct LinkVertices {
    std::vector<double> x;
    std::vector<double> y;
};

struct LinkRecord {
    char id[idFieldSize] = {};
    int startNode = 0;
    int endNode = 0;
    double diameter = 0;
    double length = 0;
    double roughnessOrSetting = 0;
    // K * 0.02517 / d^4 (d in feet); the power of a constant-power pump.
    double minorLoss = 0;
    double bulkCoeff = 0;
    double wallCoeff = 0;
    double resistance = 0;
    double reactionCoeff = 0;
    double leakArea = 0;
    double leakExpansion = 0;
    int type = 0;
    int initialStatus = 0;
    double initialSetting = 0;
    LinkVertices vertices;
    int reportFlag = 0;
    int outputIndex = 0;
    std::string comment;
    std::string tag;
};

// Totals accumulated over a run and the state of the current time step.
struct PumpEnergy {
    double hoursOnline = 0;
    double efficiencyHours = 0;
    double kwPerFlowHours = 0;
    double kwh = 0;
    double peakKw = 0;
    double cost = 0;
    double currentPower = 0;      // kW
    double currentEfficiency = 0; // fraction
};

// Energy values derived for the output file and the report: percent online,
// average efficiency (%), energy per volume, average kW, peak kW, cost per day.
using PumpReportedEnergy = std::array<double, 6>;

struct PumpRecord {
    int link = 0;
    int pumpType = 0;
    double q0 = 0;
    double qMax = 0;
    double hMax = 0;
    double h0 = 0;
    double r = 0;
    double n = 0;
    int headCurve = 0;
    int efficiencyCurve = 0;
    int speedPattern = 0;
    int energyPattern = 0;
    double energyCost = 0;
    PumpEnergy energy;
    PumpReportedEnergy reportedEnergy = {};
};

struct ValveRecord {
    int link = 0;
    int curve = 0; // position curve of a PCV
};

struct TimePattern {
    char id[idFieldSize] = {};
    std::string comment;
    std::vector<double> factors; // the pattern's length is factors.size()
};

// x and y always have the same size, the point count; x strictly increases.
struct DataCurve {
    char id[idFieldSize] = {};
    std::string comment;
    int curveType = 0;
    std::vector<double> x;
    std::vector<double> y;
};

struct SimpleControl {
    int link = 0;
    int node = 0;       // 0 for time controls
    EngineTime time = 0;
    double grade = 0;   // head compared with by level controls
    double setting = 0; // internal units
    int status = 0;
    int controlType = 0;
    int enabled = 0;
};

struct AdjacencyEntry {
    int node = 0; // node at the other end
    int link = 0;
};

// One list per node (index 0 unused); within a list the most recently added
// link comes first. No lists at all when the outer vector is empty.
using AdjacencyLists = std::vector<std::vector<AdjacencyEntry>>;

struct NetworkData {
    int nodeCount = 0;
    int tankCount = 0; // tanks and reservoirs
    int junctionCount = 0;
    int linkCount = 0;
    int pipeCount = 0; // pipes and check-valve pipes
    int pumpCount = 0;
    int valveCount = 0;
    int controlCount = 0;
    int ruleCount = 0;
    int patternCount = 0;
    int curveCount = 0;

    std::vector<NodeRecord> nodes;
    std::vector<LinkRecord> links;
    std::vector<TankRecord> tanks;
    std::vector<PumpRecord> pumps;
    std::vector<ValveRecord> valves;
    std::vector<TimePattern> patterns;
    std::vector<DataCurve> curves;
    std::vector<SimpleControl> controls;
    std::vector<RuleRecord> rules;

    IdHashTablePtr nodeHashTable;
    IdHashTablePtr linkHashTable;
    AdjacencyLists adjacencyLists;
};

} // namespace zarvo::engine
