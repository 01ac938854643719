#pragma once

#include <QHash>
#include <QVector3D>

#include <cstdint>

class MapTerrainRepository;
struct MapTerrainTile;

// A bounding sphere of a quadtree node in ECEF metres.
struct QuadtreeSphere {
    QVector3D centre;
    double radius = 0.0;
};

// The cached terrain tiles one selection looks at, each asked of the
// repository once; misses are remembered too.
class TerrainTileLookup {
public:
    explicit TerrainTileLookup(const MapTerrainRepository* repository) : repository(repository) {}

    const MapTerrainTile* tile(int zoom, unsigned x, unsigned y);

private:
    const MapTerrainRepository* repository;
    QHash<std::uint64_t, const MapTerrainTile*> tiles;
};

// The sphere around a node's four corners and centre at a height.
QuadtreeSphere quadtreeNodeBoundingSphere(int zoom, int x, int y, double heightM);

// The node sphere grown to hold the terrain relief under the node (the finest
// usable cached ancestor from the terrain zoom down to 8, else 0 to 9000 m);
// without a lookup, or at zoom 7 and coarser, the sphere at height 0.
QuadtreeSphere quadtreeNodeVisibilityBoundingSphere(int zoom, int x, int y,
                                                    TerrainTileLookup* lookup,
                                                    double verticalExaggeration);
