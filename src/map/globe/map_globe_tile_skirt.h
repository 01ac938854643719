#pragma once

#include <QList>

#include <cmath>
#include <cstdint>

// Appends the four skirt strips of one tile grid with cells + 1 vertices per
// side (north, south, west, east): copies of the edge vertices moved depthM
// towards the Earth's centre, so that cracks between neighbouring tiles of
// different detail show the skirt instead of the sky. Positions are relative
// to the origin; texture coordinates are kept.
template <typename Vertex>
void mapGlobeAppendTileSkirt(QList<Vertex>* vertices, std::int64_t firstGridVertex, int cells,
                             double depthM, double originX, double originY, double originZ)
{
    const std::int64_t side = cells + 1;
    const auto appendStrip = [&](std::int64_t first, std::int64_t step) {
        for (std::int64_t i = 0; i < side; ++i) {
            Vertex skirt = vertices->at(firstGridVertex + first + i * step);
            const double px = double(skirt.x) + originX;
            const double py = double(skirt.y) + originY;
            const double pz = double(skirt.z) + originZ;
            const double length = std::sqrt(px * px + py * py + pz * pz);
            if (length > 0.0) {
                const double down = depthM / length;
                skirt.x = float(double(skirt.x) - px * down);
                skirt.y = float(double(skirt.y) - py * down);
                skirt.z = float(double(skirt.z) - pz * down);
            }
            vertices->append(skirt);
        }
    };
    vertices->reserve(vertices->size() + 4 * side);
    appendStrip(0, 1);                 // north
    appendStrip(cells * side, 1);      // south
    appendStrip(0, side);              // west
    appendStrip(cells, side);          // east
}
