#pragma once

#include "import/epanet_inp_source_text.h"
#include "model/network_hydraulic.h"

#include <QString>

namespace epanet_inp_import {

// Where a zero byte ended the engine's reading of a line, which the file
// does not show: what the engine read of each such line, what it left, and,
// given the imported network, the entity missing from it because of that;
// empty when no line holds one.
QString inpZeroByteNote(const InpSourceText& text, const NetworkHydraulic* network);

} // namespace epanet_inp_import
