#pragma once

#include <QString>

namespace Zarvo::Map {

// A 1 x 1 degree source tile of the Copernicus GLO-30 model, named by its
// south-west corner in whole degrees.
struct CopernicusSourceAddress {
    int latitude = 0;
    int longitude = 0;

    friend bool operator==(const CopernicusSourceAddress&, const CopernicusSourceAddress&)
        = default;
};

// "Copernicus_DSM_COG_10_N47_00_E008_00_DEM" for the cell at 47 N, 8 E.
QString sourceTileBaseName(const CopernicusSourceAddress& address);
// "<latitude>:<longitude>", for example "-1:-71".
QString sourceTileKey(const CopernicusSourceAddress& address);

// The cell row of a latitude. A latitude on a whole degree belongs to the
// cell below it, where it is the first (northern) row.
int sourceLatitudeIndex(double latitude);
// The cell column of a longitude. A longitude on a whole degree belongs to
// the cell east of it.
int sourceLongitudeIndex(double longitude);

} // namespace Zarvo::Map
