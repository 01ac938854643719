// Toolkit: adding, deleting and naming nodes, coordinates and the combined
// junction and tank setters.

#include "epanet.h"
#include "hydscale.h"
#include "rules.h"
#include "tankvolume.h"
#include "toolkit.h"
#include "validate.h"
#include "elements.h"

#include <cstring>
#include <new>

using namespace zarvo::engine;

namespace {

bool validnode(const EngineProject* p, int index)
{
    return index >= 1 && index <= p->network.nodeCount;
}

// Enlarges the per-node arrays that are too short and fills the new places with 0. Arrays already
// long enough are left alone, and existing values keep their positions.
void growworkarrays(EngineProject* p, std::size_t size)
{
    HydraulicState& h = p->hydraulics;
    for (auto* array : {&h.nodeHead, &h.nodeDemand, &h.fullDemand, &h.demandFlow,
             &h.emitterFlow, &h.leakageFlow, &p->quality.nodeQuality}) {
        if (array->size() < size) array->resize(size, 0.0);
    }
}

// Moves every tank and reservoir up one index to make room for a junction
// at junction count + 1, with every reference to them.
void shifttanksup(EngineProject* p)
{
    NetworkData& net = p->network;
    const int first = net.junctionCount + 1;
    // Runs downward so that no record is overwritten before it has moved. With 3 junctions and 2
    // tanks, node 5 goes to 6, then 4 to 5, and slot 4 is free. The vector must already have room
    // for the extra node.
    for (int i = net.nodeCount; i >= first; --i) {
        net.nodes[i + 1] = std::move(net.nodes[i]);
        hashtable_update(net.nodeHashTable.get(), net.nodes[i + 1].id, i + 1);
    }
    // The slot still holds a moved-from record, so it is reset before the junction uses it.
    net.nodes[first] = NodeRecord{};
    for (int i = 1; i <= net.tankCount; ++i)
        if (net.tanks[i].node >= first) ++net.tanks[i].node;
    for (int i = 1; i <= net.linkCount; ++i) {
        LinkRecord& link = net.links[i];
        if (link.startNode >= first) ++link.startNode;
        if (link.endNode >= first) ++link.endNode;
    }
    for (int i = 1; i <= net.controlCount; ++i)
        if (net.controls[i].node >= first) ++net.controls[i].node;
    // Premises on tanks are those above the junction count before it grows.
    adjusttankrules(p, 1);
    // A trace node of 0 stays 0, since first is at least 1.
    if (p->quality.traceNode >= first) ++p->quality.traceNode;
}

// Returns the index of the new node, or a negative error code so that callers can tell the two
// apart. nodeCount is still the old count here.
int placenewnode(EngineProject* p, int type)
{
    NetworkData& net = p->network;
    if (type == NodeType::Junction) {
        // The shift works out the free slot from the old junction count, so the count may only
        // grow afterwards.
        shifttanksup(p);
        ++net.junctionCount;
        // A new junction starts with one demand category of zero and no pattern, so setters that
        // change the first category have one to work on.
        return adddemand(net.nodes[net.junctionCount], 0.0, 0, "") ? net.junctionCount : -101;
    }
    TankRecord tank;
    // Tanks and reservoirs go at the end, so no existing node changes its index.
    tank.node = net.nodeCount + 1;
    net.nodes[tank.node] = NodeRecord{};
    // An area of 0 is what marks a reservoir throughout the toolkit. The 1.0 keeps a new tank from
    // being taken for one until its real data is set.
    tank.area = type == NodeType::Tank ? 1.0 : 0.0;
    tank.mixFraction = 1.0;
    appendrecord(net.tanks, net.tankCount, tank);
    return tank.node;
}

int addnode(EngineProject* p, const char* id, int type)
{
    NetworkData& net = p->network;
    // One place for the unused slot 0 and one for the new node: with 5 nodes the size is 7, for
    // indices 0 to 6.
    const std::size_t size = static_cast<std::size_t>(net.nodeCount) + 2;
    net.nodes.resize(size);
    growworkarrays(p, size);
    const int index = placenewnode(p, type);
    if (index < 0) return index;
    NodeRecord& node = net.nodes[index];
    strncpyz(node.id, id, maxIdLength);
    node.type = type;
    // Marks the coordinates as not given; EN_getcoord answers 254 until they are set.
    node.x = missingValue;
    node.y = missingValue;
    // Raised only after placement, because both branches of placenewnode rely on the old count.
    ++net.nodeCount;
    ++p->reader.maxNodes;
    if (!hashtable_insert(net.nodeHashTable.get(), node.id, index)) return -101;
    return index;
}

bool haslinks(const EngineProject* p, int index)
{
    for (int i = 1; i <= p->network.linkCount; ++i) {
        const LinkRecord& link = p->network.links[i];
        if (link.startNode == index || link.endNode == index) return true;
    }
    return false;
}

void removenoderecord(EngineProject* p, int index)
{
    NetworkData& net = p->network;
    // The table is keyed by the id text, so the entry goes while the record still holds it.
    hashtable_delete(net.nodeHashTable.get(), net.nodes[index].id);
    net.nodes.erase(net.nodes.begin() + index);
    // nodeCount is still the old value, so this covers exactly the nodes that moved down. Deleting
    // node 2 of 5 updates the entries of indices 2 to 4.
    for (int i = index; i < net.nodeCount; ++i)
        hashtable_update(net.nodeHashTable.get(), net.nodes[i].id, i);
    if (p->quality.traceNode > index) --p->quality.traceNode;
    if (index > net.junctionCount) {
        // Looked up while the tanks still carry their old node indices; they are lowered further
        // down.
        const int tank = findtank(p, index);
        eraserecord(net.tanks, net.tankCount, tank);
    } else {
        --net.junctionCount;
    }
    for (int i = 1; i <= net.tankCount; ++i)
        if (net.tanks[i].node > index) --net.tanks[i].node;
    --net.nodeCount;
}

void removenodelinks(EngineProject* p, EN_Project handle, int index)
{
    NetworkData& net = p->network;
    // Runs from the last link to the first, so a deletion does not renumber links still to be
    // visited.
    for (int i = net.linkCount; i >= 1; --i) {
        const LinkRecord& link = net.links[i];
        if (link.startNode == index || link.endNode == index) EN_deletelink(handle, i, 0);
    }
    // No remaining link touches the deleted node, so only ends above it need to move down.
    for (int i = 1; i <= net.linkCount; ++i) {
        LinkRecord& link = net.links[i];
        if (link.startNode > index) --link.startNode;
        if (link.endNode > index) --link.endNode;
    }
}

void removenodecontrols(EngineProject* p, int index)
{
    NetworkData& net = p->network;
    // Deletes from the end for the same reason as with links. Renumbering waits for a second pass,
    // so a control on the next node, lowered to this index, is not mistaken for one to delete.
    for (int i = net.controlCount; i >= 1; --i)
        if (net.controls[i].node == index) eraserecord(net.controls, net.controlCount, i);
    for (int i = 1; i <= net.controlCount; ++i)
        if (net.controls[i].node > index) --net.controls[i].node;
}

} // namespace

