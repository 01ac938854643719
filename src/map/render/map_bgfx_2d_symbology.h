#pragma once

// Turns the render symbology's sizes, in pixels or metres, into pixel sizes
// for the 2D view at one latitude and zoom.

struct MapNetworkRenderSymbology;

namespace MapBgfx2dSymbology {

// Pixels unless stated.
struct Sizes {
    double linkWidth = 1.0;
    double attachmentWidth = 1.5;
    double nodeRadius = 1.0;
    double iconSize = 1.0;
    // 0: no arrows.
    double flowArrowSize = 0.0;
    double flowArrowHalfStroke = 0.5;
    // 0: no heat map.
    double heatmapRadius = 0.0;
    // 0..1.
    double heatmapIntensity = 0.0;
    // Fraction of the radius at full strength, 0..0.9.
    double heatmapCore = 0.0;
};

// Latitudes beyond the projection's limit count as the limit.
double metresPerPixel(double latitude, double zoom);
double worldUnitsPerMetre(double latitude);

Sizes sizes(const MapNetworkRenderSymbology& symbology, double latitude, double zoom);

} // namespace MapBgfx2dSymbology
