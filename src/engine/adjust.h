#pragma once

// Keeps pattern and curve references consistent when one is deleted, and
// derives curve types from the elements that use the curves.

#include "project.h"

namespace zarvo::engine {

// Element `deleted` was deleted: a reference to it becomes none (0), later
// ones move down.
void adjustreference(int& reference, int deleted);
// Pattern p was deleted: references to it become 0, higher ones move down.
void adjustpatterns(EngineProject* project, int p);
// Curve c was deleted: the same for curve references (a PCV losing its
// curve also loses its setting).
void adjustcurves(EngineProject* project, int c);
// Sets the type of every curve that a pump, tank or valve uses.
void assigncurvetypes(EngineProject* project);

} // namespace zarvo::engine
