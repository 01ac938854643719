/*
 * Evaluates the rule-based controls for one time step and carries out the resulting actions.
 * checkrules judges the enabled rules against the same network state: evalpremises reduces a
 * rule's premises to true or false, and updateactionlist gathers its THEN or ELSE actions in the
 * parser's action list, with at most one item per link. Only then does takeactions change link
 * status and settings, so no rule sees the effect of another within the step. The list points into
 * the rules' own action vectors, so these must stay unaltered until it is cleared.
 */
#include "rules.h"

#include "linkstate.h"
#include "report.h"
#include "units.h"

#include <cmath>

namespace zarvo::engine {

namespace {

constexpr double tolerance = 0.001;

bool comparetimes(const EngineProject* project, const RulePremise& premise)
{
    std::int64_t t1 = project->ruleParser.intervalStart;
    std::int64_t t2 = project->times.hydraulicTime;
    if (premise.variable == RuleVariable::ClockTime) {
        const std::int64_t start = project->times.startTime;
        t1 = (t1 + start) % secondsPerDay;
        t2 = (t2 + start) % secondsPerDay;
    }
    const auto x = static_cast<std::int64_t>(premise.value);
    // Clock times can wrap past midnight: with t1 at 86100 and t2 at 300, both 86200 and 100 lie
    // inside. Equality asks for the interval instead of the exact moment, because a step may jump
    // over x; the ordering relations look at the step's end alone.
    const bool inInterval = t2 >= t1 ? (x >= t1 && x <= t2) : (x >= t1 || x <= t2);
    switch (premise.relop) {
    case RuleRelation::Lt: return t2 < x;
    case RuleRelation::Le: return t2 <= x;
    case RuleRelation::Gt: return t2 > x;
    case RuleRelation::Ge: return t2 >= x;
    case RuleRelation::Eq: return inInterval;
    case RuleRelation::Ne: return !inInterval;
    default: return false;
    }
}

bool comparestatus(const EngineProject* project, const RulePremise& premise)
{
    const int code = project->hydraulics.linkStatus[premise.index];
    // Codes above Closed other than Active count as open.
    int status = RuleStatus::Closed;
    if (code == LinkStatus::Active)
        status = RuleStatus::Active;
    else if (code > LinkStatus::Closed)
        status = RuleStatus::Open;
    if (premise.relop == RuleRelation::Eq)
        return status == premise.status;
    if (premise.relop == RuleRelation::Ne)
        return status != premise.status;
    return false;
}

// A tank's fill or drain time in seconds; false when it is not filling
// (draining).
bool tanktime(const EngineProject* project, const RulePremise& premise, double* x)
{
    const NetworkData& network = project->network;
    const int tankIndex = premise.index - network.junctionCount;
    // A junction gives an index of 0 or less, and an area of 0 marks a reservoir; neither has a
    // fill or drain time.
    if (tankIndex <= 0 || network.tanks[tankIndex].area == 0.0)
        return false;
    const TankRecord& tank = network.tanks[tankIndex];
    const double inflow = project->hydraulics.nodeDemand[premise.index];
    if (premise.variable == RuleVariable::FillTime && inflow > 1e-6) {
        *x = (tank.maxVolume - tank.volume) / inflow;
        return true;
    }
    // While a tank drains towards its minimum, difference and inflow are both negative and the
    // quotient is positive: from volume 400 down to 100 at an inflow of -0.5 takes 600 seconds.
    if (premise.variable == RuleVariable::DrainTime && inflow < -1e-6) {
        *x = (tank.minVolume - tank.volume) / inflow;
        return true;
    }
    return false;
}

// The premise's quantity in user units; false when it has none now.
bool premisequantity(const EngineProject* project, const RulePremise& premise, double* x)
{
    const HydraulicState& hydraulics = project->hydraulics;
    const auto& factor = project->unitFactors;
    const int i = premise.index;
    switch (premise.variable) {
    case RuleVariable::Demand:
        *x = (premise.object == RuleObject::System ? hydraulics.systemDemand
                                                    : hydraulics.nodeDemand[i])
           * factor[Quantity::Demand];
        return true;
    case RuleVariable::Head:
    case RuleVariable::Grade:
        *x = hydraulics.nodeHead[i] * factor[Quantity::Head];
        return true;
    case RuleVariable::Level:
        *x = (hydraulics.nodeHead[i] - project->network.nodes[i].elevation) * factor[Quantity::Head];
        return true;
    case RuleVariable::Pressure:
        *x = (hydraulics.nodeHead[i] - project->network.nodes[i].elevation)
           * factor[Quantity::Pressure];
        return true;
    case RuleVariable::Flow:
        *x = std::fabs(hydraulics.linkFlow[i]) * factor[Quantity::Flow];
        return true;
    case RuleVariable::Setting:
        // A link without a setting makes the premise false whatever its relation, even <>.
        if (hydraulics.linkSetting[i] == missingValue)
            return false;
        *x = hydraulics.linkSetting[i] * settingunitfactor(project, project->network.links[i].type);
        return true;
    case RuleVariable::FillTime:
    case RuleVariable::DrainTime:
        return tanktime(project, premise, x);
    default:
        return false;
    }
}

// "<=" and ">=" ask for a margin beyond the value, "<" and ">" accept a
// little past it.
bool comparevalue(double x, int relop, double v)
{
    // A reading of 20.0005 against 20 thus passes =, < and >, but fails <>, <= and >=.
    switch (relop) {
    case RuleRelation::Eq: return !(std::fabs(x - v) > tolerance);
    case RuleRelation::Ne: return !(std::fabs(x - v) < tolerance);
    case RuleRelation::Lt: return !(x > v + tolerance);
    case RuleRelation::Le: return !(x > v - tolerance);
    case RuleRelation::Gt: return !(x < v - tolerance);
    case RuleRelation::Ge: return !(x < v + tolerance);
    default: return false;
    }
}

bool checkpremise(const EngineProject* project, const RulePremise& premise)
{
    // The time variables are sorted out first because they need the whole step and not a single
    // reading. Of the rest, a premise whose value is missing compares a status.
    if (premise.variable == RuleVariable::Time || premise.variable == RuleVariable::ClockTime)
        return comparetimes(project, premise);
    if (premise.value == missingValue)
        return comparestatus(project, premise);
    double x = 0.0;
    if (!premisequantity(project, premise, &x))
        return false;
    return comparevalue(x, premise.relop, premise.value);
}

// Premises are taken strictly from left to right, without precedence between AND and OR: A OR B
// AND C means (A or B) and C. A false result at an AND ends the rule at once, so in A AND B OR C a
// false A gives false even when C holds. A rule without premises counts as true.
bool evalpremises(const EngineProject* project, const RuleRecord& rule)
{
    bool result = true;
    for (const RulePremise& premise : rule.premises) {
        if (premise.logop == RuleClause::Or) {
            if (!result)
                result = checkpremise(project, premise);
        } else {
            if (!result)
                return false;
            result = checkpremise(project, premise);
        }
    }
    return result;
}

// Lists the rule's actions; an earlier item on the same link gives way only
// to a strictly higher priority. The list is carried out from its back.
void updateactionlist(EngineProject* project, int ruleIndex, const std::vector<RuleAction>& actions)
{
    // Equal priorities keep the earlier item: of two rules with priority 3 the lower-numbered one
    // wins, while a later rule with priority 5 takes over its place in the list. Within one rule
    // the first action on a link stands.
    auto& list = project->ruleParser.actionList;
    const auto& rules = project->network.rules;
    for (const RuleAction& action : actions) {
        RuleActionItem* same = nullptr;
        for (RuleActionItem& item : list) {
            if (item.action->link == action.link) {
                same = &item;
                break;
            }
        }
        if (!same) {
            try {
                list.push_back({ruleIndex, &action});
            } catch (const std::bad_alloc&) {
                // An action that cannot be listed is skipped.
            }
        } else if (rules[ruleIndex].priority > rules[same->ruleIndex].priority) {
            *same = {ruleIndex, &action};
        }
    }
}

// 1 when the action changed its link.
int takeaction(EngineProject* project, const RuleAction& action)
{
    HydraulicState& hydraulics = project->hydraulics;
    const int k = action.link;
    int& status = hydraulics.linkStatus[k];
    double& setting = hydraulics.linkSetting[k];
    // The status is tried first; when the link already has the wanted status, the action falls
    // through to its setting, if it has one.
    if (action.status == RuleStatus::Open && status <= LinkStatus::Closed) {
        setlinkstatus(project, k, 1, &status, &setting);
        return 1;
    }
    if (action.status == RuleStatus::Closed && status > LinkStatus::Closed) {
        setlinkstatus(project, k, 0, &status, &setting);
        return 1;
    }
    if (action.setting == missingValue)
        return 0;
    // The action is in user units and the link in internal ones, hence the division; a difference
    // within the tolerance counts as no change.
    const double x = action.setting / settingunitfactor(project, project->network.links[k].type);
    if (std::fabs(x - setting) <= tolerance)
        return 0;
    setlinksetting(project, k, x, &status, &setting);
    return 1;
}

int takeactions(EngineProject* project)
{
    auto& list = project->ruleParser.actionList;
    int count = 0;
    for (auto item = list.rbegin(); item != list.rend(); ++item) {
        if (!takeaction(project, *item->action))
            continue;
        ++count;
        if (project->report.statusLevel != 0)
            writeruleaction(project, item->action->link,
                            project->network.rules[item->ruleIndex].label);
    }
    list.clear();
    return count;
}

} // namespace

int checkrules(EngineProject* project, EngineTime dt)
{
    // Steps cover whole seconds without overlap: at time 7200 with a dt of 360 the interval starts
    // at 6841, as 6840 belonged to the step before.
    project->ruleParser.intervalStart = project->times.hydraulicTime - dt + 1;
    project->ruleParser.actionList.clear();
    NetworkData& network = project->network;
    for (int i = 1; i <= network.ruleCount; ++i) {
        const RuleRecord& rule = network.rules[i];
        if (rule.enabled != 1)
            continue;
        if (evalpremises(project, rule))
            updateactionlist(project, i, rule.thenActions);
        else if (!rule.elseActions.empty())
            updateactionlist(project, i, rule.elseActions);
    }
    return takeactions(project);
}

} // namespace zarvo::engine
