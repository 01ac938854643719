/*
 * Builds a synthetic network in memory: it first lays out all junctions row by row, then adds
 * pipes between them until the requested number is reached. Pipes refer to junctions by render
 * index, so the nodes must be complete before the first pipe is added. Coordinates and elevations
 * repeat from run to run, while the UUIDs are new each time.
 */
#pragma once

#include "model/network_render_snapshot.h"

#include <QUuid>

#include <cmath>

namespace zarvo::bench {

// A square grid of junctions 50 m apart, each joined to its right and lower
// neighbour by a pipe with one inner vertex; about `links` pipes.
inline NetworkRenderSnapshot gridSnapshot(int links)
{
    // A grid of this side has room for 2 x side x (side - 1) pipes, at least `links`: for 1,000 it
    // is 23 + 1 = 24, with room for 1,104.
    const int side = int(std::ceil(std::sqrt(links / 2.0))) + 1;
    const double step = 50.0 / 111320.0; // degrees, roughly 50 m
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes.reserve(side * side);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            NetworkRenderNode node;
            // Render indices start at 1, while addPipe takes list positions, which start at 0.
            node.renderIndex = r * side + c + 1;
            node.uuid = QUuid::createUuid();
            node.entityType = InfrastructureEntity::Junction;
            node.coordinate = CoordinateWGS84 {8.0 + c * step, 47.0 + r * step, std::nullopt};
            node.elevationM = 400.0 + (r + c) % 17;
            s.nodes.append(node);
        }
    }
    auto addPipe = [&](int from, int to) {
        const NetworkRenderNode& a = s.nodes.at(from);
        const NetworkRenderNode& b = s.nodes.at(to);
        NetworkRenderLink link;
        link.renderIndex = int(s.links.size()) + 1;
        link.uuid = QUuid::createUuid();
        link.entityType = InfrastructureEntity::Pipe;
        link.node1RenderIndex = a.renderIndex;
        link.node2RenderIndex = b.renderIndex;
        // Lifted north by a tenth of a step, about 5 m, which bends the pipes that run east.
        const CoordinateWGS84 middle {(a.coordinate.longitude + b.coordinate.longitude) / 2,
                                      (a.coordinate.latitude + b.coordinate.latitude) / 2 + step / 10,
                                      std::nullopt};
        link.vertices = {a.coordinate, middle, b.coordinate};
        // One elevation for each vertex, in the same order.
        link.vertexElevationsM = {a.elevationM, (a.elevationM + b.elevationM) / 2, b.elevationM};
        s.links.append(link);
    };
    for (int r = 0; r < side && s.links.size() < links; ++r) {
        for (int c = 0; c < side && s.links.size() < links; ++c) {
            if (c + 1 < side)
                addPipe(r * side + c, r * side + c + 1);
            // Checked again because the pipe just added may have been the last one wanted.
            if (r + 1 < side && s.links.size() < links)
                addPipe(r * side + c, (r + 1) * side + c);
        }
    }
    return s;
}

} // namespace zarvo::bench
