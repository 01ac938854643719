#pragma once

class GpsProvider;
class MapBgfxSurface;
class MapNavigationWidget;
class MapWidget;

// What both map pages show on their HUD from the navigation layer, the tool
// strip and the GPS: joystick knob, keyboard pan, GPS marker and label
// settings. The connections live as long as the surface; the GPS provider
// may be null.
void connectMapPageHudInputs(MapWidget* map, MapBgfxSurface* surface, GpsProvider* gps,
                             MapNavigationWidget* strip);
