/*
 * Converts a TerrainTile to and from a little-endian file: a 64-byte fixed header, the dataset id,
 * then 4225 two-byte samples. Encoding validates the tile, maps its heights to 16-bit codes
 * through a minimum and a scale, and writes the three parts in order. Decoding checks the header,
 * the address and id, and the payload checksum before it turns codes back into floats. Heights are
 * rounded to the nearest step, so a round trip is not exact.
 */
#include "maplib/terrain_tile_codec.h"

#include "maplib/checksum_crc32.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zarvo::Map {

namespace {

constexpr char kMagic[8] = {'Z', 'R', 'V', 'T', 'R', 'N', 0, 0};
constexpr int kFixedHeaderLength = 64;
constexpr int kPayloadLength = kTerrainTileSampleCount * 2;
// Reserved for NaN, which leaves codes 0 to 65534 for real heights.
constexpr std::uint16_t kNoDataCode = 65535;
constexpr std::uint16_t kLargestCode = 65534;
constexpr std::uint8_t kWebMercatorProjection = 1;
constexpr std::uint8_t kQuantizedU16Encoding = 1;

// Little-endian field writer over a byte array reserved in full beforehand.
class FieldWriter {
public:
    explicit FieldWriter(qsizetype size) { bytes_.reserve(size); }

