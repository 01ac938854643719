/*
 * Applies the split lines of the energy and report sections to the project. energydata first
 * settles whether a line is about one pump or the whole network and then stores the value;
 * reportdata tries its fixed keywords first and the names of the report fields after them. Both
 * work on the tokens held in project->reader. Errors tied to a certain token go through inputerror
 * with its position, while 201 is returned directly for a line that is too short or not
 * recognised.
 */
#include "reader.h"

#include "inputhelp.h"
#include "keywords.h"
#include "lookup.h"
#include "idtext.h"
#include "tokens.h"

#include <cmath>

namespace zarvo::engine {

namespace {

constexpr int maxReportPrecision = 17;

// The pump a [ENERGY] PUMP line names, 0 for a GLOBAL line, -1 with the
// error set otherwise.
int energytarget(EngineProject* project, int* code)
{
    ReaderState& reader = project->reader;
    if (match(reader.tokens[0], "GLOB"))
        return 0;
    if (!match(reader.tokens[0], "PUMP")) {
        *code = inputerror(reader, 213, 0);
        return -1;
    }
    // A pump line needs four tokens, as in PUMP P1 PRICE 0.12. With three, energyvalue would take
    // the ID for the keyword.
    if (reader.tokenCount == 3) {
        *code = 201;
        return -1;
    }
    const int pump = findpump(project, findlink(project, reader.tokens[1]));
    if (pump == 0) {
        *code = inputerror(reader, 216, 1);
        return -1;
    }
    return pump;
}

int energyvalue(EngineProject* project, int pumpIndex)
{
    ReaderState& reader = project->reader;
    HydraulicState& hydraulics = project->hydraulics;
    // Counting from the end lets one routine read both forms: in GLOBAL PRICE 0.12 the keyword is
    // token 1 and the value token 2, in PUMP P1 PRICE 0.12 they are tokens 2 and 3.
    const int at = reader.tokenCount - 1;
    const char* keyword = reader.tokens[at - 1];
    const char* value = reader.tokens[at];
    // A null pump stands for the whole network, and the assignments below choose their field by
    // it.
    PumpRecord* pump = pumpIndex > 0 ? &project->network.pumps[pumpIndex] : nullptr;
    double number = 0.0;
    if (match(keyword, "PRICE")) {
        if (int code = readnumber(reader, at, &number))
            return code;
        if (number < 0.0)
            return inputerror(reader, 217, at);
        (pump ? pump->energyCost : hydraulics.globalPrice) = number;
    } else if (match(keyword, "PATT")) {
        const int pattern = findpattern(project, value);
        // Pattern index 0 is accepted, so only a negative result means not found; for curves, 0 is
        // the failure.
        if (pattern < 0)
            return inputerror(reader, 205, at);
        (pump ? pump->energyPattern : hydraulics.globalPricePattern) = pattern;
    } else if (match(keyword, "EFFI")) {
        // For a pump the value is the ID of a curve, for the whole network it is a number.
        if (pump) {
            pump->efficiencyCurve = findcurve(project, value);
            if (pump->efficiencyCurve == 0)
                return inputerror(reader, 206, at);
            project->network.curves[pump->efficiencyCurve].curveType = CurveType::Efficiency;
            return 0;
        }
        if (int code = readnumber(reader, at, &number))
            return code;
        // The range a project built by calls takes, so that every file read
        // can be built again.
        if (number <= 1.0 || number > 100.0)
            return inputerror(reader, 217, at);
        hydraulics.globalEfficiency = number;
    } else {
        return 201;
    }
    return 0;
}

// NONE, ALL or a list of IDs after NODES or LINKS.
int reportselection(EngineProject* project, bool nodes)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    // 0 stands for none, 1 for all and 2 for the elements whose reportFlag is set. NONE and ALL
    // change only this number and leave the flags of earlier lists as they are.
    int& selection = nodes ? project->report.nodeSelection : project->report.linkSelection;
    if (match(reader.tokens[1], "NONE")) {
        selection = 0;
        return 0;
    }
    if (match(reader.tokens[1], "ALL")) {
        selection = 1;
        return 0;
    }
    const int undefined = nodes ? 203 : 204;
    if ((nodes ? network.nodeCount : network.linkCount) == 0)
        return inputerror(reader, undefined, 1);
    for (int i = 1; i < reader.tokenCount; ++i) {
        const int index = nodes ? findnode(project, reader.tokens[i])
                                : findlink(project, reader.tokens[i]);
        if (index == 0)
            return inputerror(reader, undefined, i);
        (nodes ? network.nodes[index].reportFlag : network.links[index].reportFlag) = 1;
        selection = 2;
    }
    return 0;
}

// YES / NO for a report flag; other words leave it.
void reportflag(const char* word, int& flag)
{
    if (match(word, "NO"))
        flag = 0;
    else if (match(word, "YES"))
        flag = 1;
}

int reportfield(EngineProject* project, int code)
{
    ReaderState& reader = project->reader;
    // Quantities after FrictionFactor have no report field to set. The caller has already ruled
    // out negative codes.
    if (code > Quantity::FrictionFactor)
        return inputerror(reader, 213, 0);
    ReportField& field = project->report.fields[code];
    const char* word = reader.tokens[1];
    if (match(word, "YES")) {
        field.enabled = 1;
        return 0;
    }
    if (match(word, "NO")) {
        field.enabled = 0;
        return 0;
    }
    if (reader.tokenCount < 3)
        return 201;
    double value = 0.0;
    const bool below = match(word, "BELOW");
    const bool above = match(word, "ABOVE");
    const bool precision = match(word, "PREC");
    // Checked before the number is read, so that an unknown word is reported at its own position
    // and not as a bad number after it.
    if (!below && !above && !precision)
        return inputerror(reader, 213, 1);
    if (int error = readnumber(reader, 2, &value))
        return error;
    if (below)
        field.belowLimit = value;
    else if (above)
        field.aboveLimit = value;
    else {
        // A double shows no more than 17 significant digits; a wider field
        // only asks the report writer for gigabytes of zeros.
        if (!(std::fabs(value) < maxReportPrecision + 0.5))
            return inputerror(reader, 213, 2);
        // The test above leaves sizes below 17.5, so rounding gives at most 17: 17.4 is stored as
        // 17, while 17.5 would become 18 and is refused. The test is written with a negation so
        // that a NaN is refused too.
        field.precision = static_cast<int>(std::lround(value));
        // Setting a precision also switches the field on; setting a limit does not.
        field.enabled = 1;
    }
    return 0;
}

} // namespace

