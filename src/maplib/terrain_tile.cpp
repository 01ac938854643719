/*
 * Holds the rules a terrain tile must meet and the naming of its file. encodeTerrainTile runs
 * isValidTerrainTile before it writes anything, and the relative path is built only from an id and
 * address that pass the same checks as the tile's own.
 */
#include "maplib/terrain_tile.h"

#include "maplib/terrain_tile_codec.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace Zarvo::Map {

namespace {

// Returns false so that a failed check can report its text and leave in one statement; a null
// error drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The tile file keeps the resolution as a 32-bit float, so a finite double such as 1e39 is refused
// here, before the encoder narrows it.
bool fitsFloat(double value)
{
    return std::isfinite(value) && value >= 0.0
           && value <= static_cast<double>(std::numeric_limits<float>::max());
}

} // namespace

bool isValidTerrainTile(const TerrainTile& tile, QString* error)
{
    // Cleared first, so a valid tile leaves no text from an earlier call.
    if (error)
        error->clear();
    if (!isValidTerrainTileAddress(tile.address()))
        return fail(error, QStringLiteral("Invalid terrain tile XYZ address"));
    if (!isValidTerrainDatasetId(tile.datasetId))
        return fail(error, QStringLiteral("Invalid terrain dataset identifier"));
    if (!fitsFloat(tile.nominalResolutionM))
        return fail(error, QStringLiteral("Invalid terrain nominal resolution"));
    if (!isValidTerrainVerticalDatum(tile.verticalDatum))
        return fail(error, QStringLiteral("Invalid terrain vertical datum"));
    if (tile.elevationsM.size() != kTerrainTileSampleCount) {
        return fail(error, QStringLiteral("Terrain tile must contain exactly %1 elevation samples")
                               .arg(kTerrainTileSampleCount));
    }
    // NaN samples pass the loop, but at least one real height is needed: without one the encoder
    // has no minimum to store.
    bool anyFinite = false;
    for (float value : tile.elevationsM) {
        if (std::isinf(value)) {
            return fail(
                error, QStringLiteral("Terrain tile samples must be finite or NaN no-data values"));
        }
        anyFinite = anyFinite || std::isfinite(value);
    }
    if (!anyFinite)
        return fail(error, QStringLiteral("Terrain tile contains no finite elevation samples"));
    return true;
}

QString normalizedTerrainTileRelativePath(const QString& datasetId,
                                          const TerrainTileAddress& address)
{
    // The id rules exclude '/' and a leading '.', so the id stays a single directory name, and
    // '%', which later arg calls could take for a placeholder.
    if (!isValidTerrainDatasetId(datasetId) || !isValidTerrainTileAddress(address))
        return {};
    return QDir::cleanPath(QStringLiteral("v%1/%2/%3/%4/%5.%6")
                               .arg(kTerrainTileFormatVersion)
                               .arg(datasetId)
                               .arg(address.zoom)
                               .arg(address.x)
                               .arg(address.y)
                               .arg(terrainTileFileExtension()));
}

QString terrainTileFileExtension()
{
    return QStringLiteral("zrvterrain");
}

QString terrainTileMimeType()
{
    return QStringLiteral("application/vnd.zarvo.terrain");
}

} // namespace Zarvo::Map
