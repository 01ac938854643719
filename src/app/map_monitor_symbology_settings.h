#pragma once

#include "config/network_symbology_settings.h"

// Clamps sizes, thicknesses, radii and percentages into the ranges the
// monitor offers; a non-finite metre value ends at its lower bound. Arrows
// below 1 px are switched off.
void normalizeMonitorSymbologySettings(NetworkSymbologySettings& settings);

// True when only sizes, units and heat-map shape differ, so the renderer can
// take them without new ranges, colours or legend.
bool monitorSymbologyColoursEqual(const NetworkSymbologySettings& a, const NetworkSymbologySettings& b);

// The defaults with the configured palettes.
NetworkSymbologySettings configuredMonitorSymbologySettings();
