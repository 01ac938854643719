// Toolkit: rule-based controls, added as text and read or changed clause by
// clause.

#include "epanet.h"
#include "rules.h"
#include "tokens.h"
#include "toolkit.h"

#include <cstring>
#include <string_view>
#include <vector>

using namespace zarvo::engine;

namespace {

// Bytes of one rule line with its line feed and terminator.
constexpr std::size_t ruleLineBufferSize = 1048;
// The parser state in which a RULE clause is expected.
constexpr int parserReady = 6;

// Returns null for an index outside 1 to ruleCount, which the callers turn into 257. The pointer
// leads into the rules vector, so it is not valid after EN_addrule resizes that vector.
RuleRecord* ruleof(EngineProject* p, int index)
{
    if (index < 1 || index > p->network.ruleCount) return nullptr;
    return &p->network.rules[index];
}

// Parses one line of rule text; 0 or the parser's code.
int parseruleline(EngineProject* p, std::string_view line)
{
    // A line that would not fit is refused rather than cut.
    if (line.size() + 2 > ruleLineBufferSize) return 214;
    char buffer[ruleLineBufferSize];
    // string_view::copy writes no terminator, so the line feed and the null are put in by hand.
    line.copy(buffer, line.size());
    buffer[line.size()] = '\n';
    buffer[line.size() + 1] = '\0';
    ReaderState& reader = p->reader;
    reader.tokenCount = gettokens(buffer, reader.tokens, maxTokens, reader.lineComment);
    // Blank lines and lines that start with a semicolon never reach the rule parser and leave its
    // state alone.
    if (reader.tokenCount == 0 || reader.tokens[0][0] == ';') return 0;
    // ruledata reads the tokens from the reader state filled above. Its own result only tells
    // success from failure; the code comes from the parser.
    if (ruledata(p) == 0) return 0;
    return p->ruleParser.errorCode;
}

// Feeds the text to the parser line by line and stops at the first error. For "A\nB", the first
// round takes A and removes two characters, the second finds no line feed, takes B as the rest and
// ends.
int parseruletext(EngineProject* p, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (const int error = parseruleline(p, text.substr(0, end))) return error;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}

// Serves both the THEN and the ELSE getters: list is a function that picks one of the rule's two
// action vectors. The outputs are written only once rule and action are found.
int readaction(EngineProject* p, std::vector<RuleAction>& (*list)(RuleRecord&), int index, int k,
               int* linkIndex, int* status, double* setting)
{
    RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    const RuleAction* action = getaction(list(*rule), k);
    if (!action) return 258;
    *linkIndex = action->link;
    *status = action->status;
    *setting = action->setting;
    return 0;
}

// The writing twin of readaction, with the same lookups and codes. The three values are stored as
// given.
int writeaction(EngineProject* p, std::vector<RuleAction>& (*list)(RuleRecord&), int index, int k,
                int linkIndex, int status, double setting)
{
    RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    RuleAction* action = getaction(list(*rule), k);
    if (!action) return 258;
    action->link = linkIndex;
    action->status = status;
    action->setting = setting;
    return 0;
}

std::vector<RuleAction>& thenactions(RuleRecord& rule)
{
    return rule.thenActions;
}

std::vector<RuleAction>& elseactions(RuleRecord& rule)
{
    return rule.elseActions;
}

RulePremise* premiseof(EngineProject* p, int index, int k, int* error)
{
    RuleRecord* rule = ruleof(p, index);
    *error = rule ? 258 : 257;
    if (!rule) return nullptr;
    RulePremise* premise = getpremise(rule->premises, k);
    if (premise) *error = 0;
    return premise;
}

} // namespace

// Parses the text with the same rule parser state that is kept in the project, so state and error
// code are reset first. A null text ends after that preparation and returns 0.
int EN_addrule(EN_Project p, const char* rule)
{
    NetworkData& net = p->network;
    // Slot 0 is unused, so the vector needs ruleCount + 1 entries, plus one for the rule to come.
    // With 3 rules the size becomes 5 and slot 4 is free.
    net.rules.resize(static_cast<std::size_t>(net.ruleCount) + 2);
    p->ruleParser.state = parserReady;
    p->ruleParser.errorCode = 0;
    if (!rule) return 0;
    // Taken before parsing, to tell whether a failing text had already started a rule or failed
    // ahead of that.
    const int countBefore = net.ruleCount;
    const int error = parseruletext(p, rule);
    if (!error) return 0;
    // Only a rule that this text started is dropped.
    if (net.ruleCount > countBefore) deleterule(p, net.ruleCount);
    // A syntax error in an input file is 201; for a toolkit call it is given as 250, invalid
    // format. Other codes pass unchanged.
    return error == 201 ? 250 : error;
}

