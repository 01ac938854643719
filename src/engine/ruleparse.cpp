/*
 * Parses rule text one clause at a time and adds the result to the network's rule records.
 * ruledata looks up the first token's keyword, and parseclause combines it with the parser state
 * to start a rule or to extend the newest one. State, error code and the buildingRule flag stay in
 * project->ruleParser between calls, so initrules has to run before the first clause. After a
 * failure ruleerrmsg still needs the rule's label and the reader's tokens, so it has to come
 * before dropfailedrule and before the next line is read.
 */
#include "rules.h"

#include "lookup.h"
#include "numtext.h"
#include "reportline.h"
#include "idtext.h"
#include "tokens.h"

#include <new>
#include <string>

namespace zarvo::engine {

// A const at namespace scope has internal linkage unless declared extern first; the declarations
// in rules.h are what let the rule writer use these tables. findmatch is given no length, so each
// table ends in a null.
const char* const Ruleword[] = {"RULE", "IF", "AND", "OR", "THEN", "ELSE", "PRIO", "DISABLED",
                                nullptr};
// Words 0 to 2 name nodes and 3 to 5 name links, while NODE, LINK and SYSTEM at 6, 7 and 8 equal
// the RuleObject codes. The range tests below depend on this order.
const char* const Object[] = {"Junc", "Reser", "Tank", "Pipe", "Pump", "Valve", "NODE", "LINK",
                              "SYSTEM", nullptr};
// The order has to match RuleVariable, because the position found is stored as the premise's
// variable and also tested by range.
const char* const Varword[] = {"DEMAND", "HEAD",  "GRADE", "LEVEL",     "PRESSURE",
                               "FLOW",   "STATUS", "SETTING", "POWER",  "TIME",
                               "CLOCKTIME", "FILLTIME", "DRAINTIME", nullptr};
const char* const Operator[] = {"=", "<>", "<=", ">=", "<", ">", "IS", "NOT", "BELOW", "ABOVE",
                                nullptr};
// OPEN, CLOSED and ACTIVE sit at 1 to 3, equal to RuleStatus. Callers test for a result above 0,
// so neither position 0 nor a failed lookup counts as a status.
const char* const Value[] = {"XXXX", "OPEN", "CLOSED", "ACTIVE", nullptr};

namespace {

// Parser states.
constexpr int afterRule = 0;
constexpr int inPremises = 1;
constexpr int inThen = 4;
constexpr int inElse = 5;
constexpr int afterPriority = 6;
constexpr int inError = 8;

// Positions in Object.
constexpr int firstLinkObject = 3; // Pipe
constexpr int nodeObject = 6;      // NODE
constexpr int linkObject = 7;      // LINK
constexpr int systemObject = 8;    // SYSTEM

bool isnodeobject(int object)
{
    // The lower bound keeps out the negative result of a failed lookup.
    return (object >= 0 && object < firstLinkObject) || object == nodeObject;
}

bool islinkobject(int object)
{
    return (object >= firstLinkObject && object < nodeObject) || object == linkObject;
}

bool istimevariable(int variable)
{
    return variable == RuleVariable::Time || variable == RuleVariable::ClockTime;
}

RuleRecord& currentrule(EngineProject* project)
{
    // Rules are numbered from 1, so ruleCount is itself the index of the newest rule. The
    // reference does not survive a resize of the vector.
    return project->network.rules[project->network.ruleCount];
}

int newrule(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount != 2)
        return 201;
    NetworkData& network = project->network;
    try {
        // Slot 0 is unused, so the next rule needs ruleCount + 2 slots: the first rule, at index
        // 1, needs a size of 2. Growing before the count is raised leaves the count unchanged when
        // memory runs out.
        if (network.rules.size() < static_cast<size_t>(network.ruleCount) + 2)
            network.rules.resize(network.ruleCount + 2);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    ++network.ruleCount;
    RuleRecord& rule = currentrule(project);
    // The slot may have existed before this call, so earlier contents are cleared.
    rule = RuleRecord{};
    strncpyz(rule.label, reader.tokens[1], maxIdLength);
    rule.enabled = 1;
    // Set only once the record exists; until then an error is reported against the section and
    // there is no rule to drop.
    project->ruleParser.buildingRule = 1;
    return 0;
}

// Object, index and variable of a premise; the position of its relation.
int premisesubject(EngineProject* project, RulePremise& premise, int* relationAt)
{
    ReaderState& reader = project->reader;
    char** tokens = reader.tokens;
    const int object = findmatch(tokens[1], Object);
    if (object == systemObject) {
        premise.object = RuleObject::System;
        premise.index = 0;
        premise.variable = findmatch(tokens[2], Varword);
        *relationAt = 3;
        // SYSTEM has no id token, so the variable is at 2 and the relation at 3, one place earlier
        // than for nodes and links. An unknown variable is negative and ends in 201.
        const int v = premise.variable;
        return (v == RuleVariable::Demand || istimevariable(v)) ? 0 : 201;
    }
    *relationAt = 4;
    premise.variable = findmatch(tokens[3], Varword);
    const int v = premise.variable;
    if (isnodeobject(object)) {
        premise.object = RuleObject::Node;
        premise.index = findnode(project, tokens[2]);
        if (premise.index == 0)
            return 203;
        if (v >= RuleVariable::Demand && v <= RuleVariable::Pressure)
            return 0;
        // Fill and drain times need a node numbered above the junctions: with 10 junctions, node
        // 11 passes and node 10 gives 201.
        const bool tank = premise.index > project->network.junctionCount;
        return (tank && (v == RuleVariable::FillTime || v == RuleVariable::DrainTime)) ? 0 : 201;
    }
    if (islinkobject(object)) {
        premise.object = RuleObject::Link;
        premise.index = findlink(project, tokens[2]);
        if (premise.index == 0)
            return 204;
        return (v == RuleVariable::Flow || v == RuleVariable::Status || v == RuleVariable::Setting)
                   ? 0 : 201;
    }
    return 201;
}

int premiserelation(const char* token, RulePremise& premise)
{
    const int relation = findmatch(token, Operator);
    if (relation < 0)
        return 201;
    // IS, NOT, BELOW and ABOVE stand for =, <>, < and >.
    constexpr int aliases[] = {RuleRelation::Eq, RuleRelation::Ne, RuleRelation::Lt,
                               RuleRelation::Gt};
    // The first six positions are already RuleRelation codes. BELOW is at 8, so aliases[2] turns
    // it into Lt.
    premise.relop = relation <= RuleRelation::Gt ? relation : aliases[relation - 6];
    return 0;
}

// A fill or drain time in hours: a plain number, or a clock text as the
// rule writer puts it.
bool durationhours(const char* token, double* hours)
{
    if (getfloat(token, hours))
        return true;
    *hours = hour(token, "");
    return *hours >= 0.0;
}

int premisevalue(EngineProject* project, int relationAt, RulePremise& premise)
{
    ReaderState& reader = project->reader;
    const int n = reader.tokenCount;
    if (istimevariable(premise.variable)) {
        // In IF SYSTEM CLOCKTIME >= 8 AM there are 6 tokens and the relation is at 3, so 3 + 3 = 6
        // and AM is passed as the units.
        const char* units = (n == relationAt + 3) ? reader.tokens[n - 1] : "";
        const double hours = hour(reader.tokens[relationAt + 1], units);
        if (hours < 0.0 || !fitsenginetime(hours * 3600.0))
            return 202;
        premise.value = hours * 3600.0;
        return 0;
    }
    const char* last = reader.tokens[n - 1];
    const int status = findmatch(last, Value);
    // A status word is stored with missingValue as its value, which is how premisevalue in the
    // rule writer knows to print the word instead of a number.
    if (status > 0) {
        premise.status = status;
        premise.value = missingValue;
        return 0;
    }
    double value = 0.0;
    if (premise.variable == RuleVariable::FillTime || premise.variable == RuleVariable::DrainTime) {
        if (!durationhours(last, &value))
            return 202;
        // Durations are read in hours but kept in seconds, so 2.5 becomes 9000.
        value *= 3600.0;
    } else if (!getfloat(last, &value)) {
        return 202;
    }
    premise.value = value;
    return 0;
}

int newpremise(EngineProject* project, int logop)
{
    const int n = project->reader.tokenCount;
    // The keyword counts as a token: IF SYSTEM DEMAND > 5 has five, IF TANK T1 LEVEL > 5 has six.
    if (n != 5 && n != 6)
        return 201;
    RulePremise premise;
    premise.logop = logop;
    int relationAt = 0;
    if (int code = premisesubject(project, premise, &relationAt))
        return code;
    // A value has to follow the relation. A node premise of five tokens has its relation at 4, the
    // last token, and is refused here before premisevalue reads past it.
    if (relationAt >= n - 1)
        return 201;
    if (int code = premiserelation(project->reader.tokens[relationAt], premise))
        return code;
    if (int code = premisevalue(project, relationAt, premise))
        return code;
    // The premise is added only after all its parts have parsed, so a failing clause leaves the
    // rule's premises as they were.
    try {
        currentrule(project).premises.push_back(premise);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    return 0;
}

int newaction(EngineProject* project)
{
    ReaderState& reader = project->reader;
    if (reader.tokenCount != 6)
        return 201;
    const int link = findlink(project, reader.tokens[2]);
    if (link == 0)
        return 204;
    const int type = project->network.links[link].type;
    if (type == LinkType::CvPipe)
        return 207;

    RuleAction action;
    action.link = link;
    // Exactly one of status and setting is filled in below; the other keeps its none value, and
    // actiontext chooses its wording by that.
    action.status = RuleStatus::None;
    action.setting = missingValue;
    const int status = findmatch(reader.tokens[5], Value);
    if (status > 0) {
        action.status = status;
    } else {
        double setting = 0.0;
        if (!getfloat(reader.tokens[5], &setting) || setting < 0.0 || type == LinkType::Gpv)
            return 202;
        // A number given for a pipe becomes a status: 0 closes it and any positive number opens
        // it.
        if (type == LinkType::Pipe)
            action.status = setting == 0.0 ? RuleStatus::Closed : RuleStatus::Open;
        else
            action.setting = setting;
    }
    RuleRecord& rule = currentrule(project);
    try {
        // parseclause sets the state before calling, so the clause that opens a THEN or ELSE list
        // already lands in the right one.
        if (project->ruleParser.state == inThen)
            rule.thenActions.push_back(action);
        else
            rule.elseActions.push_back(action);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    return 0;
}

int parsepriority(EngineProject* project)
{
    ReaderState& reader = project->reader;
    double priority = 0.0;
    if (reader.tokenCount < 2 || !getfloat(reader.tokens[1], &priority))
        return 202;
    currentrule(project).priority = priority;
    return 0;
}

// The clause by keyword and parser state; 0 or an error code.
int parseclause(EngineProject* project, int keyword)
{
    RuleParser& parser = project->ruleParser;
    const int state = parser.state;
    switch (keyword) {
    case RuleClause::Rule:
        parser.state = afterRule;
        parser.buildingRule = 0;
        return newrule(project);
    case RuleClause::If:
        if (state != afterRule) return 221;
        parser.state = inPremises;
        // The first premise has nothing to join to and is stored with And; ruletext does not print
        // its joining word.
        return newpremise(project, RuleClause::And);
    case RuleClause::And:
        // AND continues whichever list is open: premises after IF, actions after THEN or ELSE.
        if (state == inPremises) return newpremise(project, RuleClause::And);
        if (state == inThen || state == inElse) return newaction(project);
        return 221;
    case RuleClause::Or:
        if (state != inPremises) return 221;
        return newpremise(project, RuleClause::Or);
    case RuleClause::Then:
        if (state != inPremises) return 221;
        parser.state = inThen;
        return newaction(project);
    case RuleClause::Else:
        if (state != inThen) return 221;
        parser.state = inElse;
        return newaction(project);
    case RuleClause::Priority:
        if (state != inThen && state != inElse) return 221;
        // This state refuses a second PRIORITY and any further action with 221.
        parser.state = afterPriority;
        return parsepriority(project);
    case RuleClause::Disabled:
        if (state != inThen && state != inElse && state != afterPriority) return 221;
        currentrule(project).enabled = 0;
        return 0;
    default:
        return 201;
    }
}

const char* errorprefix(int code)
{
    switch (code) {
    case 201: return "Input Error 201: syntax error in following line of ";
    case 202: return "Input Error 202: illegal numeric value in following line of ";
    case 203: return "Input Error 203: undefined node in following line of ";
    case 204: return "Input Error 204: undefined link in following line of ";
    case 207: return "Input Error 207: attempt to control a CV in following line of ";
    case 221: return "Input Error 221: mis-placed clause in following line of ";
    // A code without a prefix, such as 101 for lack of memory, makes ruleerrmsg write nothing.
    default: return nullptr;
    }
}

} // namespace

void initrules(EngineProject* project)
{
    RuleParser& parser = project->ruleParser;
    // An IF is accepted only in afterRule, so starting here makes a RULE clause necessary first.
    parser.state = afterPriority;
    parser.errorCode = 0;
    parser.buildingRule = 0;
    parser.actionList.clear();
}

int addrule(EngineProject* project, const char* token)
{
    if (!match(token, Ruleword[RuleClause::Rule]))
        return 0;
    ++project->reader.maxRules;
    return 1;
}

int ruledata(EngineProject* project)
{
    RuleParser& parser = project->ruleParser;
    const int keyword = findmatch(project->reader.tokens[0], Ruleword);
    // Skipped clauses return 0, so one bad rule is reported once and not again for each remaining
    // line.
    if (parser.state == inError && keyword != RuleClause::Rule)
        return 0;
    const int code = parseclause(project, keyword);
    if (code == 0)
        return 0;
    failrule(project, code);
    return 200;
}

void failrule(EngineProject* project, int code)
{
    project->ruleParser.errorCode = code;
    project->ruleParser.state = inError;
}

void dropfailedrule(EngineProject* project)
{
    RuleParser& parser = project->ruleParser;
    // buildingRule stays set after clauses that parse well, so calling this without a failure
    // would delete a good rule.
    if (parser.buildingRule && project->network.ruleCount > 0)
        deleterule(project, project->network.ruleCount);
    parser.buildingRule = 0;
}

void ruleerrmsg(EngineProject* project)
{
    const RuleParser& parser = project->ruleParser;
    const char* prefix = errorprefix(parser.errorCode);
    if (!prefix)
        return;
    std::string message = prefix;
    if (parser.buildingRule)
        message += std::string("Rule ") + project->network.rules[project->network.ruleCount].label;
    else
        message += "[RULES] section";
    message += ":";
    writeline(project, message.substr(0, maxMessageLength).c_str());

    const ReaderState& reader = project->reader;
    std::string clause;
    for (int i = 0; i < reader.tokenCount; ++i) {
        if (i > 0)
            clause += ' ';
        clause += reader.tokens[i];
    }
    writeline(project, clause.substr(0, maxMessageLength).c_str());
}

RulePremise* getpremise(std::vector<RulePremise>& premises, int k)
{
    // The pointer leads into the vector and is invalid once the vector reallocates or the element
    // is erased.
    return (k >= 1 && k <= static_cast<int>(premises.size())) ? &premises[k - 1] : nullptr;
}

RuleAction* getaction(std::vector<RuleAction>& actions, int k)
{
    return (k >= 1 && k <= static_cast<int>(actions.size())) ? &actions[k - 1] : nullptr;
}

} // namespace zarvo::engine
