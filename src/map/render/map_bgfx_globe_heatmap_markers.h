#pragma once

// The globe heat map's input taken from the retained network: one marker
// per drawn node, the radius in metres and the solid centre fraction.

#include "map/globe/map_globe_heatmap_scene.h"
#include "map/globe/map_network_render_symbology.h"
#include "map/globe/map_retained_network_scene.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace MapBgfxGlobeHeatmapMarkers {

// Ordered by render index; hidden nodes and nodes without a finite
// position are left out, nodes without a value carry no colour.
QList<MapGlobeHeatmapMarker> markers(const MapRetainedNetworkScene& scene, const MapNetworkRenderSymbology& symbology,
                                     const QSet<QUuid>& hidden);
// A pixel radius keeps its size on screen at the camera's focus distance.
double radiusM(const MapNetworkRenderSymbology& symbology, qsizetype markerCount, double cameraDistanceM,
               int viewportHeight);
double solidFraction(const MapNetworkRenderSymbology& symbology);

} // namespace MapBgfxGlobeHeatmapMarkers
