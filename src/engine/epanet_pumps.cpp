// Toolkit: pump type and head curve, and the interior vertices of links.

#include "epanet.h"
#include "hydscale.h"
#include "elements.h"
#include "toolkit.h"

#include <new>

using namespace zarvo::engine;

namespace {

// 0, or the code of the checks shared by the calls below.
int checklink(const EngineProject* p, int index)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.linkCount) return 204;
    return 0;
}

// Read-only access without a range check, so checklink must have passed first. EN_setvertex goes
// to the link record directly because it needs to write.
const LinkVertices& verticesof(const EngineProject* p, int index)
{
    return p->network.links[index].vertices;
}

} // namespace

int EN_getpumptype(EN_Project p, int index, int* pumpType)
{
    *pumpType = -1;
    if (const int error = checklink(p, index)) return error;
    const int k = findpump(p, index);
    // findpump gives a position in the pumps array, not a link index; 0 stands for a link that is
    // not a pump. pumpType then stays at -1.
    if (k == 0) return 216;
    *pumpType = p->network.pumps[k].pumpType;
    return 0;
}

int EN_getheadcurveindex(EN_Project p, int index, int* curveIndex)
{
    *curveIndex = 0;
    if (const int error = checklink(p, index)) return error;
    const int k = findpump(p, index);
    if (k == 0) return 216;
    *curveIndex = p->network.pumps[k].headCurve;
    return 0;
}

int EN_setheadcurveindex(EN_Project p, int index, int curveIndex)
{
    if (const int error = checklink(p, index)) return error;
    const int k = findpump(p, index);
    // Unlike the two getters above, this returns 0 for a link that is not a pump and changes
    // nothing.
    if (k == 0) return 0;
    // 0 is allowed and leaves the pump without a head curve.
    if (curveIndex < 0 || curveIndex > p->network.curveCount) return 206;
    // An open solver needs the curve compiled at once. This happens before the index is stored, so
    // a curve that fails leaves the pump with its former one.
    if (p->hydraulics.openHydraulics && curveIndex > 0) {
        if (const int error = compilehydraulicsolvercurve(p, curveIndex)) return error;
    }
    // The pump type follows from the curve when the solver opens.
    p->network.pumps[k].headCurve = curveIndex;
    p->network.links[index].minorLoss = 0.0;
    return 0;
}

int EN_getvertexcount(EN_Project p, int index, int* count)
{
    *count = 0;
    if (const int error = checklink(p, index)) return error;
    *count = static_cast<int>(verticesof(p, index).x.size());
    return 0;
}

int EN_getvertex(EN_Project p, int index, int vertex, double* x, double* y)
{
    *x = missingValue;
    *y = missingValue;
    if (const int error = checklink(p, index)) return error;
    const LinkVertices& vertices = verticesof(p, index);
    // Testing x alone is enough because x and y are kept at equal length. Vertex 1 is element 0.
    if (vertex < 1 || vertex > static_cast<int>(vertices.x.size())) return 255;
    *x = vertices.x[static_cast<std::size_t>(vertex) - 1];
    *y = vertices.y[static_cast<std::size_t>(vertex) - 1];
    return 0;
}

// Moves an existing vertex; it cannot append one, since a number past the end gives 255.
int EN_setvertex(EN_Project p, int index, int vertex, double x, double y)
{
    if (const int error = checklink(p, index)) return error;
    LinkVertices& vertices = p->network.links[index].vertices;
    if (vertex < 1 || vertex > static_cast<int>(vertices.x.size())) return 255;
    vertices.x[static_cast<std::size_t>(vertex) - 1] = x;
    vertices.y[static_cast<std::size_t>(vertex) - 1] = y;
    return 0;
}

int EN_setvertices(EN_Project p, int index, const double* x, const double* y, int count)
{
    if (const int error = checklink(p, index)) return error;
    LinkRecord& link = p->network.links[index];
    // The old vertices go first, so a count of 0 or less serves to remove them all.
    freelinkvertices(link);
    if (count <= 0) return 0;
    LinkVertices& vertices = link.vertices;
    try {
        vertices.x.assign(x, x + count);
        vertices.y.assign(y, y + count);
    } catch (const std::bad_alloc&) {
        // If x took 3 values and the allocation for y failed, the lengths would be 3 and 0, and
        // EN_getvertex would read past the end of y. Clearing both keeps them equal.
        freelinkvertices(link);
        return 101;
    }
    return 0;
}
