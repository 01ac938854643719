/*
 * Parses one line of simple controls or of initial statuses, already split into tokens, into the
 * network. controldata fills a local control, action first and condition second, and appends it
 * only when the whole line has been accepted. statusdata reads the value once and applies it to a
 * single link or to a range of IDs. Errors come back as codes, often through inputerror with the
 * index of the token at fault.
 */
#include "reader.h"

#include "inputhelp.h"
#include "lookup.h"
#include "numtext.h"
#include "tokens.h"

namespace zarvo::engine {

namespace {

// Status and setting of a control from its third token.
int controlaction(EngineProject* project, int k, SimpleControl& control)
{
    ReaderState& reader = project->reader;
    const LinkRecord& link = project->network.links[k];
    const char* word = reader.tokens[2];
    const bool open = match(word, "OPEN");
    // For links other than pumps and GPVs, missingValue records that no numeric setting was given.
    if (open || match(word, "CLOSED")) {
        control.status = open ? LinkStatus::Open : LinkStatus::Closed;
        if (link.type == LinkType::Pump)
            control.setting = open ? 1.0 : 0.0;
        else if (link.type == LinkType::Gpv)
            control.setting = link.roughnessOrSetting;
        else
            control.setting = missingValue;
    } else {
        if (link.type == LinkType::Gpv)
            return inputerror(reader, 207, 1);
        if (int code = readnumber(reader, 2, &control.setting))
            return code;
        control.status = LinkStatus::Active;
    }
    const bool pipeOrPump = link.type == LinkType::Pipe || link.type == LinkType::Pump;
    // A number for a pipe or pump replaces Active with a real status: 0 closes, 1.2 opens. Without
    // the missingValue test, a pipe set to OPEN would be refused here as negative.
    if (pipeOrPump && control.setting != missingValue) {
        if (control.setting < 0.0)
            return inputerror(reader, 211, 2);
        control.status = control.setting == 0.0 ? LinkStatus::Closed : LinkStatus::Open;
    }
    return 0;
}

// The condition from token 4 on; n counts the tokens before DISABLED.
int controlcondition(EngineProject* project, int n, SimpleControl& control)
{
    ReaderState& reader = project->reader;
    const char* kind = reader.tokens[4];
    const bool timer = match(kind, "TIME");
    if (timer || match(kind, "CLOCKTIME")) {
        // Token 6 is optional and is passed on only when it is there and is not DISABLED.
        const double hours = hour(reader.tokens[5], n > 6 ? reader.tokens[6] : "");
        // A time, as for rules and the toolkit, not an option value.
        if (hours < 0.0 || !fitsenginetime(hours * 3600.0))
            return inputerror(reader, 202, 5);
        control.controlType = timer ? ControlType::Timer : ControlType::TimeOfDay;
        control.time = static_cast<EngineTime>(hours * 3600.0);
        // A time of day is kept within one day: 26 hours is 93600 seconds and becomes 7200.
        if (!timer)
            control.time %= secondsPerDay;
        control.node = 0;
        control.grade = 0.0;
        return 0;
    }
    // A level condition reads up to token 7, so eight tokens must be there besides DISABLED.
    if (n < 8)
        return 201;
    control.node = findnode(project, reader.tokens[5]);
    if (control.node == 0)
        return inputerror(reader, 203, 5);
    if (match(reader.tokens[6], "BELOW"))
        control.controlType = ControlType::LowLevel;
    else if (match(reader.tokens[6], "ABOVE"))
        control.controlType = ControlType::HighLevel;
    else
        return inputerror(reader, 213, 6);
    // The level is stored as read; unlike in setcontrol, no unit factor or elevation is applied at
    // this point.
    return readnumber(reader, 7, &control.grade);
}

struct StatusValue {
    int status = 0;       // Open, Closed or Active
    double setting = 0.0; // the number when Active
};

// A link that cannot take the value is passed over in silence, which lets a range cover mixed
// types: check valve pipes ignore everything, pipes and GPVs ignore numbers.
void applystatus(EngineProject* project, int k, const StatusValue& value)
{
    LinkRecord& link = project->network.links[k];
    const bool number = value.status == LinkStatus::Active;
    switch (link.type) {
    case LinkType::CvPipe:
        return;
    case LinkType::Pipe:
    case LinkType::Gpv:
        if (!number)
            link.initialStatus = value.status;
        return;
    case LinkType::Pump: {
        // OPEN and CLOSED stand for speeds 1 and 0, so the number 0 closes a pump just as CLOSED
        // does.
        const double speed = number ? value.setting : (value.status == LinkStatus::Open ? 1.0 : 0.0);
        link.initialStatus = speed == 0.0 ? LinkStatus::Closed : LinkStatus::Open;
        link.roughnessOrSetting = speed;
        link.initialSetting = speed;
        return;
    }
    // With OPEN or CLOSED a valve keeps the setting it already has, and the initial setting
    // follows it.
    default:
        if (number)
            link.roughnessOrSetting = value.setting;
        link.initialStatus = value.status;
        link.initialSetting = link.roughnessOrSetting;
        return;
    }
}

int statusvalue(ReaderState& reader, StatusValue& value)
{
    // Taking the last token serves both the two-token form and the range form.
    const int last = reader.tokenCount - 1;
    const char* word = reader.tokens[last];
    if (match(word, "OPEN")) {
        value.status = LinkStatus::Open;
    } else if (match(word, "CLOSED")) {
        value.status = LinkStatus::Closed;
    } else if (getfloat(word, &value.setting)) {
        if (value.setting < 0.0)
            return inputerror(reader, 211, last);
        value.status = LinkStatus::Active;
    } else {
        return inputerror(reader, 202, last);
    }
    return 0;
}

} // namespace

int controldata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    int n = reader.tokenCount;
    if (n < 6)
        return 201;
    // DISABLED is dropped from the count so that controlcondition counts only the tokens before
    // it.
    const bool disabled = match(reader.tokens[n - 1], "DISABLED");
    if (disabled)
        --n;
    SimpleControl control;
    control.link = findlink(project, reader.tokens[1]);
    if (control.link == 0)
        return inputerror(reader, 204, 1);
    if (network.links[control.link].type == LinkType::CvPipe)
        return inputerror(reader, 207, 1);
    if (int code = controlaction(project, control.link, control))
        return code;
    if (int code = controlcondition(project, n, control))
        return code;
    // The limit is tested before the count is raised; controls are numbered from 1, so slot 0 is
    // not filled.
    if (network.controlCount >= reader.maxControls)
        return 200;
    control.enabled = disabled ? 0 : 1;
    network.controls[++network.controlCount] = control;
    return 0;
}

int statusdata(EngineProject* project)
{
    ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    if (network.linkCount == 0)
        return inputerror(reader, 204, 0);
    if (reader.tokenCount < 2)
        return 201;
    StatusValue value;
    if (int code = statusvalue(reader, value))
        return code;
    if (reader.tokenCount == 2) {
        const int k = findlink(project, reader.tokens[0]);
        if (k == 0)
            return inputerror(reader, 204, 0);
        const int type = network.links[k].type;
        if (type == LinkType::CvPipe || (type == LinkType::Gpv && value.status == LinkStatus::Active))
            return inputerror(reader, 207, 0);
        applystatus(project, k, value);
        return 0;
    }
    // A range that matches no link is not an error, whereas an unknown single ID gives 204.
    const IdRange range(reader.tokens[0], reader.tokens[1]);
    for (int k = 1; k <= network.linkCount; ++k) {
        if (range.includes(network.links[k].id))
            applystatus(project, k, value);
    }
    return 0;
}

} // namespace zarvo::engine
