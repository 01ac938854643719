/*
 * Keeps the rules consistent when the network or its units change. When an object goes, the rules
 * that mention it are deleted and the references of the rest renumbered; a shift of the tank
 * numbers or a change of units is likewise applied to the stored rules in place. Rules sit at
 * positions 1 to ruleCount of the vector.
 */
#include "rules.h"

namespace zarvo::engine {

namespace {

bool actsonlink(const RuleRecord& rule, int link)
{
    for (const auto* actions : {&rule.thenActions, &rule.elseActions}) {
        for (const RuleAction& action : *actions) {
            if (action.link == link)
                return true;
        }
    }
    return false;
}

bool uses(const RuleRecord& rule, int object, int index)
{
    for (const RulePremise& premise : rule.premises) {
        if (premise.object == object && premise.index == index)
            return true;
    }
    // Nodes appear only in premises, but a link can also be the target of a THEN or ELSE action.
    return object == RuleObject::Link && actsonlink(rule, index);
}

// A user-unit setting scaled by the factor of its valve type.
void rescalesetting(const EngineProject* project, int link, double* value, double pcf, double qcf)
{
    // Prv, Psv and Pbv settings take pcf and Fcv settings qcf; those of other link types keep
    // their value.
    switch (project->network.links[link].type) {
    case LinkType::Prv:
    case LinkType::Psv:
    case LinkType::Pbv: *value *= pcf; break;
    case LinkType::Fcv: *value *= qcf; break;
    default: break;
    }
}

double premisefactor(const EngineProject* project, const RulePremise& premise, double dcf,
                     double pcf, double hcf, double qcf)
{
    switch (premise.variable) {
    case RuleVariable::Demand: return dcf;
    case RuleVariable::Pressure: return pcf;
    case RuleVariable::Head:
    case RuleVariable::Grade:
    case RuleVariable::Level: return hcf;
    case RuleVariable::Flow: return qcf;
    case RuleVariable::Setting: {
        double factor = 1.0;
        rescalesetting(project, premise.index, &factor, pcf, qcf);
        return factor;
    }
    default: return 1.0;
    }
}

} // namespace

void deleterule(EngineProject* project, int index)
{
    NetworkData& network = project->network;
    if (index < 1 || index > network.ruleCount)
        return;
    // Removing rule 2 of 4 moves rules 3 and 4 down to 2 and 3; the empty record added at the end
    // keeps the vector's size.
    network.rules.erase(network.rules.begin() + index);
    network.rules.emplace_back();
    --network.ruleCount;
}

void adjustrules(EngineProject* project, int object, int index)
{
    NetworkData& network = project->network;
    // Counting down matters: deleterule moves the later rules forward, and those have been checked
    // already.
    for (int i = network.ruleCount; i >= 1; --i) {
        if (uses(network.rules[i], object, index))
            deleterule(project, i);
    }
    for (int i = 1; i <= network.ruleCount; ++i) {
        RuleRecord& rule = network.rules[i];
        for (RulePremise& premise : rule.premises) {
            // No reference to index itself is left by now; with object 5 gone, a reference to 7
            // becomes 6.
            if (premise.object == object && premise.index > index)
                --premise.index;
        }
        if (object != RuleObject::Link)
            continue;
        for (auto* actions : {&rule.thenActions, &rule.elseActions}) {
            for (RuleAction& action : *actions) {
                if (action.link > index)
                    --action.link;
            }
        }
    }
}

void adjusttankrules(EngineProject* project, int shift)
{
    NetworkData& network = project->network;
    for (int i = 1; i <= network.ruleCount; ++i) {
        for (RulePremise& premise : network.rules[i].premises) {
            // Tanks are numbered after the junctions, so with 10 junctions and a shift of 1, node
            // 12 becomes 13 while node 10 stays.
            if (premise.object == RuleObject::Node && premise.index > network.junctionCount)
                premise.index += shift;
        }
    }
}

void updateruleunits(EngineProject* project, double dcf, double pcf, double hcf, double qcf)
{
    NetworkData& network = project->network;
    for (int i = 1; i <= network.ruleCount; ++i) {
        RuleRecord& rule = network.rules[i];
        for (RulePremise& premise : rule.premises) {
            // missingValue marks a status premise and must stay unscaled for checkpremise to
            // recognise it.
            if (premise.value != missingValue)
                premise.value *= premisefactor(project, premise, dcf, pcf, hcf, qcf);
        }
        for (auto* actions : {&rule.thenActions, &rule.elseActions}) {
            for (RuleAction& action : *actions) {
                if (action.setting != missingValue)
                    rescalesetting(project, action.link, &action.setting, pcf, qcf);
            }
        }
    }
}

} // namespace zarvo::engine