int EN_getnodeindex(EN_Project p, const char* id, int* index)
{
    *index = 0;
    if (!p->networkLoaded) return 102;
    *index = findnode(p, id);
    return *index == 0 ? 203 : 0;
}

// The id is emptied first, so every error leaves an empty string. The buffer must hold the longest
// id and its terminator.
int EN_getnodeid(EN_Project p, int index, char* id)
{
    id[0] = '\0';
    if (!p->networkLoaded) return 102;
    if (!validnode(p, index)) return 203;
    std::strcpy(id, p->network.nodes[index].id);
    return 0;
}

int EN_setnodeid(EN_Project p, int index, const char* newid)
{
    if (!validnode(p, index)) return 203;
    if (!namevalid(newid)) return 252;
    // The node's own current id is found as well, so renaming a node to the name it already has
    // gives 215.
    if (findnode(p, newid) > 0) return 215;
    NodeRecord& node = p->network.nodes[index];
    // The old entry is removed before the id is overwritten, since the old text is the key needed
    // to find it.
    hashtable_delete(p->network.nodeHashTable.get(), node.id);
    strncpyz(node.id, newid, maxIdLength);
    return hashtable_insert(p->network.nodeHashTable.get(), node.id, index) ? 0 : 101;
}

int EN_getnodetype(EN_Project p, int index, int* type)
{
    *type = -1;
    if (!p->networkLoaded) return 102;
    if (!validnode(p, index)) return 203;
    if (index <= p->network.junctionCount) {
        *type = NodeType::Junction;
    } else {
        // Tanks and reservoirs follow the junctions in the same order as their records: with 10
        // junctions, node 12 is tank record 2.
        const TankRecord& tank = p->network.tanks[index - p->network.junctionCount];
        *type = tank.area != 0.0 ? NodeType::Tank : NodeType::Reservoir;
    }
    return 0;
}

