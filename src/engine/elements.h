#pragma once

// Growth and release of the variable parts of element records, the
// adjacency lists, and table interpolation.

#include "project.h"

namespace zarvo::engine {

// Appends a demand category (name cut to 31 characters); 1, or 0 when
// memory is short.
int adddemand(NodeRecord& node, double base, int pattern, const char* name);
void freedemands(NodeRecord& node);
// Appends a vertex; 101 when memory is short.
int addlinkvertex(LinkRecord& link, double x, double y);
void freelinkvertices(LinkRecord& link);
// Makes room for n points; 101 when memory is short (points kept).
int resizecurve(DataCurve& curve, int n);

// Lists of (other node, link) per node, each in the reverse order of the
// link indices; 101 and no lists when memory is short.
int buildadjlists(EngineProject* project);
void freeadjlists(EngineProject* project);

// Piecewise-linear interpolation in a table of n points, no extrapolation.
double interp(int n, const double* x, const double* y, double xx);

} // namespace zarvo::engine
