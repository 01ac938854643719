/*
 * Makes the first pass over the input file, finding how many objects of each kind the network may
 * hold before their data is read. Most sections are simply counted line by line, while patterns
 * and curves are registered by ID at once, because several lines can belong to one of them.
 * netsize clears the old counts, sets up the defaults, runs the count and then derives the totals
 * for nodes and links.
 */
#include "reader.h"

#include "keywords.h"
#include "lookup.h"
#include "rules.h"
#include "tokens.h"

#include <cstring>
#include <new>

namespace zarvo::engine {

namespace {

// The counting pass only adds to most of these numbers, so values left from an earlier file would
// inflate the new sizes.
void clearcapacities(EngineProject* project)
{
    NetworkData& network = project->network;
    network.nodeCount = network.tankCount = network.junctionCount = 0;
    network.linkCount = network.pipeCount = network.pumpCount = network.valveCount = 0;
    network.controlCount = network.ruleCount = network.curveCount = 0;
    ReaderState& reader = project->reader;
    reader.maxJunctions = reader.maxTanks = reader.maxPipes = reader.maxPumps = 0;
    reader.maxValves = reader.maxControls = reader.maxRules = reader.maxCurves = 0;
    reader.maxNodes = reader.maxLinks = 0;
}

// Position 0 holds the built-in pattern of one factor 1.0; curves start
// with their unused position 0.
void registerdefaults(EngineProject* project)
{
    NetworkData& network = project->network;
    network.patterns.assign(1, TimePattern{});
    network.patterns[0].factors.assign(1, 1.0);
    // The count leaves out position 0, so it is also the position of the last pattern; curves
    // follow the same rule.
    network.patternCount = 0;
    network.curves.assign(1, DataCurve{});
    network.curveCount = 0;
    project->reader.maxPatterns = 0;
}

// Counts one data line of the current section; 0 or a registration error.
int countline(EngineProject* project, int section, const char* token)
{
    ReaderState& reader = project->reader;
    switch (section) {
    case Section::Junctions: ++reader.maxJunctions; break;
    case Section::Reservoirs:
    // Reservoirs and tanks share one capacity.
    case Section::Tanks: ++reader.maxTanks; break;
    case Section::Pipes: ++reader.maxPipes; break;
    case Section::Pumps: ++reader.maxPumps; break;
    case Section::Valves: ++reader.maxValves; break;
    case Section::Controls: ++reader.maxControls; break;
    case Section::Rules: addrule(project, token); break;
    case Section::Patterns: {
        const int code = addpattern(project, token);
        // Taken from the registered count rather than the lines: three lines with the IDs P1, P1
        // and P2 give 2.
        reader.maxPatterns = project->network.patternCount;
        return code;
    }
    case Section::Curves: {
        const int code = addcurve(project, token);
        reader.maxCurves = project->network.curveCount;
        return code;
    }
    default: break;
    }
    return 0;
}

// Reads the file up to [END]; 0 or the first registration error.
int countfile(EngineProject* project)
{
    char buffer[lineBufferSize];
    char* tokens[maxTokens];
    char comment[maxMessageLength + 1];
    // Data lines ahead of the first section heading are skipped.
    int section = -1;
    while (std::fgets(buffer, lineBufferSize, project->reader.inputFile)) {
        // Tokens are taken as the second pass takes them, so that a quoted
        // ID with blanks is registered under its whole name.
        if (gettokens(buffer, tokens, maxTokens, comment) == 0)
            continue;
        if (tokens[0][0] == '[') {
            section = findmatch(tokens[0], SectTxt);
            if (section == Section::End)
                break;
            continue;
        }
        if (section >= 0) {
            const int code = countline(project, section, tokens[0]);
            if (code)
                return code;
        }
    }
    return 0;
}

} // namespace

// Registers a pattern under its ID without its factors. A known ID returns 0 and adds nothing, so
// it can be called for each line of a pattern.
int addpattern(EngineProject* project, const char* id)
{
    NetworkData& network = project->network;
    // Lines of one pattern usually follow each other, so comparing with the last one first saves a
    // search through the whole list.
    if (network.patternCount > 0 && std::strcmp(id, network.patterns[network.patternCount].id) == 0)
        return 0;
    if (findpattern(project, id) > 0)
        return 0;
    // Checked before strcpy, which would otherwise write past the end of the fixed ID field.
    if (std::strlen(id) > static_cast<size_t>(maxIdLength))
        return 252;
    try {
        // The count is raised only after the new entry exists, so running out of memory leaves
        // count and list in step.
        network.patterns.emplace_back();
    } catch (const std::bad_alloc&) {
        return 101;
    }
    std::strcpy(network.patterns.back().id, id);
    ++network.patternCount;
    return 0;
}

// Works as addpattern does, with position 0 unused; a new curve starts with the generic type.
int addcurve(EngineProject* project, const char* id)
{
    NetworkData& network = project->network;
    if (network.curveCount > 0 && std::strcmp(id, network.curves[network.curveCount].id) == 0)
        return 0;
    if (findcurve(project, id) > 0)
        return 0;
    if (std::strlen(id) > static_cast<size_t>(maxIdLength))
        return 252;
    try {
        network.curves.emplace_back();
    } catch (const std::bad_alloc&) {
        return 101;
    }
    DataCurve& curve = network.curves.back();
    std::strcpy(curve.id, id);
    curve.curveType = CurveType::Generic;
    ++network.curveCount;
    return 0;
}

// Without an input file only the defaults are set and 0 is returned. Otherwise reading starts at
// the file's current position, and the file is not rewound afterwards.
int netsize(EngineProject* project)
{
    clearcapacities(project);
    registerdefaults(project);
    int code = 0;
    if (project->reader.inputFile)
        code = countfile(project);
    ReaderState& reader = project->reader;
    // The totals are derived even when counting stopped at an error. As an example, 10 junctions
    // and 2 tanks give 12 nodes.
    reader.maxNodes = reader.maxJunctions + reader.maxTanks;
    reader.maxLinks = reader.maxPipes + reader.maxPumps + reader.maxValves;
    // Leaves room for at least one pattern when the file defines none.
    if (reader.maxPatterns == 0)
        reader.maxPatterns = 1;
    return code;
}

} // namespace zarvo::engine
