#pragma once

#include "maplib/copernicus_source.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Copernicus-like source GeoTIFFs written by the tests with libtiff, and the
// heights they hold.
namespace zarvo::test {

// The dataset name the provider stores its tiles under.
inline const QString kDataset = QStringLiteral("copernicus-glo30");

// Height as a plane in longitude and latitude; bilinear interpolation
// reproduces it exactly, and a latitude term catches a north/south flip.
struct PlaneHeights {
    double offset = 500.0;
    double perDegreeLongitude = 1000.0;
    double perDegreeLatitude = 2000.0;
    double originLatitude = 47.0;
    double originLongitude = 8.0;

    double at(double latitude, double longitude) const
    {
        return offset + perDegreeLongitude * (longitude - originLongitude)
               + perDegreeLatitude * (latitude - originLatitude);
    }
};

struct SourceTileLayout {
    bool tiled = false;
    bool deflate = false;
    int width = 40;
    int height = 24;
};

// Value of pixel (column, row).
using PixelValue = std::function<float(int column, int row)>;

// Writes a one-band float32 GeoTIFF; tiled files use 16 x 16 tiles, stripped
// ones 5 rows per strip (so that neither divides the raster evenly).
void writeFloatTiff(const QString& path, const SourceTileLayout& layout, const PixelValue& value);
// A one-band 16-bit integer GeoTIFF.
void writeInt16Tiff(const QString& path, int width, int height);

// The plane sampled at the pixel positions of a cell: column c and row r lie
// at longitude lon0 + c / width and latitude lat0 + 1 - r / height.
PixelValue planePixels(const PlaneHeights& plane, const Zarvo::Map::CopernicusSourceAddress& cell,
                       const SourceTileLayout& layout);

// Where the provider keeps a source tile below its providers directory.
QString cachedSourceTilePath(const QString& providersDirectory,
                             const Zarvo::Map::CopernicusSourceAddress& cell);
// Writes the plane tile of a cell into the provider cache.
void cacheSourceTile(const QString& providersDirectory,
                     const Zarvo::Map::CopernicusSourceAddress& cell, const PlaneHeights& plane,
                     const SourceTileLayout& layout = {});
// The bytes of the plane tile of a cell, as a server would send them.
QByteArray sourceTileBytes(const Zarvo::Map::CopernicusSourceAddress& cell,
                           const PlaneHeights& plane, const SourceTileLayout& layout = {});

// Latitude and longitude of grid sample (column, row) of a Web Mercator tile.
double tileSampleLatitude(int zoom, unsigned y, int row);
double tileSampleLongitude(int zoom, unsigned x, int column);

} // namespace zarvo::test