// Adding a junction moves every tank and reservoir up by one, so indices of those nodes held by
// the caller are out of date afterwards. The index pointer may be null.
int EN_addnode(EN_Project p, const char* id, int type, int* index)
{
    if (index) *index = 0;
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (!namevalid(id)) return 252;
    if (findnode(p, id) > 0) return 215;
    if (type < NodeType::Junction || type > NodeType::Tank) return 251;
    int added = 0;
    try {
        added = addnode(p, id, type);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    // Turns the internal negative code back into the toolkit's positive one.
    if (added < 0) return -added;
    if (index) *index = added;
    return 0;
}

int EN_deletenode(EN_Project p, int index, int actionCode)
{
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (!validnode(p, index)) return 203;
    if (actionCode < 0 || actionCode > 1) return 251;
    // The node being traced cannot go, which is why removenoderecord only handles a trace node
    // above the deleted one.
    if (p->quality.qualityType == QualityType::Trace && p->quality.traceNode == index) return 260;
    // Action 1 deletes only a node that no control and no link uses; action 0 removes its links
    // and controls along with it.
    if (actionCode == 1) {
        if (incontrols(p, ObjectType::Node, index)) return 261;
        if (haslinks(p, index)) return 259;
    }
    // Links go first, while the node's neighbours still have their indices.
    removenodelinks(p, p, index);
    removenoderecord(p, index);
    removenodecontrols(p, index);
    adjustrules(p, RuleObject::Node, index);
    return 0;
}

int EN_getcoord(EN_Project p, int index, double* x, double* y)
{
    if (!p->networkLoaded) return 102;
    if (!validnode(p, index)) return 203;
    const NodeRecord& node = p->network.nodes[index];
    // One missing coordinate is enough for 254, and the outputs are then left untouched.
    if (node.x == missingValue || node.y == missingValue) return 254;
    *x = node.x;
    *y = node.y;
    return 0;
}

int EN_setcoord(EN_Project p, int index, double x, double y)
{
    if (!p->networkLoaded) return 102;
    if (!validnode(p, index)) return 203;
    p->network.nodes[index].x = x;
    p->network.nodes[index].y = y;
    return 0;
}

int EN_setjuncdata(EN_Project p, int index, double elev, double dmnd, const char* dmndpat)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.junctionCount) return 203;
    int pattern = 0;
    // A null or empty name means no pattern. An unknown name is refused before anything on the
    // node changes.
    if (dmndpat && dmndpat[0] != '\0') {
        pattern = findpattern(p, dmndpat);
        if (pattern < 1) return 205;
    }
    NodeRecord& node = p->network.nodes[index];
    const double base = dmnd / unitfactor(p, Quantity::Flow);
    if (node.demands.empty()) {
        if (!adddemand(node, base, pattern, "")) return 101;
    } else {
        // Only the first demand category is replaced; any others keep their values.
        node.demands.front().base = base;
        node.demands.front().pattern = pattern;
    }
    node.elevation = elev / unitfactor(p, Quantity::Elevation);
    compilehydraulicsolvernodeelevation(p, index);
    return 0;
}

