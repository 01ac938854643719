/*
 * Computes the on-screen sizes of the 2D view from symbology given in pixels or metres. The length
 * of the parallel at a latitude gives the ground size of a pixel, metre sizes are divided by it,
 * and minimums keep small features visible when zoomed out.
 */
#include "map/render/map_bgfx_2d_symbology.h"

#include "map/globe/map_network_render_symbology.h"
#include "map/render/map_bgfx_2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MapBgfx2dSymbology {

namespace {

constexpr double kEquatorMetres = 40075016.68557849;

// Shrinks with the cosine of latitude: at 60 degrees it is half the equator. The clamp keeps the
// result above zero, so callers can divide by it.
double metresAroundParallel(double latitude)
{
    const double clamped = std::clamp(latitude, -MapBgfx2d::kMaxLatitude, MapBgfx2d::kMaxLatitude);
    return std::cos(clamped * std::numbers::pi / 180.0) * kEquatorMetres;
}

// 10 m at 0.5 m per pixel gives 20. Unusable metre input gives 0, which the callers raise to their
// minimum.
double pixelValue(NetworkSymbologySizeUnit unit, double px, double metres, double metresPerPx)
{
    if (unit != NetworkSymbologySizeUnit::Metres)
        return px;
    return metresPerPx > 0.0 && std::isfinite(metres) ? metres / metresPerPx : 0.0;
}

double heatmapRadius(const MapNetworkRenderSymbology& symbology, double metresPerPx)
{
    if (symbology.heatmapVisual == VisualHeatmap::None || symbology.heatmapValues.isEmpty()
        || symbology.heatmapOpacityPercent <= 0)
        return 0.0;
    if (symbology.heatmapRadiusUnit == HeatmapRadiusUnit::Pixels)
        return symbology.heatmapRadiusPx > 1 ? double(symbology.heatmapRadiusPx) : 1.0;
    // Written as a negation so that NaN is caught too.
    if (!(metresPerPx > 0.0))
        return 1.0;
    return std::max(symbology.heatmapRadiusM / metresPerPx, 1.0);
}

} // namespace

double metresPerPixel(double latitude, double zoom)
{
    // The world is 256 pixels wide at zoom 0 and doubles with each level.
    return metresAroundParallel(latitude) / (256.0 * std::exp2(zoom));
}

double worldUnitsPerMetre(double latitude)
{
    return 1.0 / metresAroundParallel(latitude);
}

Sizes sizes(const MapNetworkRenderSymbology& symbology, double latitude, double zoom)
{
    const double m = metresPerPixel(latitude, zoom);
    Sizes result;
    const double link = pixelValue(symbology.linkThicknessUnit, symbology.linkThicknessPx, symbology.linkThicknessM, m);
    result.linkWidth = link > 1.0 ? link : 1.0;
    result.attachmentWidth = 1.5;
    // The node size is a diameter: 8 pixels give a radius of 4. The minimum applies after halving.
    result.nodeRadius = std::max(0.5 * pixelValue(symbology.nodeSizeUnit, symbology.nodeSizePx, symbology.nodeSizeM, m), 1.0);
    result.iconSize = std::max(pixelValue(symbology.iconSizeUnit, symbology.iconSizePx, symbology.iconSizeM, m), 1.0);
    const int arrow = symbology.flowDirectionSizePx;
    result.flowArrowSize = arrow > 0 ? double(arrow) : 0.0;
    // The stroke is a fifth of the arrow size but at least one pixel: size 12 gives a half stroke
    // of 1.2, size 4 gives 0.5.
    result.flowArrowHalfStroke = 0.5 * (arrow > 0 && 0.2 * arrow > 1.0 ? 0.2 * arrow : 1.0);
    result.heatmapRadius = heatmapRadius(symbology, m);
    result.heatmapIntensity = std::clamp(symbology.heatmapOpacityPercent / 100.0, 0.0, 1.0);
    result.heatmapCore = std::clamp(symbology.heatmapSolidCenterPercent / 100.0, 0.0, 0.9);
    return result;
}

} // namespace MapBgfx2dSymbology
