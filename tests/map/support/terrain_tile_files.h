#pragma once

#include "maplib/checksum_crc32.h"
#include "maplib/terrain_data.h"
#include "maplib/terrain_tile_codec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <limits>

// Normalized terrain tile files for the tests: encoded by the store's own
// writer, then patched field by field.
namespace terrain_tile_files {

// The terrain dataset the map tests store their tiles under.
inline const QString kDataset = QStringLiteral("copernicus-glo30");

inline constexpr qsizetype fixedHeaderLength = 64;

// A tile whose heights form a plane: base at the north-west sample, rising
// by the given metres per sample eastwards and southwards.
inline QByteArray planeTile(const QString& dataset, int zoom, unsigned x, unsigned y, float base,
                            float eastPerSample, float southPerSample,
                            Zarvo::Map::TerrainVerticalDatum datum)
{
    Zarvo::Map::TerrainTile tile;
    tile.zoom = zoom;
    tile.x = x;
    tile.y = y;
    tile.datasetId = dataset;
    tile.nominalResolutionM = 30.0;
    tile.verticalDatum = datum;
    for (int row = 0; row < Zarvo::Map::kTerrainTileGridSize; ++row) {
        for (int column = 0; column < Zarvo::Map::kTerrainTileGridSize; ++column)
            tile.elevationsM.append(base + eastPerSample * float(column)
                                    + southPerSample * float(row));
    }
    return Zarvo::Map::encodeTerrainTile(tile, nullptr);
}

// A tile whose heights rise by a metre per sample, in storage order, from
// `base`.
inline QByteArray rampTile(const QString& dataset, int zoom, unsigned x, unsigned y,
                           float base = 100.0F)
{
    return planeTile(dataset, zoom, x, y, base, 1.0F, float(Zarvo::Map::kTerrainTileGridSize),
                     Zarvo::Map::TerrainVerticalDatum::Egm2008);
}

// A tile of one height everywhere, as the terrain stores write them.
inline Zarvo::Map::TerrainTile flatTile(const QString& dataset,
                                        const Zarvo::Map::TerrainTileAddress& address, float height)
{
    Zarvo::Map::TerrainTile tile;
    tile.zoom = address.zoom;
    tile.x = address.x;
    tile.y = address.y;
    tile.datasetId = dataset;
    tile.nominalResolutionM = 30.0;
    tile.verticalDatum = Zarvo::Map::TerrainVerticalDatum::Egm2008;
    tile.elevationsM = QList<float>(Zarvo::Map::kTerrainTileSampleCount, height);
    return tile;
}

// Writes the tile where a terrain store over that base directory looks for
// it; the file's bytes, or none when the store or the file cannot be set up.
inline QByteArray storeNormalizedTile(const QString& baseDirectory,
                                      const Zarvo::Map::TerrainTile& tile)
{
    Zarvo::Map::TerrainData::Config config;
    config.enabled = true;
    config.baseDirectory = baseDirectory;
    Zarvo::Map::TerrainData store(config);
    if (!store.initialize(nullptr))
        return {};
    const QString path = store.normalizedTilePath(tile.datasetId, tile.address());
    const QByteArray bytes = Zarvo::Map::encodeTerrainTile(tile, nullptr);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return bytes;
}

template <typename T> void setField(QByteArray& bytes, qsizetype offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

inline void setFloat(QByteArray& bytes, qsizetype offset, float value)
{
    setField(bytes, offset, std::bit_cast<std::uint32_t>(value));
}

inline qsizetype payloadOffset(const QByteArray& bytes)
{
    return fixedHeaderLength + qFromLittleEndian<std::uint16_t>(bytes.constData() + 48);
}

// Puts the raw samples in place and makes the checksum match again.
inline void setSamples(QByteArray& bytes, const QList<std::uint16_t>& samples)
{
    const qsizetype offset = payloadOffset(bytes);
    for (qsizetype i = 0; i < samples.size(); ++i)
        setField(bytes, offset + 2 * i, samples[i]);
    setField(bytes, 60,
             Zarvo::Map::checksumCrc32(QByteArrayView(bytes).sliced(offset, bytes.size() - offset)));
}

} // namespace terrain_tile_files
