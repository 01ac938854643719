/*
 * Turns the token lines that describe pipes, pumps, valves and pipe leakage into link records. A
 * pipe, pump or valve line passes a capacity test, has its end nodes resolved, is registered
 * through newlink, gets defaults, and then has these overwritten by the values present on the
 * line. Because newlink raises linkCount, the record being filled is the one at that index. Nodes,
 * curves and patterns named on a line must already be known, and a leakage line needs its pipe to
 * have been read before it. Functions return 0 or an error code, mostly recorded through
 * inputerror with the position of the token at fault.
 */
#include "reader.h"

#include "inputhelp.h"
#include "lookup.h"
#include "idtext.h"
#include "tokens.h"
#include "valves.h"

#include <algorithm>
#include <utility>

namespace zarvo::engine {

namespace {

// End nodes of a link line: 0, or 203 / 222 quoting the token at fault.
int endnodes(EngineProject* project, int* start, int* end)
{
    ReaderState& reader = project->reader;
    *start = findnode(project, reader.tokens[1]);
    if (*start == 0)
        return inputerror(reader, 203, 1);
    *end = findnode(project, reader.tokens[2]);
    if (*end == 0)
        return inputerror(reader, 203, 2);
    // A link may not join a node to itself. Comparing indices works because both names have been
    // resolved by now.
    if (*start == *end)
        return inputerror(reader, 222, 0);
    return 0;
}

// Registers the link's ID and fills the fields every link type shares.
int newlink(EngineProject* project, int start, int end, int type)
{
    // Needs a free slot, which the callers check against their limits beforehand. Records are
    // 1-based, so the first link goes to position 1.
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    const int k = network.linkCount + 1;
    // The ID is registered before the count goes up, so a refused ID leaves linkCount and the
    // records as they were.
    if (int code = addlinkID(project, k, reader.tokens[0]))
        return inputerror(reader, code, 0);
    ++network.linkCount;
    LinkRecord& link = network.links[k];
    link.startNode = start;
    link.endNode = end;
    link.type = type;
    link.reportFlag = 0;
    xstrcpy(link.comment, reader.lineComment, maxMessageLength);
    return 0;
}

// Both values are the same size in the input's own units: 10 in * 25.4 = 254 mm.
double defaultdiameter(const EngineProject* project)
{
    return project->reader.unitSystem == UnitSystem::Si ? 254.0 : 10.0;
}

// The meaning of a roughness number depends on the head loss formula, so the default has to follow
// it.
double defaultroughness(const EngineProject* project)
{
    switch (project->hydraulics.headLossFormula) {
    case HeadLossFormula::DarcyWeisbach: return 0.0005;
    case HeadLossFormula::ChezyManning: return 0.01;
    default: return 130.0;
    }
}

// CV, CLOSED or OPEN at the end of a pipe line; false for another word.
bool pipestatusword(const char* token, LinkRecord& link)
{
    // CV alters the link's type, while the other two words set its initial status.
    if (match(token, "CV"))
        link.type = LinkType::CvPipe;
    else if (match(token, "CLOSED"))
        link.initialStatus = LinkStatus::Closed;
    else if (match(token, "OPEN"))
        link.initialStatus = LinkStatus::Open;
    else
        return false;
    return true;
}

// Zero is a valid loss. Text that is not a number and a negative value both end in error 202 for
// token i.
int minorlossat(ReaderState& reader, int i, LinkRecord& link)
{
    double value = 0.0;
    if (readnumber(reader, i, &value) || value < 0.0)
        return inputerror(reader, 202, i);
    link.minorLoss = value;
    return 0;
}

// Tokens 3, 4 and 5 are length, diameter and roughness, stored through values[i - 3], so token 4
// goes to the diameter. Values missing from the line keep the defaults that pipedata set before
// this call.
int pipevalues(ReaderState& reader, LinkRecord& link)
{
    const int n = reader.tokenCount;
    double* values[] = {&link.length, &link.diameter, &link.roughnessOrSetting};
    for (int i = 3; i < n && i <= 5; ++i) {
        double value = 0.0;
        if (readnumber(reader, i, &value) || value <= 0.0)
            return inputerror(reader, 202, i);
        *values[i - 3] = value;
    }
    // With seven tokens the last may be a status word or a minor loss: "CV" is taken as a word,
    // whereas "0.5" fails that test and is read as a number.
    if (n == 7 && !pipestatusword(reader.tokens[6], link))
        return minorlossat(reader, 6, link);
    // With eight tokens the order is fixed: minor loss first, then a status word.
    if (n >= 8) {
        if (int code = minorlossat(reader, 6, link))
            return code;
        if (!pipestatusword(reader.tokens[7], link))
            return inputerror(reader, 213, 7);
    }
    return 0;
}

// One keyword-value pair of a pump line; the value is token i.
int pumppair(EngineProject* project, int i, LinkRecord& link, PumpRecord& pump)
{
    ReaderState& reader = project->reader;
    const char* keyword = reader.tokens[i - 1];
    const char* value = reader.tokens[i];
    double number = 0.0;
    // Pairs are applied from left to right, so when both POWER and HEAD occur, the later one
    // decides pumpType.
    if (match(keyword, "POWER")) {
        if (readnumber(reader, i, &number) || number <= 0.0)
            return inputerror(reader, 202, i);
        pump.pumpType = PumpType::ConstantPower;
        // The power is kept in the link's minorLoss field rather than in the pump record, so code
        // reading that field must look at the link type.
        link.minorLoss = number;
    } else if (match(keyword, "HEAD")) {
        pump.headCurve = findcurve(project, value);
        if (pump.headCurve == 0)
            return inputerror(reader, 206, i);
        pump.pumpType = PumpType::CustomCurve;
    } else if (match(keyword, "PATT")) {
        const int pattern = findpattern(project, value);
        // Patterns report a failed search as -1, because position 0 is a real pattern. Testing for
        // 0 as with curves would reject it.
        if (pattern < 0)
            return inputerror(reader, 205, i);
        pump.speedPattern = pattern;
    } else if (match(keyword, "SPEE")) {
        // Speed may be zero, unlike power, which must be positive.
        if (readnumber(reader, i, &number) || number < 0.0)
            return inputerror(reader, 202, i);
        link.roughnessOrSetting = number;
    } else {
        return inputerror(reader, 201, i - 1);
    }
    return 0;
}

// Token 3 is the diameter, 5 the setting, 6 the minor loss and 7 the curve of a PCV. Token 4, the
// type, was already used by valvedata.
int valvesetting(EngineProject* project, LinkRecord& link, ValveRecord& valve)
{
    ReaderState& reader = project->reader;
    const int n = reader.tokenCount;
    if (int code = readnumber(reader, 3, &link.diameter))
        return code;
    if (link.diameter <= 0.0)
        return inputerror(reader, 202, 3);
    if (n > 5) {
        // A GPV has a head loss curve in place of a numeric setting. The curve's index is stored
        // as the setting, so curve 3 becomes 3.0, and the valve starts open instead of active.
        if (link.type == LinkType::Gpv) {
            const int curve = findcurve(project, reader.tokens[5]);
            if (curve == 0)
                return inputerror(reader, 206, 5);
            link.roughnessOrSetting = curve;
            project->network.curves[curve].curveType = CurveType::HeadLoss;
            link.initialStatus = LinkStatus::Open;
        } else if (int code = readnumber(reader, 5, &link.roughnessOrSetting)) {
            return code;
        }
    }
    if (n > 6) {
        if (int code = minorlossat(reader, 6, link))
            return code;
    }
    // The curve is optional. When one is given, the setting is capped at 100, so 120 becomes 100.
    if (n > 7 && link.type == LinkType::Pcv) {
        valve.curve = findcurve(project, reader.tokens[7]);
        if (valve.curve == 0)
            return inputerror(reader, 206, 7);
        project->network.curves[valve.curve].curveType = CurveType::ValvePosition;
        link.roughnessOrSetting = std::min(link.roughnessOrSetting, 100.0);
    }
    return 0;
}

int valvetype(const char* token)
{
    // The order must match the LinkType values from Prv upward, since the position is added to
    // Prv: "FCV" at position 3 gives Prv + 3.
    const char* const words[] = {"PRV", "PSV", "PBV", "FCV", "TCV", "GPV", "PCV"};
    for (int i = 0; i < 7; ++i) {
        if (match(token, words[i]))
            return LinkType::Prv + i;
    }
    return -1;
}

} // namespace

int pipedata(EngineProject* project)
{
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    if (network.linkCount >= reader.maxLinks)
        return 200;
    if (reader.tokenCount < 3)
        return 0;
    int start = 0;
    int end = 0;
    if (int code = endnodes(project, &start, &end))
        return code;
    if (int code = newlink(project, start, end, LinkType::Pipe))
        return code;
    ++network.pipeCount;

    // newlink has just raised linkCount, so this is the new pipe's record. Defaults must be set
    // before pipevalues runs, or they would overwrite the line's own values.
    LinkRecord& link = network.links[network.linkCount];
    const bool si = reader.unitSystem == UnitSystem::Si;
    link.diameter = defaultdiameter(project);
    link.length = si ? 100.0 : 330.0;
    link.roughnessOrSetting = defaultroughness(project);
    link.minorLoss = 0.0;
    // missingValue keeps "no coefficient given" apart from a real zero. Pumps and valves get a
    // plain zero instead.
    link.bulkCoeff = missingValue;
    link.wallCoeff = missingValue;
    link.leakArea = 0.0;
    link.leakExpansion = 0.0;
    link.initialStatus = LinkStatus::Open;
    link.initialSetting = link.roughnessOrSetting;
    return pipevalues(reader, link);
}

int pumpdata(EngineProject* project)
{
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    // A pump takes up a slot in both the link and the pump array, so both limits must leave room.
    if (network.linkCount >= reader.maxLinks || network.pumpCount >= reader.maxPumps)
        return 200;
    if (reader.tokenCount < 3)
        return 0;
    int start = 0;
    int end = 0;
    if (int code = endnodes(project, &start, &end))
        return code;
    if (int code = newlink(project, start, end, LinkType::Pump))
        return code;
    ++network.pumpCount;

    LinkRecord& link = network.links[network.linkCount];
    link.diameter = 0.0;
    link.length = 0.0;
    link.roughnessOrSetting = 1.0;
    link.minorLoss = 0.0;
    link.bulkCoeff = 0.0;
    link.wallCoeff = 0.0;
    link.leakArea = 0.0;
    link.leakExpansion = 0.0;
    link.initialStatus = LinkStatus::Open;
    link.initialSetting = 1.0;
    PumpRecord& pump = network.pumps[network.pumpCount];
    // Clearing the whole record first keeps leftovers in the slot out of the new pump. NoCurve
    // then stands unless a POWER or HEAD pair replaces it.
    pump = PumpRecord{};
    pump.link = network.linkCount;
    pump.pumpType = PumpType::NoCurve;

    // Keywords sit at tokens 3, 5, 7 and so on, with i on the value after each. In "P1 N1 N2 HEAD
    // C1", i = 4 points to C1.
    for (int i = 4; i < reader.tokenCount; i += 2) {
        if (int code = pumppair(project, i, link, pump))
            return code;
    }
    // Copied after the pairs because SPEED may have changed the setting from 1.0.
    link.initialSetting = link.roughnessOrSetting;
    return 0;
}

int valvedata(EngineProject* project)
{
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    if (network.linkCount >= reader.maxLinks || network.valveCount >= reader.maxValves)
        return 200;
    if (reader.tokenCount < 5)
        return 0;
    int start = 0;
    int end = 0;
    if (int code = endnodes(project, &start, &end))
        return code;
    // The type and the placement are checked before newlink, so a rejected valve leaves no ID or
    // record behind.
    const int type = valvetype(reader.tokens[4]);
    if (type < 0)
        return inputerror(reader, 213, 4);
    // The valve is not registered yet, so the check gets the index it will receive.
    const int placement = valvecheck(project, network.linkCount + 1, type, start, end);
    // Error 219 quotes the end that is not a junction: token 1 if the start node's index lies
    // above junctionCount, otherwise token 2.
    if (placement == 219)
        return inputerror(reader, 219, start > network.junctionCount ? 1 : 2);
    if (placement)
        return inputerror(reader, placement, -1);
    if (int code = newlink(project, start, end, type))
        return code;
    ++network.valveCount;

    LinkRecord& link = network.links[network.linkCount];
    link.diameter = defaultdiameter(project);
    link.length = 0.0;
    link.roughnessOrSetting = 0.0;
    link.minorLoss = 0.0;
    link.bulkCoeff = 0.0;
    link.wallCoeff = 0.0;
    link.leakArea = 0.0;
    link.leakExpansion = 0.0;
    // Active is the starting state for valve types that regulate. valvesetting changes it to open
    // for a GPV with a curve.
    link.initialStatus = LinkStatus::Active;
    ValveRecord& valve = network.valves[network.valveCount];
    valve.link = network.linkCount;
    valve.curve = 0;
    // The code is held back so that initialSetting still receives the setting before the function
    // returns.
    const int code = valvesetting(project, link, valve);
    link.initialSetting = link.roughnessOrSetting;
    return code;
}

int leakagedata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount < 3)
        return 201;
    const int k = findlink(project, reader.tokens[0]);
    if (k == 0)
        return inputerror(reader, 203, 0);
    LinkRecord& link = project->network.links[k];
    // Leakage data for a pump or valve is ignored without an error. The test relies on the pipe
    // types coming first in LinkType.
    if (link.type > LinkType::Pipe)
        return 0;
    double area = 0.0;
    double expansion = 0.0;
    // Both numbers go to locals first, so an error in the second leaves the pipe's stored leakage
    // untouched. Zero is accepted and means no leak of that kind.
    for (auto [i, value] : {std::pair{1, &area}, std::pair{2, &expansion}}) {
        if (int code = readnumber(reader, i, value))
            return code;
        if (*value < 0.0)
            return inputerror(reader, 209, i);
    }
    link.leakArea = area;
    link.leakExpansion = expansion;
    return 0;
}

} // namespace zarvo::engine
