/*
 * Derives the values a globe heat map is drawn from out of the retained network and its symbology.
 * markers builds the sorted point list; radiusM takes a marker count so that an empty list gives
 * radius 0. The functions keep no state between calls.
 */
#include "map/render/map_bgfx_globe_heatmap_markers.h"

#include "map/globe/network_symbology_palettes.h"

#include <algorithm>
#include <cmath>

namespace MapBgfxGlobeHeatmapMarkers {

namespace {

// tan 22.5 degrees: half of the globe camera's vertical field of view.
constexpr double kTanHalfFieldOfView = 0.41421356237309503;
constexpr double kMaxSolidFraction = 0.9;

} // namespace

QList<MapGlobeHeatmapMarker> markers(const MapRetainedNetworkScene& scene, const MapNetworkRenderSymbology& s,
                                     const QSet<QUuid>& hidden)
{
    QList<MapGlobeHeatmapMarker> result;
    result.reserve(scene.renderNodes.size());
    for (const NetworkRenderNode& node : scene.renderNodes) {
        const CoordinateWGS84& position = node.coordinate;
        if (hidden.contains(node.uuid) || !std::isfinite(position.longitude) || !std::isfinite(position.latitude))
            continue;
        MapGlobeHeatmapMarker marker{quint32(node.renderIndex), position.longitude, position.latitude, false, {}};
        const auto value = s.heatmapValues.constFind(quint32(node.renderIndex));
        // A node without a value still gets a marker, left inactive.
        if (value != s.heatmapValues.constEnd()) {
            marker.active = true;
            marker.color = networkSymbologyInterpolatedRampColor(*value, s.heatmapPalette, s.heatmapPaletteFlipped);
        }
        result.append(marker);
    }
    // Position breaks ties between equal ids, so the result does not hinge on the order of
    // renderNodes.
    std::sort(result.begin(), result.end(), [](const MapGlobeHeatmapMarker& a, const MapGlobeHeatmapMarker& b) {
        if (a.id != b.id)
            return a.id < b.id;
        if (a.longitude != b.longitude)
            return a.longitude < b.longitude;
        return a.latitude < b.latitude;
    });
    return result;
}

double radiusM(const MapNetworkRenderSymbology& s, qsizetype markerCount, double cameraDistanceM, int viewportHeight)
{
    if (markerCount == 0)
        return 0.0;
    // Pixels become metres through the view height at that distance: 10 px at 1000 m in a 1000 px
    // high viewport is about 8.3 m. The lower bounds keep the radius above 0 and the divisor
    // valid.
    if (s.heatmapRadiusUnit == HeatmapRadiusUnit::Pixels)
        return std::max(cameraDistanceM, 1.0) * 2.0 * std::max(s.heatmapRadiusPx, 1) * kTanHalfFieldOfView
            / std::max(viewportHeight, 1);
    return s.heatmapRadiusM > 0 ? double(s.heatmapRadiusM) : 0.0;
}

double solidFraction(const MapNetworkRenderSymbology& s)
{
    return std::clamp(s.heatmapSolidCenterPercent / 100.0, 0.0, kMaxSolidFraction);
}

} // namespace MapBgfxGlobeHeatmapMarkers
