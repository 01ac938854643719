#pragma once

#include "model/network_render_snapshot.h"

#include <QUuid>

#include <cmath>
#include <numbers>

// A generated editor network around the world centre (0.5, 0.5) at a fixed
// scale: nodes on a square grid, each node's pipe running with one bend to
// its right-hand neighbour.
namespace zarvo::bench::editor_grid {

constexpr double kScale = 1 << 22;
constexpr double kSpacing = 24.0;

inline CoordinateWGS84 geographic(double worldX, double worldY)
{
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * worldY))) * 180.0 / std::numbers::pi;
    return {worldX * 360.0 - 180.0, latitude, std::nullopt};
}

// side: the grid's width in pixels, centred on the view centre.
inline NetworkRenderSnapshot gridSnapshot(int count, double side)
{
    NetworkRenderSnapshot snapshot;
    snapshot.geometryRevision = 1;
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const auto world = [side](double x, double y) {
        return geographic(0.5 + (x - side / 2) / kScale, 0.5 + (y - side / 2) / kScale);
    };
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns + 0.5) * kSpacing;
        const double y = (i / columns + 0.5) * kSpacing;
        NetworkRenderNode node;
        node.renderIndex = i + 1;
        node.uuid = QUuid::createUuid();
        node.entityType = i % 10 == 0 ? InfrastructureEntity::Tank : InfrastructureEntity::Junction;
        node.coordinate = world(x, y);
        snapshot.nodes.append(node);
        NetworkRenderLink pipe;
        pipe.renderIndex = i + 1;
        pipe.uuid = QUuid::createUuid();
        pipe.entityType = InfrastructureEntity::Pipe;
        pipe.vertices = {world(x, y), world(x + kSpacing / 2, y + kSpacing / 3), world(x + kSpacing, y)};
        snapshot.links.append(pipe);
    }
    return snapshot;
}

} // namespace zarvo::bench::editor_grid
