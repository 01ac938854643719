#pragma once

// The 2D frame benchmarks' network: a square grid of junctions joined by
// pipes, straight or bent, the default symbology after a run and the camera
// that shows the whole of it.

#include "gfx_bench_renderer.h"

#include "map/globe/map_network_render_symbology.h"
#include "map/globe/network_symbology_palettes.h"
#include "map/render/map_bgfx_2d_scene.h"
#include "model/network_render_snapshot.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace zarvo::bench {

inline constexpr double kGridLongitude = 8.0;
inline constexpr double kGridLatitude = 47.0;
inline constexpr double kMetresPerDegree = 111320.0;
inline constexpr double kGridStepDegrees = 50.0 / kMetresPerDegree;
// How far a bent pipe strays from the straight line between its ends: a
// street that curves a little, under a quarter of a pixel with the whole
// town in view.
inline constexpr double kBendMetres = 2.0;

inline NetworkRenderNode gridJunctionAt(int renderIndex, double longitude, double latitude)
{
    NetworkRenderNode node;
    node.renderIndex = renderIndex;
    node.uuid = QUuid::createUuid();
    node.entityType = InfrastructureEntity::Junction;
    node.coordinate = CoordinateWGS84{longitude, latitude, std::nullopt};
    node.elevationM = 400.0;
    return node;
}

// A pipe with `bends` inner vertices on an arc that strays kBendMetres from
// the straight line at its middle.
inline void addGridPipe(NetworkRenderSnapshot& s, int from, int to, int bends)
{
    const NetworkRenderNode& a = s.nodes.at(from);
    const NetworkRenderNode& b = s.nodes.at(to);
    NetworkRenderLink link;
    link.renderIndex = int(s.links.size()) + 1;
    link.uuid = QUuid::createUuid();
    link.entityType = InfrastructureEntity::Pipe;
    link.node1RenderIndex = a.renderIndex;
    link.node2RenderIndex = b.renderIndex;
    const double cosLatitude = std::cos(a.coordinate.latitude * M_PI / 180.0);
    const double east = (b.coordinate.longitude - a.coordinate.longitude) * cosLatitude;
    const double north = b.coordinate.latitude - a.coordinate.latitude;
    const double length = std::hypot(east, north);
    const double bend = kBendMetres / kMetresPerDegree;
    link.vertices.append(a.coordinate);
    link.vertexElevationsM.append(a.elevationM);
    for (int i = 1; i <= bends; ++i) {
        const double t = double(i) / (bends + 1);
        const double off = 4.0 * bend * t * (1.0 - t) / length;
        link.vertices.append(CoordinateWGS84{a.coordinate.longitude + t * (east / cosLatitude) - off * north / cosLatitude,
                                             a.coordinate.latitude + t * north + off * east, std::nullopt});
        link.vertexElevationsM.append(a.elevationM);
    }
    link.vertices.append(b.coordinate);
    link.vertexElevationsM.append(b.elevationM);
    s.links.append(link);
}

// side x side junctions 50 m apart, each joined to its right and lower
// neighbour by a pipe with the given number of bends; with a distant
// junction, one more 60 km east of the last, which shrinks the town to a few
// pixels.
inline NetworkRenderSnapshot gridSnapshot2d(int side, bool distantJunction, int bends = 0)
{
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c)
            s.nodes.append(gridJunctionAt(r * side + c + 1, kGridLongitude + c * kGridStepDegrees,
                                          kGridLatitude - r * kGridStepDegrees));
    }
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            if (c + 1 < side)
                addGridPipe(s, r * side + c, r * side + c + 1, bends);
            if (r + 1 < side)
                addGridPipe(s, r * side + c, (r + 1) * side + c, bends);
        }
    }
    if (distantJunction) {
        const NetworkRenderNode& last = std::as_const(s.nodes).last();
        const double east = 60000.0 / (kMetresPerDegree * std::cos(kGridLatitude * M_PI / 180.0));
        s.nodes.append(gridJunctionAt(int(s.nodes.size()) + 1, last.coordinate.longitude + east,
                                      last.coordinate.latitude));
        addGridPipe(s, int(s.nodes.size()) - 2, int(s.nodes.size()) - 1, 0);
    }
    return s;
}

// The default symbology after a run at one of two time steps: every
// junction coloured by its pressure, every pipe by its flow, which runs one
// way or the other.
inline MapNetworkRenderSymbology gridSymbologyAfterRun(const NetworkRenderSnapshot& s, int step = 0)
{
    MapNetworkRenderSymbology symbology;
    symbology.nodeVisual = VisualNode::Pressure;
    symbology.linkVisual = VisualLink::FlowRate;
    const auto ramp = [step](int i) {
        return networkSymbologyInterpolatedRampColor(double((i + 13 * step) % 97) / 96.0,
                                                     NetworkSymbologyPalette::Viridis, false)
            .rgb();
    };
    for (const NetworkRenderNode& node : s.nodes)
        symbology.nodeColors.insert(quint32(node.renderIndex), ramp(node.renderIndex));
    for (const NetworkRenderLink& link : s.links) {
        symbology.linkColors.insert(quint32(link.renderIndex), ramp(link.renderIndex * 7));
        symbology.linkFlowDirections.insert(quint32(link.renderIndex), link.renderIndex % 3 == 0 ? -1 : 1);
    }
    return symbology;
}

// The camera that shows the whole scene in a view of the given size, with a
// margin of 5 % on each side.
inline MapBgfx2d::Camera cameraOnWholeGrid(const MapBgfx2dScene& scene, double width = kGfxWidth,
                                           double height = kGfxHeight)
{
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const MapBgfx2dPoint& p : scene.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double scale = 0.9 * std::min(width / (maxX - minX), height / (maxY - minY));
    return {0.5 * (minX + maxX), 0.5 * (minY + maxY), scale, width, height};
}

} // namespace zarvo::bench
