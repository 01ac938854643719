/*
 * Turns the tokens of one input line, held in project->reader, into node data. The junction and
 * tank handlers register an ID, raise the counts and fill a record; the demand and emitter
 * handlers only look up a node, so the line defining it must come first. Each handler returns 0 or
 * an error code, and a new node stays registered even when its values are wrong. The junction and
 * demand handlers share hydraulics.nodeDemand, which tells whether a junction still carries the
 * demand of its own line.
 */
#include "reader.h"

#include "elements.h"
#include "inputhelp.h"
#include "lookup.h"
#include "idtext.h"
#include "tokens.h"

#include <cmath>
#include <numbers>

namespace zarvo::engine {

namespace {

// Leaves elevation and demands alone: callers set the elevation afterwards, and juncdata then adds
// the demand. Coordinates get missingValue because 0 is a valid position.
void initnode(EngineProject* project, NodeRecord& node, int type)
{
    node.x = missingValue;
    node.y = missingValue;
    node.source.reset();
    node.initialQuality = 0.0;
    node.emitterCoeff = 0.0;
    node.reportFlag = 0;
    node.outputIndex = 0;
    node.type = type;
    xstrcpy(node.comment, project->reader.lineComment, maxMessageLength);
}

// Elevation, base demand and pattern of a junction line; 0 or the first
// error, with the values read before it kept.
int junctionvalues(EngineProject* project, double* elevation, double* demand, int* pattern)
{
    ReaderState& reader = project->reader;
    // The ID is token 0 and counts too, so n > 1 means an elevation is present. Values left off
    // the end keep what the caller put in.
    const int n = reader.tokenCount;
    if (n > 1) {
        if (int code = readnumber(reader, 1, elevation))
            return code;
    }
    if (n > 2) {
        if (int code = readnumber(reader, 2, demand))
            return code;
    }
    if (n > 3) {
        // Only a negative result is a failure, as 0 stands for no pattern. The result goes through
        // a local so that *pattern is untouched on error.
        const int p = findpattern(project, reader.tokens[3]);
        if (p < 0)
            return inputerror(reader, 205, 3);
        *pattern = p;
    }
    return 0;
}

// The defaults stand for whatever a short line omits. A reservoir line sets only elevation and
// pattern, and its diameter of 0 is what later marks it as a reservoir.
struct TankLine {
    double elevation = 0.0;
    double initLevel = 0.0;
    double minLevel = 0.0;
    double maxLevel = 0.0;
    double diameter = 0.0;
    double minVolume = 0.0;
    int pattern = 0;
    int volumeCurve = 0;
    int canOverflow = 0;
};

int tanklevels(ReaderState& reader, TankLine& line)
{
    // The order must follow tokens 2 to 6, since token i goes to values[i - 2]: token 5, for
    // example, lands in values[3], the diameter.
    double* values[] = {&line.initLevel, &line.minLevel, &line.maxLevel, &line.diameter,
                        &line.minVolume};
    for (int i = 2; i < reader.tokenCount && i <= 6; ++i) {
        if (int code = readnumber(reader, i, values[i - 2]))
            return code;
        if (*values[i - 2] < 0.0)
            return inputerror(reader, 209, i);
    }
    return 0;
}

int tankcurveandoverflow(EngineProject* project, TankLine& line)
{
    ReaderState& reader = project->reader;
    const int n = reader.tokenCount;
    // A '*' or an empty token holds the place of the curve, so that the overflow word after it can
    // be given without one.
    if (n > 7 && reader.tokens[7][0] != '*' && reader.tokens[7][0] != '\0') {
        line.volumeCurve = findcurve(project, reader.tokens[7]);
        // Unlike findpattern, a curve lookup reports failure with 0, which is also the value for
        // no curve.
        if (line.volumeCurve == 0)
            return inputerror(reader, 206, 7);
        project->network.curves[line.volumeCurve].curveType = CurveType::Volume;
    }
    if (n > 8) {
        if (match(reader.tokens[8], "YES"))
            line.canOverflow = 1;
        else if (match(reader.tokens[8], "NO"))
            line.canOverflow = 0;
        else
            return inputerror(reader, 213, 8);
    }
    return 0;
}

// Two or three tokens describe a reservoir, more describe a tank. tankdata has already refused 1,
// 4 and 5 tokens, so the tank path has everything up to the diameter.
int tankvalues(EngineProject* project, TankLine& line)
{
    ReaderState& reader = project->reader;
    if (int code = readnumber(reader, 1, &line.elevation))
        return code;
    if (reader.tokenCount <= 3) {
        if (reader.tokenCount == 3) {
            line.pattern = findpattern(project, reader.tokens[2]);
            if (line.pattern < 0) {
                // tankdata stores the line even after an error, so the negative result must not
                // stay behind as a pattern index.
                line.pattern = 0;
                return inputerror(reader, 205, 2);
            }
        }
        return 0;
    }
    if (int code = tanklevels(reader, line))
        return code;
    return tankcurveandoverflow(project, line);
}

// Levels and the diameter are kept as read; the unit conversion turns them
// into heads and an area.
void filltank(TankRecord& tank, int node, const TankLine& line)
{
    // With diameter 10 the area is 78.54; levels 2 (minimum), 7 (initial) and 12 (maximum) without
    // a minimum volume give volumes of 157.08, 549.78 and 942.48.
    const double area = std::numbers::pi * line.diameter * line.diameter / 4.0;
    tank.node = node;
    tank.area = line.diameter;
    tank.minHead = line.minLevel;
    tank.maxHead = line.maxLevel;
    tank.initialHead = line.initLevel;
    // A minimum volume above 0 replaces the cylinder below the minimum level and shifts the other
    // two volumes with it.
    tank.minVolume = line.minVolume > 0.0 ? line.minVolume : line.minLevel * area;
    tank.maxVolume = (line.maxLevel - line.minLevel) * area + tank.minVolume;
    tank.initialVolume = (line.initLevel - line.minLevel) * area + tank.minVolume;
    tank.bulkCoeff = missingValue;
    tank.pattern = line.pattern;
    tank.volumeCurve = line.volumeCurve;
    tank.mixModel = MixModel::Mixed;
    tank.mixFraction = 1.0;
    tank.canOverflow = line.canOverflow;
}

// The junction a [DEMANDS] or [EMITTERS] line names: its index, 0 for a tank
// or reservoir (the line is ignored), or -1 with 203 set.
int junctionof(EngineProject* project, int* code)
{
    ReaderState& reader = project->reader;
    const int j = findnode(project, reader.tokens[0]);
    if (j == 0) {
        *code = inputerror(reader, 203, 0);
        return -1;
    }
    return project->network.nodes[j].type == NodeType::Junction ? j : 0;
}

} // namespace

int juncdata(EngineProject* project)
{
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    if (network.nodeCount >= reader.maxNodes)
        return 200;
    const int j = network.junctionCount + 1;
    // The counts rise only after the ID is accepted, so a refused ID leaves the index free for the
    // next junction line.
    if (int code = addnodeID(project, j, reader.tokens[0]))
        return inputerror(reader, code, 0);
    ++network.nodeCount;
    ++network.junctionCount;

    double elevation = 0.0;
    double demand = 0.0;
    int pattern = 0;
    // The code is held back until the record is filled, so a junction with a bad value still ends
    // up complete, with defaults for what was not read.
    const int code = junctionvalues(project, &elevation, &demand, &pattern);
    NodeRecord& node = network.nodes[j];
    initnode(project, node, NodeType::Junction);
    node.elevation = elevation;
    if (!adddemand(node, demand, pattern, ""))
        return 101;
    // Any value other than missingValue tells demanddata that the first demand came from this line
    // and may be replaced.
    project->hydraulics.nodeDemand[j] = demand;
    return code;
}

int tankdata(EngineProject* project)
{
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    if (network.tankCount >= reader.maxTanks || network.nodeCount >= reader.maxNodes)
        return 200;
    const int n = reader.tokenCount;
    // One token lacks the elevation; four or five are too many for a reservoir and too few for a
    // tank.
    if (n == 1 || n == 4 || n == 5)
        return 201;
    // Tanks are placed after the room kept for all junctions, so either kind of line may come
    // first. With maxJunctions 9 the first tank gets index 10.
    const int i = reader.maxJunctions + network.tankCount + 1;
    if (int code = addnodeID(project, i, reader.tokens[0]))
        return inputerror(reader, code, 0);
    ++network.tankCount;
    ++network.nodeCount;

    TankLine line;
    const int code = tankvalues(project, line);
    NodeRecord& node = network.nodes[i];
    // The diameter decides, not the token count: a full tank line with diameter 0 also becomes a
    // reservoir.
    initnode(project, node, line.diameter != 0.0 ? NodeType::Tank : NodeType::Reservoir);
    node.elevation = line.elevation;
    filltank(network.tanks[network.tankCount], i, line);
    return code;
}

int demanddata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 2)
        return 201;
    double demand = 0.0;
    // The number is read before the node is looked up, so a bad number is an error even on a line
    // for a tank. emitterdata does it the other way round.
    if (int code = readnumber(reader, 1, &demand))
        return code;
    int code = 0;
    const int j = junctionof(project, &code);
    // For a tank or reservoir the code is still 0, so the line succeeds without effect.
    if (j <= 0)
        return code;
    int pattern = 0;
    if (reader.tokenCount > 2) {
        pattern = findpattern(project, reader.tokens[2]);
        if (pattern < 0)
            return inputerror(reader, 205, 2);
    }

    NodeRecord& node = project->network.nodes[j];
    double& marker = project->hydraulics.nodeDemand[j];
    // If the junction line gave 5 and two lines here give 3 and 2, the 3 overwrites the 5 and sets
    // the marker, then the 2 is appended: the list ends as 3, 2.
    if (marker != missingValue && !node.demands.empty()) {
        // The first [DEMANDS] line replaces the demand of the junction line.
        DemandCategory& first = node.demands.front();
        first.base = demand;
        first.pattern = pattern;
        if (reader.lineComment[0] != '\0')
            xstrcpy(first.name, reader.lineComment, maxIdLength);
        marker = missingValue;
        return 0;
    }
    return adddemand(node, demand, pattern, reader.lineComment) ? 0 : 101;
}

int emitterdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 2)
        return 201;
    int code = 0;
    const int j = junctionof(project, &code);
    if (j <= 0)
        return code;
    double coefficient = 0.0;
    if (int error = readnumber(reader, 1, &coefficient))
        return error;
    if (coefficient < 0.0)
        return inputerror(reader, 209, 1);
    project->network.nodes[j].emitterCoeff = coefficient;
    return 0;
}

} // namespace zarvo::engine
