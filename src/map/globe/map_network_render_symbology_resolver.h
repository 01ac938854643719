#pragma once

#include "config/network_symbology_settings.h"
#include "map/globe/map_network_render_symbology.h"
#include "model/hydraulic_data.h"

// Turns the monitor's symbology choices and the model's current state into
// the record the renderers draw from: settings clamped, every render node
// and link coloured against the given ranges, heat-map values normalised and
// flow directions taken from the current result. Missing results only leave
// values out; the model is not changed. GUI thread.
MapNetworkRenderSymbology resolveMapNetworkRenderSymbology(const HydraulicData& data,
                                                           const NetworkSymbologySettings& settings,
                                                           const NetworkSymbologyRanges& ranges);
