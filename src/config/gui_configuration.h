#pragma once

#include "config/gui_gps_configuration.h"
#include "config/gui_shortcut_configuration.h"
#include "config/network_symbology_palette.h"

struct GuiMapNavigationConfiguration {
    double scrollZoomSensitivity = 0.5;  // factor on each mouse-wheel zoom step
    double mouse3dPanSensitivity = 0.8;  // factor on pointer-drag panning
    double orbit3dSensitivity = 0.8;     // factor on pointer-drag orbiting of the globe

    bool operator==(const GuiMapNavigationConfiguration&) const = default;
};

struct GuiMapPerformanceConfiguration {
    double terrainLodTargetCellSizePx = 32;  // on-screen size of one terrain mesh cell
    int terrainMaxDetailZoom = 14;           // deepest tile zoom the globe refines to
    int terrainFullDetailZoom = 19;          // tile zoom from which tiles are meshed fully

    bool operator==(const GuiMapPerformanceConfiguration&) const = default;
};

// Every user setting of the INI file, read once per process.
struct GuiConfiguration {
    bool examplesBuiltinEnable = true;
    NetworkSymbologyPalette nodePalette = NetworkSymbologyPalette::CoolWarm;
    bool nodePaletteFlipped = false;
    NetworkSymbologyPalette linkPalette = NetworkSymbologyPalette::Batlow;
    bool linkPaletteFlipped = false;
    NetworkSymbologyPalette heatmapPalette = NetworkSymbologyPalette::Viridis;
    bool heatmapPaletteFlipped = false;
    GuiShortcutConfiguration shortcuts;
    GuiMapNavigationConfiguration mapNavigation;
    GuiMapPerformanceConfiguration mapPerformance;
    GuiGpsConfiguration gps;

    bool operator==(const GuiConfiguration&) const = default;
};

// The record of this process; the first call loads (and when needed creates
// or completes) the file at guiConfigurationFilePath().
const GuiConfiguration& guiConfiguration();

// Replaces the sensitivities in memory only (live preview).
void applyGuiMapNavigationConfiguration(const GuiMapNavigationConfiguration& navigation);

// Each saver writes its keys and, only when the write succeeded, takes the
// new values into the record. Values are written as given, unchecked.
bool saveGuiMapNavigationConfiguration(const GuiMapNavigationConfiguration& navigation);
bool saveGuiNodeSymbologyPalette(NetworkSymbologyPalette palette, bool flipped);
bool saveGuiLinkSymbologyPalette(NetworkSymbologyPalette palette, bool flipped);
bool saveGuiHeatmapSymbologyPalette(NetworkSymbologyPalette palette, bool flipped);
bool saveGuiMapPerformanceConfiguration(const GuiMapPerformanceConfiguration& performance);
bool saveGuiGpsConfiguration(const GuiGpsConfiguration& gps);
