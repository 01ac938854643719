#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Zarvo::Map {

// The numbers are also the datum codes of the normalized terrain tile file.
enum class TerrainVerticalDatum : std::int32_t {
    Unknown = 0,
    Wgs84Ellipsoid = 1,
    Egm96 = 2,
    Egm2008 = 3,
    Local = 4,
};

enum class TerrainVerticalReference : std::int32_t {
    Unknown = 0,
    Ellipsoidal = 1,
    Orthometric = 2,
    Local = 3,
};

// Values outside the enumeration are treated as unknown by the text functions.
QString terrainVerticalDatumId(TerrainVerticalDatum datum);
QString terrainVerticalDatumDisplayName(TerrainVerticalDatum datum);
// A null string for datums without an EPSG code.
QString terrainVerticalDatumAuthorityCode(TerrainVerticalDatum datum);
// The id followed by the EPSG code in parentheses when there is one.
QString terrainVerticalDatumLabel(TerrainVerticalDatum datum);
TerrainVerticalReference terrainVerticalReference(TerrainVerticalDatum datum);
QString terrainVerticalReferenceId(TerrainVerticalReference reference);

bool isValidTerrainVerticalDatum(TerrainVerticalDatum datum);
bool isExplicitTerrainVerticalDatum(TerrainVerticalDatum datum);
// The datums an elevation answer may be asked to be expressed in.
bool isRequestableTerrainVerticalDatum(TerrainVerticalDatum datum);

// Trimmed, case-insensitive match against the ids, "unknown" included.
std::optional<TerrainVerticalDatum> terrainVerticalDatumFromId(const QString& text);

} // namespace Zarvo::Map
