/*
 * Describes the coordinate references an EPANET map may use and converts their points to longitude
 * and latitude. Degree-based codes are only range-checked and copied, while the two Kentucky codes
 * go through one shared Lambert projection in metres.
 */
#include "import/epanet_coordinate_reference.h"

#include <GeographicLib/LambertConformalConic.hpp>

#include <array>
#include <cmath>

namespace {

// The switch in transformEpanetEpsgToWgs84 handles these same four codes, so a code added here
// needs a branch there too.
constexpr std::array<EpanetCoordinateReferenceDefinition, 4> definitions{{
    {4326, "WGS 84", EpanetLinearUnit::Degree, false},
    {4269, "NAD83", EpanetLinearUnit::Degree, true},
    {3088, "NAD83 / Kentucky Single Zone", EpanetLinearUnit::Metre, true},
    {3089, "NAD83 / Kentucky Single Zone (ftUS)", EpanetLinearUnit::UsSurveyFoot, true},
}};

constexpr double centralMeridian = -85.75;
constexpr double originLatitude = 36.3333333333333;
constexpr double falseEasting = 1500000.0;
constexpr double metresPerUsSurveyFoot = 1200.0 / 3937.0;

bool validPosition(double longitude, double latitude)
{
    return std::isfinite(longitude) && std::isfinite(latitude) && longitude >= -180.0
           && longitude <= 180.0 && latitude >= -90.0 && latitude <= 90.0;
}

// GRS80 with the two standard parallels of the Kentucky Single Zone; built
// once, then only read.
const GeographicLib::LambertConformalConic& kentuckySingleZoneProjection()
{
    static const GeographicLib::LambertConformalConic projection(
        6378137.0, 0.003352810681182319, 37.0833333333333, 38.6666666666667, 1.0);
    return projection;
}

bool reverseKentuckySingleZone(double eastingM, double northingM, double falseEastingM,
                               double falseNorthingM, CoordinateWGS84& position)
{
    const GeographicLib::LambertConformalConic& projection = kentuckySingleZoneProjection();
    double x0 = 0.0;
    double y0 = 0.0;
    // The library's y axis does not start at the zone's origin latitude, so the origin is
    // projected first and its offset added back. An easting and northing equal to the false ones
    // then give exactly x0 and y0, which is the origin itself.
    projection.Forward(centralMeridian, originLatitude, centralMeridian, x0, y0);
    double latitude = 0.0;
    double longitude = 0.0;
    projection.Reverse(centralMeridian, eastingM + x0 - falseEastingM,
                       northingM + y0 - falseNorthingM, latitude, longitude);
    if (!validPosition(longitude, latitude))
        return false;
    position.longitude = longitude;
    position.latitude = latitude;
    return true;
}

} // namespace

bool epanetCoordinateReferenceDefinition(int epsgCode,
                                         EpanetCoordinateReferenceDefinition& definition)
{
    // Filled before the search, so an unknown code never leaves a caller's old name or unit
    // behind.
    definition = EpanetCoordinateReferenceDefinition{epsgCode, "", EpanetLinearUnit::Degree, false};
    for (const EpanetCoordinateReferenceDefinition& entry : definitions) {
        if (entry.epsgCode == epsgCode) {
            definition = entry;
            return true;
        }
    }
    return false;
}

bool transformEpanetEpsgToWgs84(int epsgCode, double x, double y, CoordinateWGS84& position)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    switch (epsgCode) {
    case 4326:
    case 4269:
        // x is taken as longitude and y as latitude.
        if (!validPosition(x, y))
            return false;
        position.longitude = x;
        position.latitude = y;
        return true;
    case 3088: return reverseKentuckySingleZone(x, y, falseEasting, 1000000.0, position);
    case 3089:
        // Feet become metres before the false origin is taken off: an x of 4921250 US survey feet
        // is 1500000 m, the false easting.
        return reverseKentuckySingleZone(x * metresPerUsSurveyFoot, y * metresPerUsSurveyFoot,
                                         falseEasting, 999999.9998983998, position);
    default: return false;
    }
}