int energydata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    const int n = reader.tokenCount;
    if (n < 3)
        return 201;
    // Handled before energytarget, which accepts only GLOBAL and PUMP lines. The charge is token
    // 2, and token 1 is not looked at.
    if (match(reader.tokens[0], "DEMAN")) {
        double charge = 0.0;
        if (int code = readnumber(reader, 2, &charge))
            return code;
        if (charge < 0.0)
            return inputerror(reader, 213, 2);
        project->hydraulics.demandCharge = charge;
        return 0;
    }
    int code = 0;
    const int pump = energytarget(project, &code);
    if (pump < 0)
        return code;
    return energyvalue(project, pump);
}

int reportdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    ReportSettings& report = project->report;
    const int n = reader.tokenCount;
    if (n < 2)
        return 201;
    const char* keyword = reader.tokens[0];
    const char* value = reader.tokens[n - 1];
    if (match(keyword, "PAGE")) {
        double size = 0.0;
        if (int code = readnumber(reader, n - 1, &size))
            return code;
        // The range is tested on the double, before the cast, which drops any fraction: 50.9 gives
        // 50.
        if (size < 0.0 || size > 255.0)
            return inputerror(reader, 213, n - 1);
        report.pageSize = static_cast<int>(size);
        return 0;
    }
    if (match(keyword, "STATUS")) {
        // The position in RptFlagTxt is the level itself. A word that matches none of the three
        // leaves the level unchanged and is no error.
        for (int level = 0; level < 3; ++level) {
            if (match(value, RptFlagTxt[level]))
                report.statusLevel = level;
        }
        return 0;
    }
    if (match(keyword, "SUMM") || match(keyword, "MESS") || match(keyword, "ENER")) {
        int& flag = match(keyword, "SUMM") ? report.summaryOn
                  : match(keyword, "MESS") ? report.messagesOn : report.energyOn;
        reportflag(value, flag);
        return 0;
    }
    if (match(keyword, "NODE"))
        return reportselection(project, true);
    if (match(keyword, "LINK"))
        return reportselection(project, false);
    // Headloss is compared on its own first, because a search that accepts partial matches can
    // stop at Head, which starts with the same letters. Otherwise the position found in Fldname is
    // the quantity code, and a negative one means no field has that name.
    const int field = strcomp(keyword, "Headloss") ? Quantity::HeadLoss : findmatch(keyword, Fldname);
    if (field >= 0)
        return reportfield(project, field);
    if (match(keyword, "FILE")) {
        strncpyz(report.secondaryReportName, reader.tokens[1], maxFileNameLength);
        return 0;
    }
    return 201;
}

} // namespace zarvo::engine
