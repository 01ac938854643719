/*
 * Reads the network input file line by line and hands the tokens of each line to the parser of the
 * section it stands in. The current section lives in a ReadPass carried from one read to the next,
 * and a header line changes it. A faulty line is reported and counted and reading goes on, so one
 * pass can list many errors; the count decides the final result. setreport sends a single line of
 * text through the same tokeniser to the report parser, without the file.
 */
#include "reader.h"

#include "errors.h"
#include "keywords.h"
#include "reportline.h"
#include "rules.h"
#include "idtext.h"
#include "tokens.h"

#include <cstring>
#include <string>

namespace zarvo::engine {

namespace {

// Lies outside the section indexes, so it must not be used to index SectTxt; callers report a line
// only while a section is set.
constexpr int noSection = -1;

// What one read must remember for the next, because fgets may deliver a long line in several
// pieces.
struct ReadPass {
    int section = noSection;
    bool skipRuleLine = false; // the rest of a rule line that was too long
};

// Resets the counts and the reader's state before the first line. The pattern and curve counts are
// not zeroed but copied as limits, so they must already be set when the pass starts.
void startpass(EngineProject* project)
{
    NetworkData& network = project->network;
    network.nodeCount = network.tankCount = network.junctionCount = 0;
    network.linkCount = network.pipeCount = network.pumpCount = network.valveCount = 0;
    network.controlCount = network.ruleCount = 0;
    ReaderState& reader = project->reader;
    reader.maxPatterns = network.patternCount;
    reader.maxCurves = network.curveCount;
    reader.lastPattern = -1;
    reader.lastCurve = -1;
    reader.titleLineCount = 0;
    reader.pendingComment[0] = '\0';
    reader.errorCount = 0;
}

// The line as read, without its line end.
std::string rawline(const char* buffer)
{
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

void reporterror(EngineProject* project, int code, int section, const char* buffer)
{
    ReaderState& reader = project->reader;
    const char* token = "";
    // The token is quoted only when errorToken is a valid index; -1 leaves the message without
    // one.
    if (reader.errorToken >= 0 && reader.errorToken < reader.tokenCount)
        token = reader.tokens[reader.errorToken];
    const std::string text = "Error " + std::to_string(code) + ": " + errortext(code) + " "
                           + token + " in " + SectTxt[section] + " section:";
    writeline(project, text.c_str());
    writeline(project, rawline(buffer).c_str());
    ++reader.errorCount;
}

void reportlongline(EngineProject* project, int section, const char* buffer)
{
    const std::string text = std::string(errortext(214)) + " section: " + SectTxt[section];
    writeline(project, text.c_str());
    writeline(project, rawline(buffer).c_str());
    ++project->reader.errorCount;
}

// 1 when the read filled the buffer without reaching the line's end.
bool cutshort(const char* buffer)
{
    const size_t length = std::strlen(buffer);
    // The length is tested first, so an empty string never reaches the index length - 1. A shorter
    // last line without a newline does not count as cut.
    return length == lineBufferSize - 1 && buffer[length - 1] != '\n';
}

// A header line: the new section, or none after an unknown header, which
// is reported. Section::End ends the pass.
int readheader(EngineProject* project, const char* buffer)
{
    ReaderState& reader = project->reader;
    const int section = findmatch(reader.tokens[0], SectTxt);
    // Section::End is an ordinary match here; the caller compares the result with it to stop.
    if (section >= 0)
        return section;
    const std::string text = "Error 299: " + std::string(errortext(299)) + " " + reader.tokens[0]
                           + ": section contents ignored.";
    writeline(project, text.c_str());
    writeline(project, rawline(buffer).c_str());
    ++reader.errorCount;
    return noSection;
}

void readtitle(EngineProject* project, const char* buffer)
{
    // Titles come from the raw text, so their spacing survives tokenising. Lines after the third
    // are dropped without an error, and blank ones never get here.
    ReaderState& reader = project->reader;
    if (reader.titleLineCount >= 3)
        return;
    strncpyz(project->title[reader.titleLineCount], rawline(buffer).c_str(), maxTitleLength);
    ++reader.titleLineCount;
}

// Title and rule lines are handled by readline itself and do not come through this switch.
int parsesection(EngineProject* project, int section)
{
    switch (section) {
    case Section::Junctions: return juncdata(project);
    case Section::Reservoirs:
    case Section::Tanks: return tankdata(project);
    case Section::Pipes: return pipedata(project);
    case Section::Pumps: return pumpdata(project);
    case Section::Valves: return valvedata(project);
    case Section::Patterns: return patterndata(project);
    case Section::Curves: return curvedata(project);
    case Section::Demands: return demanddata(project);
    case Section::Controls: return controldata(project);
    case Section::Sources: return sourcedata(project);
    case Section::Emitters: return emitterdata(project);
    case Section::Quality: return qualdata(project);
    case Section::Status: return statusdata(project);
    case Section::Energy: return energydata(project);
    case Section::Reactions: return reactdata(project);
    case Section::Mixing: return mixingdata(project);
    case Section::Report: return reportdata(project);
    case Section::Times: return timedata(project);
    case Section::Options: return optiondata(project);
    case Section::Coordinates: return coordata(project);
    case Section::Vertices: return vertexdata(project);
    case Section::Tags: return tagdata(project);
    case Section::Leakage: return leakagedata(project);
    default: return 0; // [ROUGHNESS], [LABELS], [BACKDROP]
    }
}

// A clause that fails drops the rule it belongs to; the next RULE line
// starts afresh.
void readruleline(EngineProject* project, const char* buffer)
{
    if (ruledata(project) == 0)
        return;
    ruleerrmsg(project);
    dropfailedrule(project);
    // The rule's own message is written by ruleerrmsg, so the general line with code 200 quotes no
    // token.
    project->reader.errorToken = -1;
    reporterror(project, 200, Section::Rules, buffer);
}

// A rule clause that does not fit the buffer is refused whole: its rule is
// dropped and the rest of the line is not read as further clauses.
void refuselongrule(EngineProject* project, const char* buffer)
{
    reportlongline(project, Section::Rules, buffer);
    // The failure is recorded before the rule is dropped, the same order as for a clause that
    // ruledata refuses.
    failrule(project, 214);
    dropfailedrule(project);
}

// One read of at most lineBufferSize - 1 bytes; false at [END].
bool readline(EngineProject* project, ReadPass& pass, const char* buffer)
{
    ReaderState& reader = project->reader;
    const bool longline = cutshort(buffer);
    // Stays set until a read reaches the line's end. A rule line filling two and a half reads is
    // refused at the first, skipped at the second and third, and the third clears the flag.
    if (pass.skipRuleLine) {
        pass.skipRuleLine = longline;
        return true;
    }
    // Tokens are taken from a copy, so buffer keeps the whole text for titles and error messages.
    std::strcpy(reader.line, buffer);
    reader.tokenCount = gettokens(reader.line, reader.tokens, maxTokens, reader.lineComment);
    reader.errorToken = -1;
    const bool listsection = pass.section == Section::Patterns || pass.section == Section::Curves;
    if (reader.tokenCount == 0) {
        // A ";;" line titles the columns; it describes no pattern or curve.
        if (listsection && reader.lineComment[0] != ';')
            std::strcpy(reader.pendingComment, reader.lineComment);
        return true;
    }
    // In these sections the comment held from an earlier line replaces the data line's own. It is
    // cleared just below, so it describes one line only.
    if (listsection)
        std::strcpy(reader.lineComment, reader.pendingComment);
    reader.pendingComment[0] = '\0';

    if (longline && pass.section == Section::Rules && reader.tokens[0][0] != '[') {
        refuselongrule(project, buffer);
        pass.skipRuleLine = true;
        return true;
    }
    // Outside the rules a long line is reported, yet the part that was read is still parsed below.
    if (longline && pass.section != noSection)
        reportlongline(project, pass.section, buffer);

    // The bracket is tested before the section is looked at, so a header also ends a title, a rule
    // or an ignored section.
    if (reader.tokens[0][0] == '[') {
        pass.section = readheader(project, buffer);
        return pass.section != Section::End;
    }
    switch (pass.section) {
    // Lines before the first header or under an unknown one are passed over silently; the unknown
    // header was reported once.
    case noSection:
        return true;
    case Section::Title:
        readtitle(project, buffer);
        return true;
    case Section::Rules:
        readruleline(project, buffer);
        return true;
    default: {
        const int code = parsesection(project, pass.section);
        if (code)
            reporterror(project, code, pass.section, buffer);
        return true;
    }
    }
}

} // namespace

// Expects reader.inputFile to be open. Stops at [END] or when fgets has no more to give, and
// returns 200 if any line was reported, whatever its own code.
int readdata(EngineProject* project)
{
    startpass(project);
    char buffer[lineBufferSize];
    ReadPass pass;
    while (std::fgets(buffer, lineBufferSize, project->reader.inputFile)) {
        if (!readline(project, pass, buffer))
            break;
    }
    return project->reader.errorCount > 0 ? 200 : 0;
}

// Overwrites the reader's line and tokens but leaves errorCount and the section alone; the code of
// reportdata goes straight to the caller and nothing is written here.
int setreport(EngineProject* project, const char* line)
{
    ReaderState& reader = project->reader;
    strncpyz(reader.line, line, lineBufferSize - 1);
    reader.tokenCount = gettokens(reader.line, reader.tokens, maxTokens, reader.lineComment);
    reader.errorToken = -1;
    return reportdata(project);
}

} // namespace zarvo::engine
