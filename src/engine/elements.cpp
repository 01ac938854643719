/*
 * Grows and empties the variable-length parts of nodes, links and curves, builds the adjacency
 * lists and interpolates in tables. Failed allocations are caught here and become return codes,
 * but adddemand reports success as 1 and the others as 0.
 */
#include "elements.h"

#include "idtext.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zarvo::engine {

int adddemand(NodeRecord& node, double base, int pattern, const char* name)
{
    try {
        DemandCategory demand{base, pattern, {}};
        xstrcpy(demand.name, name, maxIdLength);
        node.demands.push_back(std::move(demand));
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void freedemands(NodeRecord& node)
{
    node.demands = {};
}

int addlinkvertex(LinkRecord& link, double x, double y)
{
    LinkVertices& vertices = link.vertices;
    try {
        vertices.x.push_back(x);
        vertices.y.push_back(y);
        return 0;
    } catch (const std::bad_alloc&) {
        // If x grew and y did not, this drops the extra x, so both keep the same length: 5 and 4
        // become 4 and 4.
        vertices.x.resize(vertices.y.size());
        return 101;
    }
}

void freelinkvertices(LinkRecord& link)
{
    link.vertices = {};
}

int resizecurve(DataCurve& curve, int n)
{
    try {
        curve.x.reserve(n);
        curve.y.reserve(n);
        return 0;
    } catch (const std::bad_alloc&) {
        return 101;
    }
}

int buildadjlists(EngineProject* project)
{
    NetworkData& network = project->network;
    freeadjlists(project);
    try {
        // Nodes count from 1, so slot 0 stays empty. Building in a local keeps a half-filled table
        // out of the project.
        AdjacencyLists lists(network.nodeCount + 1);
        for (int k = 1; k <= network.linkCount; ++k) {
            const LinkRecord& link = network.links[k];
            lists[link.startNode].push_back({link.endNode, k});
            lists[link.endNode].push_back({link.startNode, k});
        }
        // Latest link first, as when each entry is put at the head of its list.
        for (auto& list : lists) std::reverse(list.begin(), list.end());
        network.adjacencyLists = std::move(lists);
        return 0;
    } catch (const std::bad_alloc&) {
        return 101;
    }
}

void freeadjlists(EngineProject* project)
{
    project->network.adjacencyLists = {};
}

// Needs x in ascending order. For x = {0, 10}, y = {5, 25} and xx = 4 the result is 25 - 6 * 20 /
// 10 = 13.
double interp(int n, const double* x, const double* y, double xx)
{
    if (n == 0) return 0;
    if (xx <= x[0]) return y[0];
    for (int i = 1; i < n; ++i) {
        if (xx <= x[i]) {
            const double dx = x[i] - x[i - 1];
            // Avoids dividing by a step of nearly zero width.
            if (std::fabs(dx) < 1e-6) return y[i];
            return y[i] - (x[i] - xx) * (y[i] - y[i - 1]) / dx;
        }
    }
    return y[n - 1];
}

} // namespace zarvo::engine
