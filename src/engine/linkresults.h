#pragma once

// Results of one link that are derived from the current hydraulic and
// water-quality state rather than stored: the power a link takes, its
// leakage and the mean quality of the water in it (internal units).

struct EngineProject;

namespace zarvo::engine {

// Power (kW) and efficiency (fraction) of a link at the current heads and
// flow; both 0 when the link is closed.
void getenergy(const EngineProject* project, int link, double* kw, double* efficiency);
// Leakage flow of a pipe; 0 for other links.
double findlinkleakage(const EngineProject* project, int link);
// Volume-weighted quality of the water held in a link.
double avgqual(const EngineProject* project, int link);

} // namespace zarvo::engine
