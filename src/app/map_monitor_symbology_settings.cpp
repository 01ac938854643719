/*
 * Provides the rules for the monitor's symbology settings: forcing values into range, telling a
 * colour change from a mere size change, and building the starting settings. The functions keep no
 * state; normalizing edits the caller's struct in place, and the starting settings take their
 * palettes from the GUI configuration.
 */
#include "app/map_monitor_symbology_settings.h"

#include "config/gui_configuration.h"

#include <algorithm>
#include <cmath>

namespace {

double clampMetres(double value, double low, double high)
{
    // std::clamp() would hand a NaN straight back, since comparisons with it are false. Infinity
    // ends at the lower bound as well, whereas a large finite value ends at the upper one.
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

} // namespace

void normalizeMonitorSymbologySettings(NetworkSymbologySettings& s)
{
    s.nodeSizePx = std::clamp(s.nodeSizePx, 4, 64);
    s.nodeSizeM = clampMetres(s.nodeSizeM, 0.1, 100.0);
    s.iconSizePx = std::clamp(s.iconSizePx, 5, 90);
    s.iconSizeM = clampMetres(s.iconSizeM, 25.0, 450.0);
    s.linkThicknessPx = std::clamp(s.linkThicknessPx, 1, 24);
    s.linkThicknessM = clampMetres(s.linkThicknessM, 0.01, 50.0);
    // Tested before clamping, because the clamp would turn Off into 6 px arrows. A size of 0 stays
    // 0 and hides the arrows, while 3 becomes 6 and leaves the visible flag as it was.
    if (s.flowDirectionSizePx < 1) {
        s.flowDirectionSizePx = 0;
        s.flowDirectionsVisible = false;
    } else {
        s.flowDirectionSizePx = std::clamp(s.flowDirectionSizePx, 6, 24);
    }
    s.heatmapOpacityPercent = std::clamp(s.heatmapOpacityPercent, 0, 100);
    s.heatmapRadiusM = std::clamp(s.heatmapRadiusM, 10, 1000);
    s.heatmapRadiusPx = std::clamp(s.heatmapRadiusPx, 5, 250);
    s.heatmapSolidCenterPercent = std::clamp(s.heatmapSolidCenterPercent, 0, 100);
}

bool monitorSymbologyColoursEqual(const NetworkSymbologySettings& a, const NetworkSymbologySettings& b)
{
    // Arrow visibility counts here but arrow size does not. A new field that affects colours or
    // the legend has to join this list, or a change of it passes as a mere size change.
    return a.nodeVisual == b.nodeVisual && a.nodePalette == b.nodePalette
        && a.nodePaletteFlipped == b.nodePaletteFlipped && a.linkVisual == b.linkVisual
        && a.linkPalette == b.linkPalette && a.linkPaletteFlipped == b.linkPaletteFlipped
        && a.heatmapVisual == b.heatmapVisual && a.heatmapPalette == b.heatmapPalette
        && a.heatmapPaletteFlipped == b.heatmapPaletteFlipped
        && a.flowDirectionsVisible == b.flowDirectionsVisible;
}

NetworkSymbologySettings configuredMonitorSymbologySettings()
{
    NetworkSymbologySettings settings;
    const GuiConfiguration& configuration = guiConfiguration();
    settings.nodePalette = configuration.nodePalette;
    settings.nodePaletteFlipped = configuration.nodePaletteFlipped;
    settings.linkPalette = configuration.linkPalette;
    settings.linkPaletteFlipped = configuration.linkPaletteFlipped;
    settings.heatmapPalette = configuration.heatmapPalette;
    settings.heatmapPaletteFlipped = configuration.heatmapPaletteFlipped;
    return settings;
}
