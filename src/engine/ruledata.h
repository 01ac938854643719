#pragma once

// Records of the rule-based controls.

#include "constants.h"

#include <vector>

namespace zarvo::engine {

// One condition of a rule. Premises are kept in clause order.
struct RulePremise {
    int logop = 0;    // 2 IF or AND, 3 OR
    int object = 0;   // 6 node, 7 link, 8 system
    int index = 0;    // node or link index; 0 for the system
    int variable = 0; // position in the variable keyword table
    int relop = 0;    // 0 =, 1 <>, 2 <=, 3 >=, 4 <, 5 >
    int status = 0;   // 0 none, 1 OPEN, 2 CLOSED, 3 ACTIVE
    double value = 0; // user units; seconds for the time variables
};

struct RuleAction {
    int link = 0;
    int status = 0; // -1 none, 1 OPEN, 2 CLOSED, 3 ACTIVE
    double setting = 0; // user units
};

struct RuleRecord {
    char label[idFieldSize] = {};
    double priority = 0; // 0 = none
    int enabled = 0;
    std::vector<RulePremise> premises;
    std::vector<RuleAction> thenActions;
    std::vector<RuleAction> elseActions;
};

// An action chosen for execution in the current rule step.
struct RuleActionItem {
    int ruleIndex = 0;
    const RuleAction* action = nullptr;
};

// State of the rule text parser and of the rule evaluation.
struct RuleParser {
    // 0 after RULE, 1 in premises, 4 in THEN, 5 in ELSE, 6 after PRIORITY or
    // reset, 8 error
    int state = 0;
    int errorCode = 0;
    int buildingRule = 0; // the last RULE clause started a rule
    std::vector<RuleActionItem> actionList;
    EngineTime intervalStart = 0;
};

} // namespace zarvo::engine
