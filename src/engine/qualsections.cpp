/*
 * Turns one tokenised line of the water-quality input sections into node sources, initial
 * qualities, reaction coefficients and orders, and tank mixing models. The four public functions
 * take their tokens from the project's reader and return 0 or an error code, mostly through
 * inputerror, which also gets the index of the offending token. IDs are looked up among the nodes,
 * links, tanks and patterns already stored, so those must be in place before a line that names
 * them. Values are read into locals first, so a refused line leaves the network and quality
 * settings as they were.
 */
#include "reader.h"

#include "inputhelp.h"
#include "keywords.h"
#include "lookup.h"
#include "numtext.h"
#include "tokens.h"

#include <cstring>

namespace zarvo::engine {

namespace {

// Source type, strength and pattern token position of a [SOURCES] line.
int sourcevalues(ReaderState& reader, QualitySource& source, int* patternAt)
{
    // The type word is optional. With one, the strength is token 2 and the pattern token 3;
    // without one, token 1 is itself the strength, the pattern moves up to token 2 and the type is
    // a concentration.
    for (int type = 0; type < 4; ++type) {
        if (match(reader.tokens[1], SourceTxt[type])) {
            source.type = type;
            *patternAt = 3;
            return readnumber(reader, 2, &source.baseQuality);
        }
    }
    if (!getfloat(reader.tokens[1], &source.baseQuality))
        return inputerror(reader, 213, 1);
    source.type = SourceType::Concentration;
    *patternAt = 2;
    return 0;
}

// Reads token i and refuses a negative number with 209. The number is stored before the sign is
// tested, so callers pass a local and copy it on only after a 0.
int nonnegative(ReaderState& reader, int i, double* value)
{
    if (int code = readnumber(reader, i, value))
        return code;
    return *value < 0.0 ? inputerror(reader, 209, i) : 0;
}

// Coefficient of the links or tanks named from token 1 on ([REACTIONS]
// BULK, WALL and TANK lines); undefined IDs are passed over.
void setcoefficients(EngineProject* project, const char* kind, double value)
{
    // Three tokens name a single ID, as in "BULK P1 -0.5"; with more, tokens 1 and 2 bound a
    // range, as in "BULK P1 P9 -0.5".
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    const bool tanks = match(kind, "TANK");
    const bool bulk = match(kind, "BULK");
    if (tanks) {
        auto settank = [&](int i) {
            const int t = findtank(project, i);
            if (t > 0)
                network.tanks[t].bulkCoeff = value;
        };
        if (reader.tokenCount == 3) {
            const int i = findnode(project, reader.tokens[1]);
            if (i > 0 && network.nodes[i].type != NodeType::Junction)
                settank(i);
            return;
        }
        // The range is tested against the ID of the node behind each tank record, since tanks are
        // looked up through their nodes.
        const IdRange range(reader.tokens[1], reader.tokens[2]);
        for (int t = 1; t <= network.tankCount; ++t) {
            if (range.includes(network.nodes[network.tanks[t].node].id))
                network.tanks[t].bulkCoeff = value;
        }
        return;
    }
    // TANK has returned by now, so whatever is not BULK is WALL and a single flag picks the field.
    auto setlink = [&](LinkRecord& link) { (bulk ? link.bulkCoeff : link.wallCoeff) = value; };
    if (reader.tokenCount == 3) {
        const int k = findlink(project, reader.tokens[1]);
        if (k > 0)
            setlink(network.links[k]);
        return;
    }
    const IdRange range(reader.tokens[1], reader.tokens[2]);
    for (int k = 1; k <= network.linkCount; ++k) {
        if (range.includes(network.links[k].id))
            setlink(network.links[k]);
    }
}

// Sets one reaction order from the value reactdata has already read from the last token. Bulk and
// tank orders take any number, but a wall order must be exactly 0 or 1: "ORDER WALL 2" gives 213
// at the value.
int reactionorder(EngineProject* project, double value)
{
    ReaderState& reader = project->reader;
    QualityState& quality = project->quality;
    const char* which = reader.tokens[1];
    if (match(which, "BULK")) {
        quality.bulkOrder = value;
    } else if (match(which, "TANK")) {
        quality.tankOrder = value;
    } else if (match(which, "WALL")) {
        if (value != 0.0 && value != 1.0)
            return inputerror(reader, 213, reader.tokenCount - 1);
        quality.wallOrder = value;
    } else {
        return inputerror(reader, 213, 1);
    }
    return 0;
}

} // namespace

int sourcedata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 2)
        return 201;
    const int j = findnode(project, reader.tokens[0]);
    if (j == 0)
        return inputerror(reader, 203, 0);
    QualitySource source;
    int patternAt = 0;
    if (int code = sourcevalues(reader, source, &patternAt))
        return code;
    // The pattern is optional: a missing token, "*" or an empty one keeps the default pattern of a
    // new QualitySource.
    if (patternAt < reader.tokenCount) {
        const char* id = reader.tokens[patternAt];
        if (std::strcmp(id, "*") != 0 && id[0] != '\0') {
            source.pattern = findpattern(project, id);
            // Pattern indexes start at 0, unlike those of nodes and links, so only a negative
            // result means not found.
            if (source.pattern < 0)
                return inputerror(reader, 205, patternAt);
        }
    }
    project->network.nodes[j].source = source;
    return 0;
}

int qualdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    if (network.nodeCount == 0)
        return inputerror(reader, 203, 0);
    if (reader.tokenCount < 2)
        return 0;
    double value = 0.0;
    // Two tokens are a node and its quality, and an unknown node is an error. With three or more,
    // the first two bound an ID range, and a range that includes no node changes nothing and still
    // returns 0.
    if (reader.tokenCount == 2) {
        const int j = findnode(project, reader.tokens[0]);
        if (j == 0)
            return inputerror(reader, 203, 0);
        if (int code = nonnegative(reader, 1, &value))
            return code;
        network.nodes[j].initialQuality = value;
        return 0;
    }
    if (int code = nonnegative(reader, 2, &value))
        return code;
    const IdRange range(reader.tokens[0], reader.tokens[1]);
    for (int j = 1; j <= network.nodeCount; ++j) {
        if (range.includes(network.nodes[j].id))
            network.nodes[j].initialQuality = value;
    }
    return 0;
}

int reactdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    QualityState& quality = project->quality;
    const int n = reader.tokenCount;
    if (n < 3)
        return 0;
    // The value is the last token in each form of the line, so it is read once here, before the
    // keyword decides where it goes.
    double value = 0.0;
    if (int code = readnumber(reader, n - 1, &value))
        return code;
    const char* keyword = reader.tokens[0];
    if (match(keyword, "ORDER"))
        return reactionorder(project, value);
    if (match(keyword, "ROUG")) {
        quality.roughnessCorrelation = value;
    } else if (match(keyword, "LIMIT")) {
        quality.limitingConcentration = value;
    } else if (match(keyword, "GLOB")) {
        if (match(reader.tokens[1], "BULK"))
            quality.globalBulkCoeff = value;
        else if (match(reader.tokens[1], "WALL"))
            quality.globalWallCoeff = value;
        else
            return inputerror(reader, 213, 1);
    } else if (match(keyword, "BULK") || match(keyword, "WALL") || match(keyword, "TANK")) {
        setcoefficients(project, keyword, value);
    } else {
        return inputerror(reader, 213, 0);
    }
    return 0;
}

int mixingdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    if (network.nodeCount == 0)
        return inputerror(reader, 203, 0);
    if (reader.tokenCount < 2)
        return 0;
    const int j = findnode(project, reader.tokens[0]);
    if (j == 0)
        return inputerror(reader, 203, 0);
    // A junction has no mixing model, so its line is passed over without an error, and before the
    // model name is checked.
    if (network.nodes[j].type == NodeType::Junction)
        return 0;
    const int model = findmatch(reader.tokens[1], MixTxt);
    if (model < 0)
        return inputerror(reader, 213, 1);
    // The fraction stays 1.0 unless a two-compartment line gives another: a third token of 0.2
    // stores 0.2, while 0 is turned back into 1.0.
    double fraction = 1.0;
    if (model == MixModel::TwoCompartment && reader.tokenCount == 3) {
        if (int code = readnumber(reader, 2, &fraction))
            return code;
        if (fraction == 0.0)
            fraction = 1.0;
    }
    const int t = findtank(project, j);
    // The area field still holds the diameter: zero marks a reservoir.
    if (t > 0 && network.tanks[t].area != 0.0) {
        network.tanks[t].mixModel = model;
        network.tanks[t].mixFraction = fraction;
    }
    return 0;
}

} // namespace zarvo::engine
