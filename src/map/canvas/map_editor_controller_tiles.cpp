/*
 * Turns a rectangle dragged on the 2D view into a range of web map tiles, and converts that range
 * to other zooms or to a longitude and latitude rectangle. The shared state is tileSelection:
 * updateTileSelectionOverlay replaces it, the clearing methods reset it, and the two range readers
 * work from it. Updating sends no signal, while clearTileSelectionOverlay signals only if a valid
 * selection was dropped.
 */
#include "map/canvas/map_editor_controller.h"

#include "config/geo_web_mercator.h"
#include "map/map_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinTileZoom = 1;
constexpr int kMaxTileZoom = 19;

int tilesPerAxis(int zoom)
{
    return 1 << zoom;
}

} // namespace

int MapEditorController::tileZoomForView(double zoom)
{
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(zoom))
        return kMinTileZoom;
    return int(std::clamp(std::round(zoom), double(kMinTileZoom), double(kMaxTileZoom)));
}

bool MapEditorController::clearTileSelectionOverlayState()
{
    const bool wasValid = tileSelection.valid;
    tileSelection = {};
    return wasValid;
}

void MapEditorController::clearTileSelectionOverlay()
{
    if (clearTileSelectionOverlayState())
        emit signalStateChanged();
}

// Columns stay unwrapped so a rectangle across the antimeridian keeps one
// continuous range; rows end at the map's edges.
void MapEditorController::updateTileSelectionOverlay(QRect rect, QSize viewportSize)
{
    // An empty or inverted rectangle drops the previous selection instead of keeping it.
    if (!rect.isValid()) {
        tileSelection = {};
        return;
    }
    const double viewZoom = mapModel->view2dContinuousZoom();
    const int z = tileZoomForView(viewZoom);
    const int n = tilesPerAxis(z);
    const double cx = GeoWebMercator::lonToTileX(mapModel->centerLon(), z);
    const double cy = GeoWebMercator::latToTileY(mapModel->centerLat(), z);
    // Tiles are chosen at a whole zoom but drawn at the continuous one. At view zoom 12.4, z is 12
    // and a tile is drawn 2^0.4, about 1.32, times its nominal size.
    const double tilePx = GeoWebMercator::kTileSize * std::exp2(viewZoom - z);
    const auto row = [&](int y) { return (y - viewportSize.height() / 2.0) / tilePx + cy; };
    const auto column = [&](int x) { return (x - viewportSize.width() / 2.0) / tilePx + cx; };

    const double firstRow = std::floor(std::min(row(rect.top()), row(rect.bottom())));
    const double lastRow = std::floor(std::max(row(rect.top()), row(rect.bottom())));
    // Tested before clamping, since clamping would turn a rectangle wholly above or below the map
    // into a selection of the edge row.
    if (firstRow >= n || lastRow < 0) {
        tileSelection = {};
        return;
    }
    TileSelection selection;
    selection.zoom = z;
    selection.yMin = int(std::clamp(firstRow, 0.0, double(n - 1)));
    selection.yMax = int(std::min(lastRow, double(n - 1)));
    selection.xMin = int(std::floor(std::min(column(rect.left()), column(rect.right()))));
    selection.xMax = int(std::floor(std::max(column(rect.left()), column(rect.right()))));
    selection.valid = selection.xMax >= selection.xMin && selection.yMax >= selection.yMin;
    tileSelection = selection;
}

MapEditorController::TileSelection MapEditorController::tileSelectionRange(int zoom) const
{
    TileSelection range;
    range.zoom = zoom;
    if (!tileSelection.valid || zoom < kMinTileZoom || zoom > kMaxTileZoom)
        return range;
    const double f = GeoWebMercator::zoomScale(zoom, tileSelection.zoom);
    const double last = tilesPerAxis(zoom) - 1;
    range.xMin = int(std::floor(tileSelection.xMin * f));
    // The far edge is scaled as an exclusive bound, then made inclusive again. Columns 5 to 6
    // become 10 to 13 with f = 2, and 2 to 3 with f = 0.5, so the result covers the whole
    // selection.
    range.xMax = int(std::ceil((tileSelection.xMax + 1) * f)) - 1;
    range.yMin = int(std::clamp(std::floor(tileSelection.yMin * f), 0.0, last));
    range.yMax = int(std::clamp(std::ceil((tileSelection.yMax + 1) * f) - 1, 0.0, last));
    range.valid = range.xMin <= range.xMax && range.yMin <= range.yMax;
    return range;
}

CoordinateWGS84Rect MapEditorController::tileSelectionRectWgs84() const
{
    const TileSelection& t = tileSelection;
    CoordinateWGS84Rect rect;
    rect.northWest.longitude =
        GeoWebMercator::normalizeLongitude(GeoWebMercator::tileXToLon(t.xMin, t.zoom));
    rect.northWest.latitude = GeoWebMercator::tileYToLat(t.yMin, t.zoom);
    // The far edge of a tile is the near edge of the next one, hence the + 1. Both longitudes are
    // normalized separately, so across the antimeridian the west value can be greater than the
    // east one.
    rect.southEast.longitude =
        GeoWebMercator::normalizeLongitude(GeoWebMercator::tileXToLon(t.xMax + 1, t.zoom));
    rect.southEast.latitude = GeoWebMercator::tileYToLat(t.yMax + 1, t.zoom);
    return rect;
}
