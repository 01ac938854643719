#pragma once

#include "config/coordinate_wgs84.h"

#include <QPointF>

// Tile and pixel arithmetic of the spherical Web Mercator projection with
// 256-pixel tiles in XYZ numbering: zoom z has 2^z tiles per axis, x grows
// eastward from longitude -180 and y southward from the top edge.
// Pure and reentrant; non-finite input gives non-finite output.
namespace GeoWebMercator {

inline constexpr double kTileSize = 256.0;
inline constexpr double kLatitudeLimit = 85.05112878;
inline constexpr double kEquatorialCircumference = 40075016.68557849;
inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// Wraps into [-180, 180); 180 becomes -180.
double normalizeLongitude(double longitude);
// Tile x wrapped into 0 .. 2^zoom - 1.
int wrapTileX(int tileX, int zoom);
// The copy of tileX, shifted by whole map widths, nearest to the reference.
double nearestWrappedTileX(double tileX, double referenceTileX, int zoom);
double nearestWrappedWorldPixelX(double worldPixelX, double referencePixelX, int zoom);
// 2^(zoomA - zoomB).
double zoomScale(int zoomA, int zoomB);
double metersPerPixel(double latitude, int zoom);

double lonToTileX(double longitude, int zoom);
double latToTileY(double latitude, int zoom);
double tileXToLon(double tileX, int zoom);
double tileYToLat(double tileY, int zoom);

QPointF lonLatToWorldPixel(double longitude, double latitude, int zoom);
CoordinateWGS84 worldPixelToLonLat(double worldPixelX, double worldPixelY, int zoom);

} // namespace GeoWebMercator
