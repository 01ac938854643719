#pragma once

// The engine project record: one per toolkit handle, holding a whole network,
// the reader's state, the time and report settings, the result files, the
// hydraulic and water-quality state and the unit factors. A project starts
// value-initialised (every number 0, every array empty).

#include "constants.h"
#include "epanet.h"
#include "hydstate.h"
#include "network.h"
#include "qualstate.h"
#include "ruledata.h"
#include "tokens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace zarvo::engine {

struct ReaderState {
    std::FILE* inputFile = nullptr;
    char inputFileName[fileNameFieldSize] = {};

    // Capacities found by the first reading pass
    int maxJunctions = 0;
    int maxTanks = 0; // tanks and reservoirs
    int maxPipes = 0;
    int maxPumps = 0;
    int maxValves = 0;
    int maxControls = 0;
    int maxRules = 0;
    int maxPatterns = 0;
    int maxCurves = 0;
    int maxNodes = 0;
    int maxLinks = 0;

    int unitSystem = UnitSystem::Us;
    int flowUnits = 0;
    int pressureUnits = 0;
    char defaultPatternId[idFieldSize] = {}; // resolved after reading
    char mapFileName[fileNameFieldSize] = {};

    // Tokens point into a copy of the current line.
    char line[lineBufferSize] = {};
    char* tokens[maxTokens] = {};
    int tokenCount = 0;
    int errorToken = -1;
    char lineComment[maxMessageLength + 1] = {};
    char pendingComment[maxMessageLength + 1] = {};
    int lastPattern = -1; // -1 = none
    int lastCurve = -1;   // -1 = none
    int titleLineCount = 0;
    int errorCount = 0;
};

struct TimeSettings {
    EngineTime startTime = 0; // start time of day
    EngineTime hydraulicStep = 0;
    EngineTime patternStep = 0;
    EngineTime patternStart = 0;
    EngineTime reportStep = 0;
    EngineTime reportStart = 0;
    EngineTime nextReportTime = 0;
    EngineTime hydraulicTime = 0;
    EngineTime qualityStep = 0;
    EngineTime qualityTime = 0;
    EngineTime ruleStep = 0;
    EngineTime duration = 0;
};

// Times near the limit summed with a start, a step or a clock leave an
// EngineTime; these sums are taken in 64 bits.

// The pattern period the time falls in (pattern step above 0).
inline std::int64_t patternperiod(const TimeSettings& times, EngineTime time)
{
    return (std::int64_t{time} + times.patternStart) / times.patternStep;
}

// Seconds since midnight at the hydraulic time.
inline EngineTime timeofday(const TimeSettings& times)
{
    return static_cast<EngineTime>((std::int64_t{times.startTime} + times.hydraulicTime) % secondsPerDay);
}

// time + step, held at the last engine time, which lies past every event.
inline EngineTime latertime(EngineTime time, EngineTime step)
{
    return static_cast<EngineTime>(std::min<std::int64_t>(std::int64_t{time} + step, INT32_MAX));
}

struct ReportField {
    char name[idFieldSize] = {};
    char units[idFieldSize] = {};
    int enabled = 0;
    int precision = 0;
    // A value is reported when not above belowLimit and not below aboveLimit.
    double belowLimit = 0;
    double aboveLimit = 0;
};

struct ReportSettings {
    std::FILE* reportFile = nullptr;
    int periodCount = 0;
    int pageSize = 0; // 0 = no page breaks
    int reportOn = 0;
    int timeStatistic = TimeStatistic::Series;
    int summaryOn = 0;
    int messagesOn = 0;
    int energyOn = 0;
    int statusLevel = 0;   // 0 none, 1 normal, 2 full
    int nodeSelection = 0; // 0 none, 1 all, 2 those with reportFlag set
    int linkSelection = 0;
    int writeError = 0;
    int lineNumber = 0;
    int pageNumber = 0;
    char clockText[idFieldSize] = {};
    char reportFileName[fileNameFieldSize] = {};
    char secondaryReportName[fileNameFieldSize] = {};
    char dateStamp[idFieldSize] = {};
    std::array<ReportField, Quantity::fieldCount> fields = {};
    EN_ReportCallback reportCallback = nullptr;
    void* reportUserData = nullptr;
};

struct OutputFileState {
    int hydFileMode = FileMode::Use;
    int outFileMode = FileMode::Use;
    int savedHydraulics = 0;
    int savedResults = 0;
    int savingHydraulics = 0; // the current hydraulic run writes the hydraulics file
    int savingResults = 0;    // the current quality run writes the output file
    char hydFileName[fileNameFieldSize] = {};
    char outFileName[fileNameFieldSize] = {};
    std::int64_t hydFileHeaderEnd = 0;
    std::int64_t outNetworkEnd = 0;
    std::int64_t outEnergyEnd = 0;
    std::FILE* hydFile = nullptr;
    std::FILE* outFile = nullptr;
    std::FILE* statsFile = nullptr;
};

} // namespace zarvo::engine

struct EngineProject {
    zarvo::engine::NetworkData network;
    zarvo::engine::ReaderState reader;
    zarvo::engine::TimeSettings times;
    zarvo::engine::ReportSettings report;
    zarvo::engine::OutputFileState outputFiles;
    zarvo::engine::HydraulicState hydraulics;
    zarvo::engine::QualityState quality;
    std::array<double, zarvo::engine::Quantity::factorCount> unitFactors = {};

    int networkLoaded = 0;
    int warningFlag = 0; // highest warning code of the run
    char message[zarvo::engine::maxMessageLength + 1] = {};
    char title[3][zarvo::engine::titleFieldSize] = {};
    char hydScratchName[zarvo::engine::fileNameFieldSize] = {};
    char outScratchName[zarvo::engine::fileNameFieldSize] = {};
    char statsScratchName[zarvo::engine::fileNameFieldSize] = {};
    EN_ProgressCallback progressCallback = nullptr;

    zarvo::engine::RuleParser ruleParser;
};

namespace zarvo::engine {

// Clears every element count and array, the work arrays, the solver model,
// the rules and the report callback (its user data stays).
void initpointers(EngineProject* project);
// Sizes the element arrays, the hash tables and the work arrays for the
// capacities of the reader; 101 when memory is short.
int allocdata(EngineProject* project);
// Frees the network, the work arrays and the hash tables.
void freedata(EngineProject* project);
// A new, private scratch file whose name is written to buffer (260 bytes);
// the name is empty when none could be made. Returns 1 on success.
int getTmpName(char* buffer);
// Passes a copy of text, cut to 255 characters, to the progress callback.
void writewin(EN_ProgressCallback progressCallback, const char* text);

} // namespace zarvo::engine
