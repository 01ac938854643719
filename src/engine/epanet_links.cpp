// Toolkit: adding, deleting, re-typing, naming and re-connecting links.

#include "epanet.h"
#include "rules.h"
#include "toolkit.h"
#include "valves.h"

#include <cstring>
#include <new>
#include <string>

using namespace zarvo::engine;

namespace {

// Edits the links of the network and keeps in step what refers to them by number: the ID hash
// table, the pump and valve records, the simple controls and the rules. Links are numbered from 1
// without gaps, so deleting one moves the later ones down and those references must follow. A new
// link gets defaults by type, and a change of type beyond the pipe kinds is a deletion followed by
// an addition. Changing the ends, the type or the number of links gives 262 while solversopen
// reports an open solver.
bool validlink(const EngineProject* p, int index)
{
    return index >= 1 && index <= p->network.linkCount;
}

double defaultroughness(int formula)
{
    switch (formula) {
    case HeadLossFormula::DarcyWeisbach: return 0.0005;
    case HeadLossFormula::ChezyManning: return 0.01;
    default: return 130.0;
    }
}

void setdefaults(EngineProject* p, LinkRecord& link, int index)
{
    NetworkData& net = p->network;
    if (link.type <= LinkType::Pipe) {
        ++net.pipeCount;
        link.initialStatus = LinkStatus::Open;
        // Dividing by the unit factor makes the diameter read as 10 in whichever units the user
        // has chosen.
        link.diameter = 10.0 / unitfactor(p, Quantity::Diameter);
        link.length = 330.0;
        link.roughnessOrSetting = defaultroughness(p->hydraulics.headLossFormula);
        link.initialSetting = link.roughnessOrSetting;
    } else if (link.type == LinkType::Pump) {
        PumpRecord pump;
        // The pump refers to its link by the index the link is about to get, since addlink appends
        // the link record only after the defaults are set.
        pump.link = index;
        pump.pumpType = PumpType::NoCurve;
        pump.energyCost = missingValue;
        appendrecord(net.pumps, net.pumpCount, pump);
        link.initialStatus = LinkStatus::Open;
        link.roughnessOrSetting = 1.0;
        link.initialSetting = 1.0;
    } else {
        ValveRecord valve;
        valve.link = index;
        appendrecord(net.valves, net.valveCount, valve);
        link.initialStatus = LinkStatus::Active;
        link.diameter = 10.0 / unitfactor(p, Quantity::Diameter);
    }
}

int addlink(EngineProject* p, const char* id, int type, int start, int end)
{
    NetworkData& net = p->network;
    const int index = net.linkCount + 1;
    LinkRecord link;
    strncpyz(link.id, id, maxIdLength);
    link.type = type;
    link.startNode = start;
    link.endNode = end;
    setdefaults(p, link, index);
    appendrecord(net.links, net.linkCount, std::move(link));
    ++p->reader.maxLinks;
    HydraulicState& h = p->hydraulics;
    const std::size_t size = static_cast<std::size_t>(index) + 1;
    // Entries are addressed by link index from 1, so the array needs one more than that: a fifth
    // link asks for size 6. Arrays that are already long enough are left alone.
    if (h.linkFlow.size() < size) h.linkFlow.resize(size, 0.0);
    if (h.linkSetting.size() < size) h.linkSetting.resize(size, 0.0);
    if (h.linkStatus.size() < size) h.linkStatus.resize(size, 0);
    // The sign keeps a failure apart from a valid index; EN_addlink turns it back into 101.
    if (!hashtable_insert(net.linkHashTable.get(), net.links[index].id, index)) return -101;
    return index;
}

void removelinkrecord(EngineProject* p, int index)
{
    NetworkData& net = p->network;
    // The type decides below which list loses a record, and it has to be read before the link is
    // erased.
    const int type = net.links[index].type;
    hashtable_delete(net.linkHashTable.get(), net.links[index].id);
    net.links.erase(net.links.begin() + index);
    --net.linkCount;
    // The later links now sit one position lower and their IDs must map to the new index. After
    // deleting link 3 of 5, the old links 4 and 5 are found as 3 and 4.
    for (int i = index; i <= net.linkCount; ++i)
        hashtable_update(net.linkHashTable.get(), net.links[i].id, i);
    if (type <= LinkType::Pipe) --net.pipeCount;
    // The pump or valve is looked up by the old index, so this has to come before the loops below.
    // Once they have run, a record that belonged to the next link carries this same index.
    if (type == LinkType::Pump) eraserecord(net.pumps, net.pumpCount, findpump(p, index));
    if (isvalvetype(type)) eraserecord(net.valves, net.valveCount, findvalve(p, index));
    for (int i = 1; i <= net.pumpCount; ++i)
        if (net.pumps[i].link > index) --net.pumps[i].link;
    for (int i = 1; i <= net.valveCount; ++i)
        if (net.valves[i].link > index) --net.valves[i].link;
}

void removelinkcontrols(EngineProject* p, int index)
{
    NetworkData& net = p->network;
    // Going from the last control down, an erase moves only controls that were already examined.
    // Counting up would skip the control that follows each erased one.
    for (int i = net.controlCount; i >= 1; --i)
        if (net.controls[i].link == index) eraserecord(net.controls, net.controlCount, i);
    for (int i = 1; i <= net.controlCount; ++i)
        if (net.controls[i].link > index) --net.controls[i].link;
}

} // namespace

int EN_getlinkindex(EN_Project p, const char* id, int* index)
{
    *index = 0;
    if (!p->networkLoaded) return 102;
    *index = findlink(p, id);
    return *index == 0 ? 204 : 0;
}