    // The type T sets the field width, so callers name it where a constant is wider: an int grid
    // size put as it is would take four bytes and shift all later fields.
    template <typename T> void put(T value)
    {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        bytes_.append(buffer, sizeof(T));
    }
    void putFloat(float value) { put(std::bit_cast<std::uint32_t>(value)); }
    void putBytes(QByteArrayView bytes) { bytes_.append(bytes); }
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// Does no bounds check; the size tests in terrainTileFormatError must have passed before a header
// offset is read.
template <typename T> T field(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

float floatField(const QByteArray& bytes, qsizetype offset)
{
    return std::bit_cast<float>(field<std::uint32_t>(bytes, offset));
}

QByteArray encodeFailure(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return {};
}

std::optional<TerrainTile> decodeFailure(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

struct Quantization {
    float minimum = 0.0F;
    float scale = 0.0F;
};

// Spreads the finite heights over the codes. Heights from 100 to 755.34 m have a range of 655.34,
// and 655.34 / 65534 gives a scale of 0.01 m per code.
std::optional<Quantization> quantizationOf(const QList<float>& elevations)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (float value : elevations) {
        if (std::isfinite(value)) {
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    }
    // Taken in double because the difference of two floats can exceed the float range, as with
    // -3e38 and 3e38.
    const double range = static_cast<double>(maximum) - static_cast<double>(minimum);
    // A flat tile gets scale 0; its samples are all stored as code 0 and decode to the minimum.
    if (!(range > 0.0))
        return Quantization{minimum, 0.0F};
    const auto scale = static_cast<float>(range / kLargestCode);
    if (!std::isfinite(scale))
        return std::nullopt;
    return Quantization{minimum, scale};
}

// With minimum 100 and scale 0.01, a height of 350.25 becomes code 25025.
std::uint16_t quantize(float value, const Quantization& q)
{
    if (!std::isfinite(value))
        return kNoDataCode;
    // A range too small for a float step is stored flat.
    if (q.scale <= 0.0F)
        return 0;
    const double code = std::round((static_cast<double>(value) - static_cast<double>(q.minimum))
                                   / static_cast<double>(q.scale));
    // The scale lost precision when narrowed to float; the clamp keeps a height from ever reaching
    // the no-data code.
    return static_cast<std::uint16_t>(std::clamp(code, 0.0, static_cast<double>(kLargestCode)));
}

QByteArray encodePayload(const QList<float>& elevations, const Quantization& q)
{
    FieldWriter payload(kPayloadLength);
    for (float value : elevations)
        payload.put(quantize(value, q));
    return payload.take();
}

// Written as the enumeration's own number, because decodeTerrainTile casts the byte straight back.
// A datum that is not explicit is stored as 0.
std::uint8_t datumCode(TerrainVerticalDatum datum)
{
    return isExplicitTerrainVerticalDatum(datum) ? static_cast<std::uint8_t>(datum) : 0;
}

bool reservedFieldsAreZero(const QByteArray& bytes)
{
    return bytes[19] == 0 && bytes[25] == 0 && bytes[26] == 0 && bytes[27] == 0
           && field<std::uint16_t>(bytes, 50) == 0;
}

// The decoder works with the compiled-in sizes, so the header must state exactly 65, 65, 4225
// samples and 8450 bytes.
bool gridIsStandard(const QByteArray& bytes)
{
    return field<std::uint16_t>(bytes, 20) == kTerrainTileGridSize
           && field<std::uint16_t>(bytes, 22) == kTerrainTileGridSize
           && field<std::uint32_t>(bytes, 52) == static_cast<std::uint32_t>(kTerrainTileSampleCount)
           && field<std::uint32_t>(bytes, 56) == static_cast<std::uint32_t>(kPayloadLength);
}

bool isFiniteNonNegative(float value)
{
    return std::isfinite(value) && value >= 0.0F;
}

} // namespace

// Covers only the format itself; lengths, elevation metadata, address, id and checksum are left to
// decodeTerrainTile. The size test comes first because the rest read fixed offsets.
std::optional<QString> terrainTileFormatError(const QByteArray& bytes)
{
    if (bytes.size() < kFixedHeaderLength)
        return QStringLiteral("Terrain tile is shorter than the fixed header");
    if (std::memcmp(bytes.constData(), kMagic, sizeof(kMagic)) != 0)
        return QStringLiteral("Terrain tile magic does not match");
    const auto version = field<std::uint16_t>(bytes, 8);
    if (version != kTerrainTileFormatVersion)
        return QStringLiteral("Unsupported terrain tile version: %1").arg(version);
    if (field<std::uint32_t>(bytes, 12) != 0)
        return QStringLiteral("Terrain tile uses unsupported flags");
    if (!reservedFieldsAreZero(bytes))
        return QStringLiteral("Terrain tile reserved header fields are not zero");
    if (static_cast<std::uint8_t>(bytes[16]) != kWebMercatorProjection
        || static_cast<std::uint8_t>(bytes[17]) != kQuantizedU16Encoding)
        return QStringLiteral("Terrain tile uses an unsupported projection or sample encoding");
    if (!gridIsStandard(bytes))
        return QStringLiteral("Terrain tile grid or payload dimensions are invalid");
    return std::nullopt;
}

namespace {

// Checks of the fixed header that do not depend on the dataset id.
std::optional<QString> fixedHeaderError(const QByteArray& bytes)
{
    if (std::optional<QString> formatError = terrainTileFormatError(bytes))
        return formatError;
    const auto headerLength = field<std::uint16_t>(bytes, 10);
    const auto idLength = field<std::uint16_t>(bytes, 48);
    // The sum is computed as int and can't wrap. A 10-byte id needs a header length of 74, and the
    // whole file is then 74 + 8450 = 8524 bytes.
    if (headerLength != kFixedHeaderLength + idLength || headerLength > bytes.size())
        return QStringLiteral("Terrain tile header length is invalid");
    if (bytes.size() != headerLength + kPayloadLength)
        return QStringLiteral("Terrain tile file length does not match its header");
    // A scale of 0 is accepted, since flat tiles are written that way.
    if (!std::isfinite(floatField(bytes, 36)) || !isFiniteNonNegative(floatField(bytes, 40))
        || !isFiniteNonNegative(floatField(bytes, 44)))
        return QStringLiteral("Terrain tile elevation metadata is invalid");
    // Bounds the byte that decodeTerrainTile later casts to the datum enumeration without another
    // test.
    if (static_cast<std::uint8_t>(bytes[18]) > 4)
        return QStringLiteral("Terrain tile vertical datum code is invalid");
    return std::nullopt;
}

// Reverses quantize: code 25025 with scale 0.01 and minimum 100 gives about 350.25. The payload
// must hold all 4225 codes, which the file length check ensures.
QList<float> decodeSamples(QByteArrayView payload, float minimum, float scale)
{
    QList<float> samples;
    samples.reserve(kTerrainTileSampleCount);
    for (int i = 0; i < kTerrainTileSampleCount; ++i) {
        const auto code = qFromLittleEndian<std::uint16_t>(payload.data() + 2 * i);
        samples.append(code == kNoDataCode ? std::numeric_limits<float>::quiet_NaN()
                                           : static_cast<float>(code) * scale + minimum);
    }
    return samples;
}

} // namespace

QByteArray encodeTerrainTile(const TerrainTile& tile, QString* error)
{
    if (!isValidTerrainTile(tile, error))
        return {};
    const std::optional<Quantization> q = quantizationOf(tile.elevationsM);
    if (!q)
        return encodeFailure(error,
                             QStringLiteral("Terrain tile elevation range cannot be encoded"));
    const QByteArray id = tile.datasetId.toUtf8();
    const qsizetype headerLength = kFixedHeaderLength + id.size();
    // The header length is stored in 16 bits.
    if (headerLength > 65535)
        return encodeFailure(error, QStringLiteral("Terrain tile header is too large"));
    // Encoded ahead of the header because its checksum is a header field.
    const QByteArray payload = encodePayload(tile.elevationsM, *q);

    // A field's offset is the sum of the sizes put before it, while the decoder reads by fixed
    // number: the datum byte follows 8 + 2 + 2 + 4 + 1 + 1 bytes, hence offset 18. Reordering or
    // resizing a put breaks files already stored.
    FieldWriter file(headerLength + kPayloadLength);
    file.putBytes(QByteArrayView(kMagic, sizeof(kMagic)));
    file.put<std::uint16_t>(kTerrainTileFormatVersion);
    file.put(static_cast<std::uint16_t>(headerLength));
    file.put<std::uint32_t>(0);
    file.put(kWebMercatorProjection);
    file.put(kQuantizedU16Encoding);
    file.put(datumCode(tile.verticalDatum));
    file.put<std::uint8_t>(0);
    file.put<std::uint16_t>(kTerrainTileGridSize);
    file.put<std::uint16_t>(kTerrainTileGridSize);
    // Validation has limited zoom to 30, so one byte holds it.
    file.put(static_cast<std::uint8_t>(tile.zoom & 0xFF));
    file.putBytes(QByteArrayView("\0\0\0", 3));
    file.put(tile.x);
    file.put(tile.y);
    file.putFloat(q->minimum);
    file.putFloat(q->scale);
    file.putFloat(static_cast<float>(tile.nominalResolutionM));
    file.put(static_cast<std::uint16_t>(id.size()));
    file.put<std::uint16_t>(0);
    file.put(static_cast<std::uint32_t>(kTerrainTileSampleCount));
    file.put(static_cast<std::uint32_t>(kPayloadLength));
    file.put(checksumCrc32(payload));
    file.putBytes(id);
    file.putBytes(payload);
    return file.take();
}

std::optional<TerrainTile> decodeTerrainTile(const QByteArray& bytes, QString* error)
{
    if (error)
        error->clear();
    // Must stay ahead of the reads below, which rely on the lengths checked here.
    if (const std::optional<QString> headerError = fixedHeaderError(bytes))
        return decodeFailure(error, *headerError);

    const auto idLength = field<std::uint16_t>(bytes, 48);
    const QByteArray idBytes = bytes.mid(kFixedHeaderLength, idLength);
    TerrainTile tile;
    tile.zoom = static_cast<std::uint8_t>(bytes[24]);
    tile.x = field<std::uint32_t>(bytes, 28);
    tile.y = field<std::uint32_t>(bytes, 32);
    tile.datasetId = QString::fromUtf8(idBytes);
    // The id is converted back and measured, so bytes lost in the UTF-8 conversion make the tile
    // invalid.
    if (!isValidTerrainTileAddress(tile.address()) || !isValidTerrainDatasetId(tile.datasetId)
        || tile.datasetId.toUtf8().size() != idLength)
        return decodeFailure(error,
                             QStringLiteral("Terrain tile address or dataset metadata is invalid"));

    // A view into bytes, not a copy; decodeSamples builds the list the tile keeps.
    const QByteArrayView payload(bytes.constData() + kFixedHeaderLength + idLength, kPayloadLength);
    // The checksum covers the samples only; the header and id have their own checks above.
    if (checksumCrc32(payload) != field<std::uint32_t>(bytes, 60))
        return decodeFailure(error, QStringLiteral("Terrain tile payload CRC32 check failed"));

    tile.elevationsM = decodeSamples(payload, floatField(bytes, 36), floatField(bytes, 40));
    // Mirrors the rule of isValidTerrainTile that a tile needs at least one height.
    if (std::none_of(tile.elevationsM.cbegin(), tile.elevationsM.cend(),
                     [](float value) { return !std::isnan(value); }))
        return decodeFailure(error,
                             QStringLiteral("Terrain tile payload contains only no-data samples"));
    tile.nominalResolutionM = floatField(bytes, 44);
    tile.verticalDatum = static_cast<TerrainVerticalDatum>(static_cast<std::uint8_t>(bytes[18]));
    return tile;
}

} // namespace Zarvo::Map
