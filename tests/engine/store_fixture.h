/*
 * Builds an EngineProject in memory, so tests need no input file. The constructor sets the
 * capacities and allocates the arrays; each call that adds a node or link raises a count, fills
 * the record at that 1-based index and returns the index. Node indexes are then passed to addLink
 * as its ends, so nodes come before the links that join them. The counts must stay within the
 * capacities given at construction.
 */
#pragma once

// A small network put straight into the store: junctions first, then tanks
// and reservoirs, then links, each registered in the ID hash tables.

#include "engine/project.h"
#include "engine/idtext.h"

#include <gtest/gtest.h>

#include <memory>

namespace zarvo::engine::test {

class StoreNetwork {
public:
    StoreNetwork(int maxNodes, int maxLinks)
        : project_(std::make_unique<EngineProject>())
    {
        // The capacities have to be in place before allocdata, which sizes the arrays from them.
        // One number serves all node kinds, so any mix of junctions and tanks up to maxNodes fits.
        ReaderState& reader = project_->reader;
        reader.maxNodes = reader.maxJunctions = reader.maxTanks = maxNodes;
        reader.maxLinks = reader.maxPipes = reader.maxPumps = reader.maxValves = maxLinks;
        reader.maxControls = reader.maxRules = 4;
        EXPECT_EQ(allocdata(project_.get()), 0);
        // With every factor at 1, converting between user and internal units leaves a value
        // unchanged.
        project_->unitFactors.fill(1.0);
    }

    EngineProject* project() { return project_.get(); }
    NetworkData& network() { return project_->network; }

    // Call this before the first addTank, so that junctions hold node indexes 1 to junctionCount.
    int addJunction(const char* id, double elevation = 0)
    {
        const int index = addNode(id, NodeType::Junction, elevation);
        ++network().junctionCount;
        return index;
    }

    // area 0 makes a reservoir
    int addTank(const char* id, double elevation = 0, double area = 100)
    {
        const int index = addNode(id, area == 0 ? NodeType::Reservoir : NodeType::Tank, elevation);
        // Tanks have a numbering of their own beside the node index: after two junctions the first
        // tank is node 3 but tank 1.
        TankRecord& tank = network().tanks[++network().tankCount];
        tank.node = index;
        tank.area = area;
        return index;
    }

    int addLink(const char* id, int type, int startNode, int endNode, double setting = 0)
    {
        NetworkData& net = network();
        const int index = ++net.linkCount;
        LinkRecord& link = net.links[index];
        strncpyz(link.id, id, maxIdLength);
        link.type = type;
        link.startNode = startNode;
        link.endNode = endNode;
        link.roughnessOrSetting = setting;
        link.initialSetting = setting;
        hashtable_insert(net.linkHashTable.get(), id, index);
        if (type == LinkType::Pump) {
            // A pump or valve has its own record that points back to the link, so link 2 can be
            // pump 1.
            net.pumps[++net.pumpCount].link = index;
        } else if (type >= LinkType::Prv) {
            // The comparison relies on the valve types being numbered from Prv upwards.
            net.valves[++net.valveCount].link = index;
        } else {
            ++net.pipeCount;
        }
        return index;
    }

    // Patterns 1..count with IDs "P1", "P2", ...; position 0 is the default.
    void addPatterns(int count)
    {
        network().patterns.resize(count + 1);
        for (int k = 1; k <= count; ++k) {
            strncpyz(network().patterns[k].id, ("P" + std::to_string(k)).c_str(), maxIdLength);
        }
        network().patternCount = count;
    }

    void addCurves(int count)
    {
        network().curves.resize(count + 1);
        for (int k = 1; k <= count; ++k) {
            strncpyz(network().curves[k].id, ("C" + std::to_string(k)).c_str(), maxIdLength);
        }
        network().curveCount = count;
    }

private:
    // Leaves junctionCount and tankCount to the callers, which know the kind of node.
    int addNode(const char* id, int type, double elevation)
    {
        NetworkData& net = network();
        const int index = ++net.nodeCount;
        NodeRecord& node = net.nodes[index];
        strncpyz(node.id, id, maxIdLength);
        node.type = type;
        node.elevation = elevation;
        hashtable_insert(net.nodeHashTable.get(), id, index);
        return index;
    }

    // Owned through a pointer, so returning a StoreNetwork by value moves it while the address
    // handed out by project() stays valid.
    std::unique_ptr<EngineProject> project_;
};

} // namespace zarvo::engine::test
