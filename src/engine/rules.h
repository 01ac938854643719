#pragma once

// Rule-based controls: parsing rule clauses, writing rules back as text,
// evaluating them against the hydraulic state, and keeping them consistent
// when nodes or links go away.

#include "project.h"

#include <cstdio>
#include <string>

namespace zarvo::engine {

// Keyword tables; a keyword's position is its code.
extern const char* const Ruleword[];
extern const char* const Object[];
extern const char* const Varword[];
extern const char* const Operator[];
extern const char* const Value[];

namespace RuleClause {
enum : int { Rule = 0, If, And, Or, Then, Else, Priority, Disabled };
}
namespace RuleObject {
enum : int { Node = 6, Link = 7, System = 8 };
}
namespace RuleVariable {
enum : int {
    Demand = 0, Head, Grade, Level, Pressure, Flow, Status, Setting, Power, Time,
    ClockTime, FillTime, DrainTime
};
}
namespace RuleRelation {
enum : int { Eq = 0, Ne, Le, Ge, Lt, Gt };
}
namespace RuleStatus {
enum : int { None = -1, Open = 1, Closed = 2, Active = 3 };
}

// Puts the parser into its start state and empties the action list.
void initrules(EngineProject* project);
// First reading pass: 1 and one more rule to make room for when token
// begins with RULE.
int addrule(EngineProject* project, const char* token);

// Parses the clause in the reader's tokens: 0, or 200 with the error kept
// for ruleerrmsg. After an error the rest of that rule is skipped; the next
// RULE clause starts a new rule.
int ruledata(EngineProject* project);
// Writes the report lines of the error kept by ruledata.
void ruleerrmsg(EngineProject* project);
// Puts the parser into its error state with the given code.
void failrule(EngineProject* project, int code);
// Deletes the rule whose clause failed, when its RULE clause had made one.
void dropfailedrule(EngineProject* project);

// The rule's clauses as written after its RULE line.
std::string ruletext(const EngineProject* project, int index);
void writerule(const EngineProject* project, std::FILE* file, int index);

// Evaluates every enabled rule at the hydraulic clock, dt seconds after the
// previous evaluation, and carries out the chosen actions; the number of
// actions taken.
int checkrules(EngineProject* project, EngineTime dt);

void deleterule(EngineProject* project, int index);
// Node (object 6) or link (object 7) index was deleted.
void adjustrules(EngineProject* project, int object, int index);
// Node premises on tanks move by shift.
void adjusttankrules(EngineProject* project, int shift);
// Rescales stored user values after a change of flow or pressure units.
void updateruleunits(EngineProject* project, double dcf, double pcf, double hcf, double qcf);

// The k-th premise or action (k from 1), or none.
RulePremise* getpremise(std::vector<RulePremise>& premises, int k);
RuleAction* getaction(std::vector<RuleAction>& actions, int k);

} // namespace zarvo::engine
