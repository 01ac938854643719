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
// A bent pipe strays from the straight line between its ends by a few
// metres up to a tenth of its length, as streets curve: each its own way.
inline constexpr double kLeastBendMetres = 2.0;
inline constexpr double kMostBendShare = 0.1;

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

// Numbers in [0, 1) that follow from a pipe and draw: the same network
// every run.
inline double gridPipeDraw(int renderIndex, int draw)
{
    quint64 z = quint64(renderIndex) * 0x9E3779B97F4A7C15ull + quint64(draw) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return double((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
}

// Where the inner vertices of a bent pipe lie: shares t of the way along and
// offsets across, in shares of the pipe's length. Between 2 and `most`
// vertices, unevenly spaced, on a curve of up to three waves whose farthest
// vertex strays between kLeastBendMetres and a tenth of the length: arcs,
// S-bends and wiggles.
inline QList<std::pair<double, double>> gridPipeBends(int renderIndex, int most, double lengthMetres)
{
    int draw = 0;
    const auto next = [&] { return gridPipeDraw(renderIndex, draw++); };
    const int count = most <= 2 ? most : 2 + int(next() * (most - 1));
    const double waves[3] = {(next() < 0.5 ? -1.0 : 1.0) * (0.3 + 0.7 * next()), next() - 0.5, 0.6 * (next() - 0.5)};
    QList<std::pair<double, double>> bends;
    double farthest = 0.0;
    for (int i = 1; i <= count; ++i) {
        const double t = (i + 0.8 * (next() - 0.5)) / (count + 1);
        double off = 0.0;
        for (int m = 0; m < 3; ++m)
            off += waves[m] * std::sin((m + 1) * M_PI * t);
        farthest = std::max(farthest, std::abs(off));
        bends.append({t, off});
    }
    const double least = std::min(kLeastBendMetres / lengthMetres, kMostBendShare);
    const double stray = least + (kMostBendShare - least) * next();
    for (auto& bend : bends)
        bend.second *= farthest > 0.0 ? stray / farthest : 0.0;
    return bends;
}

// A pipe with at most `bends` inner vertices, as gridPipeBends lays them.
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
    link.vertices.append(a.coordinate);
    link.vertexElevationsM.append(a.elevationM);
    if (bends > 0) {
        for (const auto& [t, off] : gridPipeBends(link.renderIndex, bends, std::hypot(east, north) * kMetresPerDegree)) {
            link.vertices.append(CoordinateWGS84{a.coordinate.longitude + (t * east - off * north) / cosLatitude,
                                                 a.coordinate.latitude + t * north + off * east, std::nullopt});
            link.vertexElevationsM.append(a.elevationM);
        }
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
