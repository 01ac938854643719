/*
 * Turns stored rules back into clause text using the keyword tables shared with the parser.
 * ruletext joins the premises, the THEN and ELSE actions and a positive priority, and writerule
 * sends that string to a file. Node and link indexes are used without a range check, so they have
 * to refer to existing records.
 */
#include "rules.h"

#include "numtext.h"

#include <cstdio>

namespace zarvo::engine {

namespace {

// Times below this are written as clock text, longer ones in hours.
constexpr double longTime = 608400.0;

const char* nodeword(const NodeRecord& node)
{
    switch (node.type) {
    case NodeType::Junction: return "JUNCTION";
    case NodeType::Reservoir: return "RESERVOIR";
    case NodeType::Tank: return "TANK";
    default: return "NODE";
    }
}

const char* linkword(const LinkRecord& link)
{
    // Relies on the order of LinkType: types up to Pipe share one word, and whatever is neither
    // these nor a pump is written as a valve.
    if (link.type <= LinkType::Pipe)
        return "PIPE";
    return link.type == LinkType::Pump ? "PUMP" : "VALVE";
}

std::string clocktext(double seconds)
{
    // Fractions of a second are cut off. 3725 gives 3600 + 2 * 60 + 5, written as 1:02:05.
    const long t = static_cast<long>(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", t / 3600, (t % 3600) / 60, t % 60);
    return text;
}

std::string premisevalue(const RulePremise& premise)
{
    // missingValue marks a premise that compares a status, so this test has to come before the
    // number is formatted.
    if (premise.value == missingValue)
        return Value[premise.status];
    const int v = premise.variable;
    const bool time = v == RuleVariable::Time || v == RuleVariable::ClockTime
                   || v == RuleVariable::FillTime || v == RuleVariable::DrainTime;
    if (!time)
        return exacttext(premise.value);
    // Time values are held in seconds; 608400 is 169 hours, so 168:59:59 is the longest clock
    // text.
    if (premise.value < longTime)
        return clocktext(premise.value);
    return hourstext(premise.value);
}

std::string premisetext(const EngineProject* project, const RulePremise& premise)
{
    std::string object = "SYSTEM";
    std::string id;
    if (premise.object == RuleObject::Node) {
        const NodeRecord& node = project->network.nodes[premise.index];
        object = nodeword(node);
        id = node.id;
    } else if (premise.object == RuleObject::Link) {
        const LinkRecord& link = project->network.links[premise.index];
        object = linkword(link);
        id = link.id;
    }
    // A SYSTEM premise has an empty id, which leaves two spaces before its variable.
    return object + " " + id + " " + Varword[premise.variable] + " " + Operator[premise.relop]
         + " " + premisevalue(premise);
}

std::string actiontext(const EngineProject* project, const RuleAction& action)
{
    const LinkRecord& link = project->network.links[action.link];
    std::string text = std::string(linkword(link)) + " " + link.id;
    // A pipe given a number was stored with a status only, so a setting of 0 comes back as STATUS
    // = CLOSED.
    if (action.setting != missingValue)
        return text + " SETTING = " + exacttext(action.setting);
    return text + " STATUS = " + Value[action.status];
}

void appendactions(const EngineProject* project, const std::vector<RuleAction>& actions,
                   const char* first, std::string& text)
{
    // The opening word is used for the first action only, and an empty list adds nothing, so a
    // rule without ELSE actions gets no ELSE line.
    for (size_t i = 0; i < actions.size(); ++i)
        text += (i == 0 ? first : "\nAND  ") + actiontext(project, actions[i]);
}

} // namespace

std::string ruletext(const EngineProject* project, int index)
{
    const RuleRecord& rule = project->network.rules[index];
    std::string text = "\nIF   ";
    for (size_t i = 0; i < rule.premises.size(); ++i) {
        if (i > 0) {
            char joint[16];
            // Padding to five characters lines AND and OR up with the opening IF.
            std::snprintf(joint, sizeof joint, "\n%-5s", Ruleword[rule.premises[i].logop]);
            text += joint;
        }
        text += premisetext(project, rule.premises[i]);
    }
    appendactions(project, rule.thenActions, "\nTHEN ", text);
    appendactions(project, rule.elseActions, "\nELSE ", text);
    if (rule.priority > 0.0)
        text += "\nPRIORITY " + exacttext(rule.priority);
    return text;
}

void writerule(const EngineProject* project, std::FILE* file, int index)
{
    // The text starts with a newline and ends without one, so it follows directly on an unfinished
    // RULE line.
    std::fputs(ruletext(project, index).c_str(), file);
}

} // namespace zarvo::engine
