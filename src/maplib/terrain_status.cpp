/*
 * Translates the terrain enumerations into text ids and, for origins, back again. The tables are
 * indexed by the numeric enumeration value, so their order must follow the declarations. idOf
 * serves the four functions that write ids, while terrainDataOriginFromId searches the origin
 * table.
 */
#include "maplib/terrain_status.h"

#include <array>
#include <cstddef>

namespace Zarvo::Map {

namespace {

constexpr std::array kOriginIds{"unknown", "cache", "remote", "offline-package", "local-dataset"};

// Position is meaning here: TileUnavailable is 5 and picks the sixth entry. A value inserted in
// the enumeration needs its id at the same place.
constexpr std::array kTileLookupIds{
    "ready",           "disabled",        "not-initialized",
    "invalid-dataset", "invalid-address", "tile-unavailable",
    "tile-read-error", "corrupt-tile",    "remote-fetch-error",
    "provider-error",
};

constexpr std::array kElevationLookupIds{
    "ready",
    "disabled",
    "not-initialized",
    "invalid-coordinate",
    "invalid-dataset",
    "invalid-vertical-datum",
    "vertical-datum-conversion-unavailable",
    "outside-coverage",
    "tile-unavailable",
    "tile-read-error",
    "corrupt-tile",
    "remote-fetch-error",
    "provider-error",
    "no-data",
};

constexpr std::array kProviderFetchIds{
    "ready",         "unsupported-dataset", "unsupported-address", "source-unavailable",
    "network-error", "source-read-error",   "conversion-error",    "cancelled",
};

// The id of an enumeration value, or the fallback id for a value outside the table.
template <std::size_t N, typename Enum>
QString idOf(const std::array<const char*, N>& ids, Enum value, const char* fallback)
{
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and takes the
    // fallback.
    const auto index = static_cast<std::uint32_t>(value);
    return QString::fromLatin1(index < N ? ids[index] : fallback);
}

} // namespace

QString terrainDataOriginId(TerrainDataOrigin origin)
{
    return idOf(kOriginIds, origin, "unknown");
}

std::optional<TerrainDataOrigin> terrainDataOriginFromId(const QString& text)
{
    // The table is all lower case, so " Remote " becomes "remote", matches index 2 and gives
    // Remote.
    const QString id = text.trimmed().toLower();
    for (std::size_t i = 0; i < kOriginIds.size(); ++i) {
        if (id == QLatin1String(kOriginIds[i]))
            return static_cast<TerrainDataOrigin>(i);
    }
    // Empty or unmatched text gives nothing, which callers can tell apart from the id "unknown".
    return std::nullopt;
}

QString terrainTileLookupStatusId(TerrainTileLookupStatus status)
{
    return idOf(kTileLookupIds, status, "tile-unavailable");
}

QString terrainElevationLookupStatusId(TerrainElevationLookupStatus status)
{
    return idOf(kElevationLookupIds, status, "tile-unavailable");
}

QString terrainProviderFetchStatusId(TerrainProviderFetchStatus status)
{
    return idOf(kProviderFetchIds, status, "source-unavailable");
}

} // namespace Zarvo::Map
