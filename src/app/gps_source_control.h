#pragma once

#include "config/gui_gps_configuration.h"

class GpsProvider;

// Runs the provider on the configured source: gpsd on the configured host and
// port or the serial NMEA receiver, (re)started from whatever it ran before;
// Off stops it.
void applyGpsConfiguration(GpsProvider& provider, const GuiGpsConfiguration& gps);
