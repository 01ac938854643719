/*
 * Stores the coordinates, link vertices and tags found on the tokenised input line held in the
 * project's reader. Map lines that cannot be used are dropped with a return of 0, whereas a short
 * tag line or an unknown tagged object gives an error code.
 */
#include "reader.h"

#include "elements.h"
#include "inputhelp.h"
#include "lookup.h"
#include "numtext.h"
#include "idtext.h"
#include "tokens.h"

namespace zarvo::engine {

namespace {

// x and y of a map line; false when either is no number.
bool position(const ReaderState& reader, double* x, double* y)
{
    // Reads tokens 1 and 2, so callers check tokenCount first. x may already be set when y fails,
    // which is why they pass locals.
    return getfloat(reader.tokens[1], x) && getfloat(reader.tokens[2], y);
}

} // namespace

int coordata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 3)
        return 0;
    const int j = findnode(project, reader.tokens[0]);
    double x = 0.0;
    double y = 0.0;
    // Index 0 means the node was not found; its stored position changes only once both numbers are
    // good.
    if (j == 0 || !position(reader, &x, &y))
        return 0;
    project->network.nodes[j].x = x;
    project->network.nodes[j].y = y;
    return 0;
}

int vertexdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 3)
        return 0;
    const int k = findlink(project, reader.tokens[0]);
    double x = 0.0;
    double y = 0.0;
    if (k == 0 || !position(reader, &x, &y))
        return 0;
    // Unlike coordata, this passes on the result of the store.
    return addlinkvertex(project->network.links[k], x, y);
}

int tagdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 3)
        return 201;
    std::string* tag = nullptr;
    if (match(reader.tokens[0], "NODE")) {
        const int j = findnode(project, reader.tokens[1]);
        if (j == 0)
            return inputerror(reader, 203, 0);
        tag = &project->network.nodes[j].tag;
    } else if (match(reader.tokens[0], "LINK")) {
        const int k = findlink(project, reader.tokens[1]);
        if (k == 0)
            return inputerror(reader, 203, 0);
        tag = &project->network.links[k].tag;
    } else {
        // A kind other than NODE or LINK is skipped without an error.
        return 0;
    }
    xstrcpy(*tag, reader.tokens[2], maxMessageLength);
    return 0;
}

} // namespace zarvo::engine
