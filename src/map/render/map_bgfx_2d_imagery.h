#pragma once

// Which web-map tiles cover a 2D view, where each lands on screen, which
// missing tiles to fetch first and which resident ancestors or children
// stand in for them meanwhile. A pure computation: residency is asked
// through a callback.

#include <QtGlobal>

#include <functional>
#include <vector>

namespace MapBgfx2dImagery {

// Screen pixels from the viewport's top-left corner, y down; the centre is
// in normalised Web Mercator units.
struct Camera {
    double centerX = 0.0;
    double centerY = 0.0;
    // The world is 256 * 2^zoom pixels wide.
    double zoom = 0.0;
    double viewportWidth = 0.0;
    double viewportHeight = 0.0;
};

// Row 0 is the northern edge; x is wrapped into 0 .. 2^z - 1.
struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId&, const TileId&) = default;
};

// One textured screen rectangle showing the part (uMin, vMin)..(uMax, vMax)
// of the tile's image, v downward.
struct Quad {
    TileId tile;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double uMin = 0.0;
    double vMin = 0.0;
    double uMax = 1.0;
    double vMax = 1.0;
};

// priority: squared distance in whole tiles to the tile under the centre;
// smaller is more urgent.
struct Request {
    TileId tile;
    int priority = 0;
};

struct Layout {
    int zoom = 0;
    // Ancestor fallbacks, then child fallbacks, then exact tiles.
    std::vector<Quad> quads;
    // Missing tiles of level zoom, most urgent first.
    std::vector<Request> requests;
    // Changes with the level and the visible tile range; 0 for an invalid
    // camera.
    quint64 signature = 0;
};

using HasTileFn = std::function<bool(const TileId&)>;

Layout buildLayout(const Camera& camera, int minZoom, int maxZoom, const HasTileFn& hasTile);

} // namespace MapBgfx2dImagery
