#include "maplib/copernicus_source.h"

#include <cmath>
#include <cstdlib>

namespace Zarvo::Map {

namespace {

constexpr double kWholeDegreeTolerance = 1e-12;

QString coordinatePart(int value, char positive, char negative, int digits)
{
    return QStringLiteral("%1%2_00")
        .arg(QLatin1Char(value >= 0 ? positive : negative))
        .arg(std::abs(value), digits, 10, QLatin1Char('0'));
}

} // namespace

QString sourceTileBaseName(const CopernicusSourceAddress& address)
{
    return QStringLiteral("Copernicus_DSM_COG_10_%1_%2_DEM")
        .arg(coordinatePart(address.latitude, 'N', 'S', 2),
             coordinatePart(address.longitude, 'E', 'W', 3));
}

QString sourceTileKey(const CopernicusSourceAddress& address)
{
    return QStringLiteral("%1:%2").arg(address.latitude).arg(address.longitude);
}

int sourceLatitudeIndex(double latitude)
{
    if (latitude <= -90.0)
        return -90;
    if (latitude >= 90.0)
        return 89;
    const double nearest = std::round(latitude);
    if (std::abs(latitude - nearest) <= kWholeDegreeTolerance)
        return static_cast<int>(nearest) - 1;
    return static_cast<int>(std::floor(latitude));
}

int sourceLongitudeIndex(double longitude)
{
    if (longitude >= 180.0)
        return 179;
    if (longitude <= -180.0)
        return -180;
    return static_cast<int>(std::floor(longitude));
}

} // namespace Zarvo::Map
