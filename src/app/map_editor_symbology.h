#pragma once

#include "map/globe/map_network_render_symbology.h"

struct NetworkRenderSnapshot;

// The editor's fixed colouring of the network: black nodes and pipes, brown
// pumps and valves, no quantities, no surface-drawn icons (the editor
// overlay draws them). Never depends on simulation results.
MapNetworkRenderSymbology mapEditorSymbology(const NetworkRenderSnapshot& snapshot);
