/*
 * Maps longitude and latitude to fractional tile positions on a map 2^zoom tiles wide, and back;
 * world pixels are those positions times the tile size. Latitude is clamped on the way in, while
 * longitude is wrapped only on the way back from pixels.
 */
#include "config/geo_web_mercator.h"

#include <algorithm>
#include <cmath>

namespace GeoWebMercator {
namespace {

int tileCount(int zoom)
{
    // Holds for zoom 0 to 30, where the count is a positive int.
    return 1 << zoom;
}

double clampLatitude(double latitude)
{
    // Keeps tan and 1/cos away from the poles, where they grow without bound.
    return std::clamp(latitude, -kLatitudeLimit, kLatitudeLimit);
}

// Whole map widths that move value nearest to reference; halves round away
// from zero.
double wrapShift(double value, double reference, double mapWidth)
{
    return std::round((reference - value) / mapWidth);
}

} // namespace

double normalizeLongitude(double longitude)
{
    // fmod keeps the sign of its first operand: -190 gives -10, then 350, then 170. The result is
    // in -180 up to but excluding 180, so 180 becomes -180.
    double r = std::fmod(longitude + 180.0, 360.0);
    if (r < 0.0)
        r += 360.0;
    return r - 180.0;
}

int wrapTileX(int tileX, int zoom)
{
    const int n = tileCount(zoom);
    const int r = tileX % n;
    return r < 0 ? r + n : r;
}

double nearestWrappedTileX(double tileX, double referenceTileX, int zoom)
{
    const double n = tileCount(zoom);
    // At zoom 3, tile 0.5 with reference 7.75 gives round(7.25 / 8) = 1 and moves to 8.5.
    return tileX + wrapShift(tileX, referenceTileX, n) * n;
}

double nearestWrappedWorldPixelX(double worldPixelX, double referencePixelX, int zoom)
{
    const double n = tileCount(zoom);
    const double tileX = worldPixelX / kTileSize;
    const double k = wrapShift(tileX, referencePixelX / kTileSize, n);
    return (tileX + k * n) * kTileSize;
}

double zoomScale(int zoomA, int zoomB)
{
    return std::ldexp(1.0, zoomA - zoomB);
}

double metersPerPixel(double latitude, int zoom)
{
    const double phi = clampLatitude(latitude) * kDegreesToRadians;
    return std::cos(phi) * kEquatorialCircumference / (std::ldexp(1.0, zoom) * kTileSize);
}

double lonToTileX(double longitude, int zoom)
{
    return (longitude + 180.0) / 360.0 * tileCount(zoom);
}

double latToTileY(double latitude, int zoom)
{
    const double phi = clampLatitude(latitude) * kDegreesToRadians;
    // Rows count from the north: at the equator the logarithm is 0, giving half the tile count.
    return 0.5 * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) * tileCount(zoom);
}

double tileXToLon(double tileX, int zoom)
{
    return tileX / tileCount(zoom) * 360.0 - 180.0;
}

double tileYToLat(double tileY, int zoom)
{
    return std::atan(std::sinh(kPi - kTwoPi * tileY / tileCount(zoom))) * kRadiansToDegrees;
}

QPointF lonLatToWorldPixel(double longitude, double latitude, int zoom)
{
    return {lonToTileX(longitude, zoom) * kTileSize, latToTileY(latitude, zoom) * kTileSize};
}

CoordinateWGS84 worldPixelToLonLat(double worldPixelX, double worldPixelY, int zoom)
{
    CoordinateWGS84 coordinate;
    coordinate.longitude = normalizeLongitude(tileXToLon(worldPixelX / kTileSize, zoom));
    coordinate.latitude = tileYToLat(worldPixelY / kTileSize, zoom);
    return coordinate;
}

} // namespace GeoWebMercator
