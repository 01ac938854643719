/*
 * Appends pattern factors and curve points from token lines to patterns and curves that are
 * already registered. One pattern or curve may span several lines, each adding to the end of what
 * is stored, so the lines must arrive in order. The index used last is remembered in the reader to
 * spare a search on continuation lines.
 */
#include "reader.h"

#include "inputhelp.h"
#include "keywords.h"
#include "lookup.h"
#include "idtext.h"
#include "tokens.h"

#include <cstring>
#include <new>

namespace zarvo::engine {

namespace {

// A pattern or curve takes its description from the comment line before
// its first data (the reader puts it into lineComment).
void describe(std::string& comment, const ReaderState& reader)
{
    // The first description found is kept; comments on later lines do not replace it.
    if (comment.empty() && reader.lineComment[0] != '\0')
        xstrcpy(comment, reader.lineComment, maxMessageLength);
}

} // namespace

int patterndata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    const int n = reader.tokenCount;
    if (n < 2)
        return 201;
    int p = reader.lastPattern;
    // The remembered index is trusted only if its ID still equals the first token; otherwise the
    // pattern is looked up by name.
    if (p < 1 || std::strcmp(network.patterns[p].id, reader.tokens[0]) != 0)
        p = findpattern(project, reader.tokens[0]);
    if (p < 1)
        return inputerror(reader, 205, 0);
    TimePattern& pattern = network.patterns[p];
    describe(pattern.comment, reader);

    const size_t first = pattern.factors.size();
    try {
        // Token 0 is the ID, so n tokens bring n - 1 factors. With 6 factors stored and n = 5, the
        // size becomes 10 and the new values go to positions 6 to 9.
        pattern.factors.resize(first + n - 1, 1.0);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    reader.lastPattern = p;
    for (int i = 1; i < n; ++i) {
        if (int code = readnumber(reader, i, &pattern.factors[first + i - 1]))
            return code;
    }
    return 0;
}

int curvedata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    const int n = reader.tokenCount;
    if (n < 3)
        return 201;
    double x = 0.0;
    double y = 0.0;
    // Both coordinates are read before the curve is touched, so a bad number adds no half point.
    if (int code = readnumber(reader, 1, &x))
        return code;
    if (int code = readnumber(reader, 2, &y))
        return code;
    const int type = n > 3 ? findmatch(reader.tokens[3], CurveTypeTxt) : -1;

    int c = reader.lastCurve;
    if (c < 1 || std::strcmp(network.curves[c].id, reader.tokens[0]) != 0)
        c = findcurve(project, reader.tokens[0]);
    if (c < 1)
        return inputerror(reader, 206, 0);
    DataCurve& curve = network.curves[c];
    describe(curve.comment, reader);
    try {
        curve.x.push_back(x);
        curve.y.push_back(y);
    } catch (const std::bad_alloc&) {
        // If storing y fails, x is already one longer. Trimming it keeps the two arrays paired.
        curve.x.resize(curve.y.size());
        return 101;
    }
    // A line without a recognised type word leaves the curve's type as it was.
    if (type >= 0)
        curve.curveType = type;
    reader.lastCurve = c;
    return 0;
}

} // namespace zarvo::engine
