/*
 * Turns the configured source into one provider call; host and port are read for gpsd alone, and
 * other sources ignore them.
 */
#include "app/gps_source_control.h"

#include "map/gps_provider.h"

void applyGpsConfiguration(GpsProvider& provider, const GuiGpsConfiguration& gps)
{
    switch (gps.source) {
    case GuiGpsSource::Gpsd:
        provider.startGpsd(gps.gpsdHost, gps.gpsdPort);
        return;
    case GuiGpsSource::SerialNmea:
        provider.startSerial();
        return;
    case GuiGpsSource::Off:
        provider.stop();
        return;
    }
}