namespace {

// Levels above the tank bottom in user units, the same units as the curve's x values.
struct TankLevels {
    double init;
    double min;
    double max;
};

// Checks a volume curve for the given levels (user units); 0 or its code.
int checkvolumecurve(const EngineProject* p, const char* curveid, const TankLevels& levels,
                     int* curve)
{
    *curve = findcurve(p, curveid);
    if (*curve == 0) return 206;
    const DataCurve& data = p->network.curves[*curve];
    if (!validtankcurve(data)) return 228;
    // The initial level needs no test of its own, as the caller has already placed it between the
    // minimum and the maximum.
    if (levels.min < data.x.front() || levels.max > data.x.back()) return 225;
    return 0;
}

double curvevolume(const DataCurve& curve, double level)
{
    return interp(static_cast<int>(curve.x.size()), curve.x.data(), curve.y.data(), level);
}

} // namespace

int EN_settankdata(EN_Project p, int index, double elev, double initlvl, double minlvl,
                   double maxlvl, double diam, double minvol, const char* volcurve)
{
    if (!p->networkLoaded) return 102;
    NetworkData& net = p->network;
    const int tank = index - net.junctionCount;
    // Junctions give a tank number below 1, and reservoirs have no area; both are refused.
    if (index > net.nodeCount || tank < 1 || net.tanks[tank].area == 0.0) return 263;
    if (initlvl < 0.0 || minlvl < 0.0 || maxlvl < 0.0) return 209;
    // Equal levels pass, so a tank may have its minimum, initial and maximum at the same height.
    if (initlvl < minlvl || minlvl > maxlvl || initlvl > maxlvl) return 225;
    if (diam < 0.0 || minvol < 0.0) return 209;
    const TankLevels levels{initlvl, minlvl, maxlvl};
    int curve = 0;
    double area = pi * diam * diam / 4.0;
    if (volcurve && volcurve[0] != '\0') {
        const int code = checkvolumecurve(p, volcurve, levels, &curve);
        if (code) return code;
        const DataCurve& data = net.curves[curve];
        // The area is the average slope of the curve. From (0, 0) to (10, 5000) it is 500, which
        // gives a diameter of about 25.2 and replaces the one passed in.
        area = (data.y.back() - data.y.front()) / (data.x.back() - data.x.front());
        diam = std::sqrt(4.0 * area / pi);
    }
    // User units first, converted as the reader converts a file's tank line.
    TankRecord& record = net.tanks[tank];
    // For now the area field holds the diameter and the head fields hold levels; converttankinput
    // turns them into the stored form below.
    record.area = diam;
    record.initialHead = initlvl;
    record.minHead = minlvl;
    record.maxHead = maxlvl;
    record.volumeCurve = curve;
    if (curve > 0) {
        const DataCurve& data = net.curves[curve];
        // With a curve, all three volumes come from it and minvol is not used.
        record.minVolume = curvevolume(data, minlvl);
        record.initialVolume = curvevolume(data, initlvl);
        record.maxVolume = curvevolume(data, maxlvl);
    } else {
        // A minvol of 0 stands for a plain cylinder. With area 100 and levels 2, 5 and 10, the
        // volumes become 200, 500 and 1000.
        if (minvol <= 0.0) minvol = minlvl * area;
        record.minVolume = minvol;
        record.initialVolume = (initlvl - minlvl) * area + minvol;
        record.maxVolume = (maxlvl - minlvl) * area + minvol;
    }
    const double ucf = unitfactor(p, Quantity::Elevation);
    // Stored first, because the conversion below needs the elevation in internal units.
    net.nodes[index].elevation = elev / ucf;
    converttankinput(record, net.nodes[index].elevation, ucf, unitfactor(p, Quantity::Volume));
    compilehydraulicsolvernodeelevation(p, index);
    return 0;
}
