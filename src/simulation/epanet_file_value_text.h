#pragma once

#include "import/epanet_inp_source_units.h"

#include <QString>

// A model value said in the units an input file writes it in, so that a
// message quotes the number the user finds on the file's line.

// modelUnit: "m" a length, "m3" a volume, "m3/h" a flow; a value in any other
// unit, or none, is said as the model holds it.
QString epanetFileValueText(double value, const char* modelUnit, const EpanetInpSourceUnits& units);

// A pressure the model holds as metres of water head.
double epanetFilePressure(double headM, const EpanetInpSourceUnits& units);
// To six significant digits.
QString epanetFilePressureText(double headM, const EpanetInpSourceUnits& units);
// "psi", "kPa", "m", "bar" or "ft".
const char* epanetFilePressureUnit(const EpanetInpSourceUnits& units);
