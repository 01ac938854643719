/*
 * Finds network elements by ID or by the element they belong to, and tells whether controls or
 * rules refer to one. Node and link IDs go through hash tables, whereas patterns, curves and the
 * tank, pump and valve records are scanned in order, so those calls cost time in proportion to the
 * count. Nothing in the project is changed.
 */
#include "lookup.h"

#include <algorithm>
#include <cstring>

namespace zarvo::engine {
namespace {

// Object codes of rule premises.
constexpr int premiseOnNode = 6;
constexpr int premiseOnLink = 7;

int findId(const IdHashTable* table, const char* id)
{
    // Before the table is created, a search simply finds nothing.
    return table == nullptr ? 0 : hashtable_find(table, id);
}

// Position 1..count of the first record whose member equals value, 0 when none.
template <class Record>
int findByMember(const std::vector<Record>& records, int count, int Record::*member, int value)
{
    // Records start at position 1, which leaves 0 free to mean "none". Callers that index with the
    // result must rule out 0 first or be sure that a record exists.
    for (int k = 1; k <= count; ++k) {
        if (records[k].*member == value) return k;
    }
    return 0;
}

bool ruleUses(const RuleRecord& rule, int objectType, int index)
{
    const int premiseObject = objectType == ObjectType::Node ? premiseOnNode : premiseOnLink;
    const bool inPremise = std::any_of(rule.premises.begin(), rule.premises.end(),
        [&](const RulePremise& p) { return p.object == premiseObject && p.index == index; });
    // Rule actions act on links, so for a node the premises settle the answer. A link found in a
    // premise needs no further search either.
    if (inPremise || objectType != ObjectType::Link) return inPremise;
    const auto onLink = [index](const RuleAction& a) { return a.link == index; };
    return std::any_of(rule.thenActions.begin(), rule.thenActions.end(), onLink)
        || std::any_of(rule.elseActions.begin(), rule.elseActions.end(), onLink);
}

} // namespace

int findnode(const EngineProject* project, const char* id)
{
    return findId(project->network.nodeHashTable.get(), id);
}

int findlink(const EngineProject* project, const char* id)
{
    return findId(project->network.linkHashTable.get(), id);
}

int findtank(const EngineProject* project, int nodeIndex)
{
    const NetworkData& network = project->network;
    return findByMember(network.tanks, network.tankCount, &TankRecord::node, nodeIndex);
}

// The argument is the link's index and the result is a position in the pump array: if pump 2 is
// link 15, then 15 gives 2.
int findpump(const EngineProject* project, int linkIndex)
{
    const NetworkData& network = project->network;
    return findByMember(network.pumps, network.pumpCount, &PumpRecord::link, linkIndex);
}

int findvalve(const EngineProject* project, int linkIndex)
{
    const NetworkData& network = project->network;
    return findByMember(network.valves, network.valveCount, &ValveRecord::link, linkIndex);
}

int findpattern(const EngineProject* project, const char* id)
{
    const NetworkData& network = project->network;
    // The last position is limited by the array's real size as well as by the count. With an empty
    // array it is -1, so the loop does not run even if patternCount is already set.
    const int last = std::min<int>(network.patternCount, static_cast<int>(network.patterns.size()) - 1);
    for (int k = 0; k <= last; ++k) {
        if (std::strcmp(network.patterns[k].id, id) == 0) return k;
    }
    return -1;
}

// The comparison is exact, including upper and lower case, and the first match wins.
int findcurve(const EngineProject* project, const char* id)
{
    const NetworkData& network = project->network;
    for (int k = 1; k <= network.curveCount; ++k) {
        if (std::strcmp(network.curves[k].id, id) == 0) return k;
    }
    return 0;
}

bool isconstantpowerpump(const EngineProject* project, int linkIndex)
{
    // The type test comes first because findpump gives 0 for other links, which would select a
    // record that is no pump's.
    if (project->network.links[linkIndex].type != LinkType::Pump) return false;
    return project->network.pumps[findpump(project, linkIndex)].pumpType == PumpType::ConstantPower;
}

DemandCategory* finddemand(std::vector<DemandCategory>& demands, int k)
{
    // The categories are stored from 0, so k = 1 is the first. Positions outside 1 to size give a
    // null pointer, which callers must check.
    if (k < 1 || k > static_cast<int>(demands.size())) return nullptr;
    return &demands[k - 1];
}

// Simple controls are searched first, then the rules, stopping at the first use. For a link, a
// simple control counts when it acts on that link; for a node, when it names that node.
int incontrols(const EngineProject* project, int objectType, int index)
{
    const NetworkData& network = project->network;
    for (int k = 1; k <= network.controlCount; ++k) {
        const SimpleControl& control = network.controls[k];
        const int used = objectType == ObjectType::Node ? control.node : control.link;
        if (used == index) return 1;
    }
    for (int k = 1; k <= network.ruleCount; ++k) {
        if (ruleUses(network.rules[k], objectType, index)) return 1;
    }
    return 0;
}

} // namespace zarvo::engine
