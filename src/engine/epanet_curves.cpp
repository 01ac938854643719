// Toolkit: data curves.

#include "epanet.h"
#include "toolkit.h"
#include "adjust.h"
#include "elements.h"
#include "hydscale.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using namespace zarvo::engine;

namespace {

// Creates, deletes, names, reads and edits data curves, whose points are held as two parallel
// vectors of x and y. Curves and points are numbered from 1 while the vectors start at 0, so point
// k sits at position k - 1. The edits keep x strictly increasing, x and y equally long and at
// least one point in place. A new curve and a change of type or points end in
// compilehydraulicsolvercurve with the curve's index; a new ID does not need it.
int checkcurve(const EngineProject* p, int index)
{
    if (!p->networkLoaded) return 102;
    if (index < 1 || index > p->network.curveCount) return 206;
    return 0;
}

// Does no range check of its own, so each caller runs checkcurve first.
DataCurve& curveof(EngineProject* p, int index)
{
    return p->network.curves[index];
}

int pointcount(const DataCurve& curve)
{
    return static_cast<int>(curve.x.size());
}

// x fits as point k (from 1) when it lies strictly between its neighbours.
bool fitsbetween(const DataCurve& curve, int k, double x)
{
    // With x values 1, 2 and 4, point 2 is compared with 1 and 4: 3 fits, 4 does not. The point's
    // own old value plays no part, and for k = n + 1 only the last point is compared.
    const int n = pointcount(curve);
    if (k > 1 && x <= curve.x[static_cast<std::size_t>(k) - 2]) return false;
    if (k < n && x >= curve.x[static_cast<std::size_t>(k)]) return false;
    return true;
}

} // namespace

int EN_addcurve(EN_Project p, const char* id)
{
    if (!p->networkLoaded) return 102;
    if (findcurve(p, id) > 0) return 215;
    if (!namevalid(id)) return 252;
    DataCurve curve;
    strncpyz(curve.id, id, maxIdLength);
    curve.curveType = CurveType::Generic;
    try {
        // A new curve starts with the single point (1, 1), so it is never empty, even before the
        // caller sets any values.
        curve.x.assign(1, 1.0);
        curve.y.assign(1, 1.0);
        appendrecord(p->network.curves, p->network.curveCount, std::move(curve));
    } catch (const std::bad_alloc&) {
        return 101;
    }
    ++p->reader.maxCurves;
    return compilehydraulicsolvercurve(p, p->network.curveCount);
}

int EN_deletecurve(EN_Project p, int index)
{
    if (!p->networkLoaded) return 102;
    if (solversopen(p)) return 262;
    if (index < 1 || index > p->network.curveCount) return 206;
    // This runs while the curve still holds its index, before eraserecord moves the later curves
    // down.
    adjustcurves(p, index);
    eraserecord(p->network.curves, p->network.curveCount, index);
    --p->reader.maxCurves;
    return 0;
}

int EN_getcurveindex(EN_Project p, const char* id, int* index)
{
    *index = 0;
    if (!p->networkLoaded) return 102;
    *index = findcurve(p, id);
    return *index == 0 ? 206 : 0;
}

int EN_getcurveid(EN_Project p, int index, char* id)
{
    id[0] = '\0';
    if (const int error = checkcurve(p, index)) return error;
    std::strcpy(id, curveof(p, index).id);
    return 0;
}

int EN_setcurveid(EN_Project p, int index, const char* id)
{
    if (const int error = checkcurve(p, index)) return error;
    if (!namevalid(id)) return 252;
    // Finding this same curve under the new ID is no duplicate, so setting the present ID again
    // succeeds.
    const int other = findcurve(p, id);
    if (other > 0 && other != index) return 215;
    strncpyz(curveof(p, index).id, id, maxIdLength);
    return 0;
}

int EN_getcurvelen(EN_Project p, int index, int* length)
{
    *length = 0;
    if (const int error = checkcurve(p, index)) return error;
    *length = pointcount(curveof(p, index));
    return 0;
}

int EN_getcurvetype(EN_Project p, int index, int* type)
{
    *type = 0;
    if (const int error = checkcurve(p, index)) return error;
    *type = curveof(p, index).curveType;
    return 0;
}

int EN_setcurvetype(EN_Project p, int index, int type)
{
    if (const int error = checkcurve(p, index)) return error;
    if (type < CurveType::Volume || type > CurveType::ValvePosition) return 251;
    curveof(p, index).curveType = type;
    return compilehydraulicsolvercurve(p, index);
}

int EN_getcurvevalue(EN_Project p, int index, int point, double* x, double* y)
{
    *x = 0.0;
    *y = 0.0;
    if (const int error = checkcurve(p, index)) return error;
    const DataCurve& curve = curveof(p, index);
    if (point < 1 || point > pointcount(curve)) return 251;
    *x = curve.x[static_cast<std::size_t>(point) - 1];
    *y = curve.y[static_cast<std::size_t>(point) - 1];
    return 0;
}

int EN_setcurvevalue(EN_Project p, int index, int point, double x, double y)
{
    if (const int error = checkcurve(p, index)) return error;
    DataCurve& curve = curveof(p, index);
    const int n = pointcount(curve);
    // Only the point after the last may be added, so no neighbour is missing.
    if (point < 1 || point > n + 1) return 251;
    // For an existing point this runs before either value is written, so a refused x leaves the
    // point unchanged.
    if (!fitsbetween(curve, point, x)) return 230;
    if (point <= n) {
        curve.x[static_cast<std::size_t>(point) - 1] = x;
        curve.y[static_cast<std::size_t>(point) - 1] = y;
        return compilehydraulicsolvercurve(p, index);
    }
    try {
        curve.x.push_back(x);
        curve.y.push_back(y);
    } catch (const std::bad_alloc&) {
        // If y cannot grow after x has, x is cut back to its n values. Both vectors then have
        // equal length again and the curve is as it was before the call.
        curve.x.resize(static_cast<std::size_t>(n));
        return 101;
    }
    return compilehydraulicsolvercurve(p, index);
}

int EN_getcurve(EN_Project p, int index, char* id, int* count, double* x, double* y)
{
    if (const int error = checkcurve(p, index)) return error;
    if (!x || !y) return 206;
    const DataCurve& curve = curveof(p, index);
    std::strcpy(id, curve.id);
    *count = pointcount(curve);
    // No array size is passed in, so x and y must each have room for all the points, the number
    // that EN_getcurvelen reports.
    std::copy(curve.x.begin(), curve.x.end(), x);
    std::copy(curve.y.begin(), curve.y.end(), y);
    return 0;
}

int EN_setcurve(EN_Project p, int index, const double* x, const double* y, int count)
{
    if (const int error = checkcurve(p, index)) return error;
    if (!x || !y) return 206;
    if (count < 1) return 202;
    // The whole x array is checked before the curve is touched. Equal neighbours are refused as
    // well, so 1, 2, 2 gives 230.
    for (int i = 1; i < count; ++i)
        if (x[i] <= x[i - 1]) return 230;
    DataCurve& curve = curveof(p, index);
    // With the room taken first, replacing the points cannot fail halfway.
    if (resizecurve(curve, count)) return 101;
    curve.x.assign(x, x + count);
    curve.y.assign(y, y + count);
    return compilehydraulicsolvercurve(p, index);
}