int EN_deleterule(EN_Project p, int index)
{
    if (!ruleof(p, index)) return 257;
    deleterule(p, index);
    return 0;
}

int EN_getrule(EN_Project p, int index, int* premiseCount, int* thenCount, int* elseCount,
               double* priority)
{
    const RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    *premiseCount = static_cast<int>(rule->premises.size());
    *thenCount = static_cast<int>(rule->thenActions.size());
    *elseCount = static_cast<int>(rule->elseActions.size());
    *priority = rule->priority;
    return 0;
}

// The ID is emptied first, so the buffer holds a valid string on the error paths too. The caller
// must provide room for the whole label.
int EN_getruleID(EN_Project p, int index, char* id)
{
    id[0] = '\0';
    if (!p->networkLoaded) return 102;
    const RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    std::strcpy(id, rule->label);
    return 0;
}

int EN_getpremise(EN_Project p, int index, int k, int* logop, int* object, int* objIndex,
                  int* variable, int* relop, int* status, double* value)
{
    int error = 0;
    const RulePremise* premise = premiseof(p, index, k, &error);
    // The seven outputs are left untouched when the rule or the premise does not exist; error then
    // says which of the two it was.
    if (!premise) return error;
    *logop = premise->logop;
    *object = premise->object;
    *objIndex = premise->index;
    *variable = premise->variable;
    *relop = premise->relop;
    *status = premise->status;
    *value = premise->value;
    return 0;
}

// Overwrites all the fields of a premise at once; the three calls that follow change one field
// each.
int EN_setpremise(EN_Project p, int index, int k, int logop, int object, int objIndex,
                  int variable, int relop, int status, double value)
{
    int error = 0;
    RulePremise* premise = premiseof(p, index, k, &error);
    if (!premise) return error;
    premise->logop = logop;
    premise->object = object;
    premise->index = objIndex;
    premise->variable = variable;
    premise->relop = relop;
    premise->status = status;
    premise->value = value;
    return 0;
}

// premiseof has set error to 0 if the premise exists, so one return covers both outcomes. The two
// calls below work the same way.
int EN_setpremiseindex(EN_Project p, int index, int k, int objIndex)
{
    int error = 0;
    RulePremise* premise = premiseof(p, index, k, &error);
    if (premise) premise->index = objIndex;
    return error;
}

int EN_setpremisestatus(EN_Project p, int index, int k, int status)
{
    int error = 0;
    RulePremise* premise = premiseof(p, index, k, &error);
    if (premise) premise->status = status;
    return error;
}

int EN_setpremisevalue(EN_Project p, int index, int k, double value)
{
    int error = 0;
    RulePremise* premise = premiseof(p, index, k, &error);
    if (premise) premise->value = value;
    return error;
}

int EN_getthenaction(EN_Project p, int index, int k, int* linkIndex, int* status, double* setting)
{
    return readaction(p, thenactions, index, k, linkIndex, status, setting);
}

int EN_setthenaction(EN_Project p, int index, int k, int linkIndex, int status, double setting)
{
    return writeaction(p, thenactions, index, k, linkIndex, status, setting);
}

int EN_getelseaction(EN_Project p, int index, int k, int* linkIndex, int* status, double* setting)
{
    return readaction(p, elseactions, index, k, linkIndex, status, setting);
}

int EN_setelseaction(EN_Project p, int index, int k, int linkIndex, int status, double setting)
{
    return writeaction(p, elseactions, index, k, linkIndex, status, setting);
}

int EN_setrulepriority(EN_Project p, int index, double priority)
{
    RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    rule->priority = priority;
    return 0;
}

int EN_getruleenabled(EN_Project p, int index, int* enabled)
{
    if (!p->networkLoaded) return 102;
    const RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    *enabled = rule->enabled;
    return 0;
}

int EN_setruleenabled(EN_Project p, int index, int enabled)
{
    // The value is tested before the network, so an enabled other than 0 or 1 gives 202 even when
    // nothing is loaded.
    if (enabled != 0 && enabled != 1) return 202;
    if (!p->networkLoaded) return 102;
    RuleRecord* rule = ruleof(p, index);
    if (!rule) return 257;
    rule->enabled = enabled;
    return 0;
}
