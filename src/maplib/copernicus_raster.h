#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct tiff;

namespace Zarvo::Map {

// One opened Copernicus source GeoTIFF: a single-band 32-bit float raster in
// strips or tiles. Georeferencing comes from the cell address, not the file:
// row 0 is the northern edge, column 0 the western edge. Decoded strips and
// tiles are kept until the raster is destroyed. One thread at a time.
class CopernicusRaster {
public:
    // Opens the file and checks its layout; messages name reportedPath.
    static std::unique_ptr<CopernicusRaster> open(const QString& filePath,
                                                  const QString& reportedPath, QString* error);
    ~CopernicusRaster();
    CopernicusRaster(const CopernicusRaster&) = delete;
    CopernicusRaster& operator=(const CopernicusRaster&) = delete;

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

    // The stored value of pixel (column, row), both inside the raster, or
    // nothing with *error set when its block cannot be decoded.
    std::optional<float> value(std::uint32_t column, std::uint32_t row, QString* error);

private:
    CopernicusRaster(tiff* handle, const QString& path);
    bool readLayout(QString* error);
    const QByteArray* block(std::uint32_t index, QString* error);

    QString path_;
    tiff* tiff_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t tileWidth_ = 0;
    std::uint32_t tileLength_ = 0;
    std::uint32_t rowsPerStrip_ = 0;
    bool tiled_ = false;
    std::uint64_t fileLength_ = 0;
    // The whole raster padded to 16-pixel tiles, or a common tile when larger.
    std::uint64_t largestBlockBytes_ = 0;
    QHash<std::uint32_t, QByteArray> blocks_;
};

} // namespace Zarvo::Map