int EN_getlinkid(EN_Project p, int index, char* id)
{
    id[0] = '\0';
    if (!p->networkLoaded) return 102;
    if (!validlink(p, index)) return 204;
    std::strcpy(id, p->network.links[index].id);
    return 0;
}

int EN_setlinkid(EN_Project p, int index, const char* newid)
{
    if (!validlink(p, index)) return 204;
    if (!namevalid(newid)) return 252;
    // A link's own present ID counts as taken too, so setting it again gives 215, unlike
    // EN_setcurveid.
    if (findlink(p, newid) > 0) return 215;
    LinkRecord& link = p->network.links[index];
    // The table is keyed by the old ID, so its entry must go before the text is overwritten.
    hashtable_delete(p->network.linkHashTable.get(), link.id);
    strncpyz(link.id, newid, maxIdLength);
    return hashtable_insert(p->network.linkHashTable.get(), link.id, index) ? 0 : 101;
}

int EN_getlinktype(EN_Project p, int index, int* type)
{
    *type = -1;
    if (!p->networkLoaded) return 102;
    if (!validlink(p, index)) return 204;
    *type = p->network.links[index].type;
    return 0;
}

int EN_getlinknodes(EN_Project p, int index, int* node1, int* node2)
{
    *node1 = 0;
    *node2 = 0;
    if (!p->networkLoaded) return 102;
    if (!validlink(p, index)) return 204;
    *node1 = p->network.links[index].startNode;
    *node2 = p->network.links[index].endNode;
    return 0;
}

int EN_setlinknodes(EN_Project p, int index, int node1, int node2)
{
    if (solversopen(p)) return 262;
    if (!validlink(p, index)) return 204;
    const int nodeCount = p->network.nodeCount;
    if (node1 < 1 || node1 > nodeCount || node2 < 1 || node2 > nodeCount) return 203;
    if (node1 == node2) return 222;
    LinkRecord& link = p->network.links[index];
    // Ends that stay the same succeed at once, without going through the valve check.
    if (link.startNode == node1 && link.endNode == node2) return 0;
    if (isvalvetype(link.type)) {
        if (const int error = valvecheck(p, index, link.type, node1, node2)) return error;
    }
    link.startNode = node1;
    link.endNode = node2;
    return 0;
}

int EN_addlink(EN_Project p, const char* id, int linkType, const char* fromNode,
               const char* toNode, int* index)
{
    if (index) *index = 0;
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (!namevalid(id)) return 252;
    if (findlink(p, id) > 0) return 215;
    if (linkType < LinkType::CvPipe || linkType > LinkType::Pcv) return 251;
    const int start = findnode(p, fromNode);
    const int end = findnode(p, toNode);
    if (start == 0 || end == 0) return 203;
    if (start == end) return 222;
    if (isvalvetype(linkType)) {
        // The new valve has no index yet, so 0 is passed where the calls for an existing link pass
        // its index.
        if (const int error = valvecheck(p, 0, linkType, start, end)) return error;
    }
    int added = 0;
    try {
        added = addlink(p, id, linkType, start, end);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    if (added < 0) return -added;
    if (index) *index = added;
    return 0;
}

int EN_deletelink(EN_Project p, int index, int actionCode)
{
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (!validlink(p, index)) return 204;
    if (actionCode < 0 || actionCode > 1) return 251;
    // Action 1 refuses to delete a link that incontrols finds in use; action 0 goes on and deletes
    // the link's simple controls with it.
    if (actionCode == 1 && incontrols(p, ObjectType::Link, index)) return 261;
    removelinkrecord(p, index);
    removelinkcontrols(p, index);
    adjustrules(p, RuleObject::Link, index);
    return 0;
}

int EN_setlinktype(EN_Project p, int* index, int linkType, int actionCode)
{
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (linkType < LinkType::CvPipe || linkType > LinkType::Pcv || actionCode < 0 || actionCode > 1)
        return 251;
    if (!validlink(p, *index)) return 204;
    LinkRecord& link = p->network.links[*index];
    if (link.type == linkType) return 0;
    if (actionCode == 1 && incontrols(p, ObjectType::Link, *index)) return 261;
    // A change between pipe kinds is made in place, so the link keeps its index, ends and
    // dimensions.
    if (link.type <= LinkType::Pipe && linkType <= LinkType::Pipe) {
        link.type = linkType;
        if (linkType == LinkType::CvPipe) link.initialStatus = LinkStatus::Open;
        return 0;
    }
    if (isvalvetype(linkType)) {
        // The check comes before the deletion, so a valve that may not stand between these nodes
        // is refused while the old link is still intact.
        const int error = valvecheck(p, *index, linkType, link.startNode, link.endNode);
        if (error) return error;
    }
    // Anything else is a new link under the old ID and ends.
    const std::string id = link.id;
    // The IDs are copied because the deletion below removes the record that link refers to, and
    // EN_addlink takes its nodes by ID.
    const std::string start = p->network.nodes[link.startNode].id;
    const std::string end = p->network.nodes[link.endNode].id;
    // The old link has to go first, since EN_addlink would refuse its ID as a duplicate. Action 0
    // is enough because use in controls was already tested above when the caller asked for it.
    EN_deletelink(p, *index, 0);
    // The new link goes to the end and the caller's index is updated. Changing link 5 of 8 leaves
    // 7 links and then adds number 8, while the old 6 to 8 become 5 to 7. Its properties are the
    // defaults of the new type, not the old link's values.
    return EN_addlink(p, id.c_str(), linkType, start.c_str(), end.c_str(), index);
}
