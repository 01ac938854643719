/*
 * Turns an image into a texture whose mip levels lie packed one after another in a single block,
 * largest first. The block is sized by the same halving that the fill loop follows, so the two
 * must change together or the writes miss its end.
 */
#include "map/render/map_bgfx_mip_texture.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// levelBytes and writeLevel count on the four bytes per pixel of this format. Premultiplied
// colours keep transparent pixels from tinting their neighbours when a level is scaled.
constexpr QImage::Format kFormat = QImage::Format_RGBA8888_Premultiplied;

QSize nextLevel(const QSize& size)
{
    return QSize(std::max(size.width() / 2, 1), std::max(size.height() / 2, 1));
}

quint64 levelBytes(const QSize& size)
{
    return quint64(size.width()) * quint64(size.height()) * 4;
}

// For 4 x 2 the levels are 4 x 2, 2 x 1 and 1 x 1, which makes 32 + 8 + 4 = 44 bytes.
quint64 chainBytes(QSize size)
{
    quint64 bytes = levelBytes(size);
    while (size.width() > 1 || size.height() > 1) {
        size = nextLevel(size);
        bytes += levelBytes(size);
    }
    return bytes;
}

// Packs the level's rows at target; the result reads them in place.
QImage writeLevel(uint8_t* target, const QImage& level)
{
    const int rowBytes = level.width() * 4;
    // Copied row by row, because the source may have a longer stride than the packed rows.
    for (int y = 0; y < level.height(); ++y)
        std::memcpy(target + qsizetype(y) * rowBytes, level.constScanLine(y), size_t(rowBytes));
    // The image does not own these pixels and is usable only while the block lives.
    return QImage(target, level.width(), level.height(), rowBytes, kFormat);
}

} // namespace

zgfx::TextureHandle mapBgfxCreateMipmappedTexture(QImage image, uint64_t flags)
{
    if (image.isNull())
        return zgfx::TextureHandle();
    image.convertTo(kFormat);
    const QSize size = image.size();
    const quint64 bytes = chainBytes(size);
    if (bytes > std::numeric_limits<uint32_t>::max())
        return zgfx::TextureHandle();
    // Every level goes straight into the block the device takes; each is
    // scaled from the one before as it lies there.
    const zgfx::Memory* memory = zgfx::alloc(uint32_t(bytes));
    uint8_t* target = memory->data;
    QImage previous = writeLevel(target, image);
    image = QImage();
    while (previous.width() > 1 || previous.height() > 1) {
        target += levelBytes(previous.size());
        // Scaling may return another format, so the level is converted back before its rows are
        // copied as four bytes per pixel.
        const QImage scaled = previous.scaled(nextLevel(previous.size()), Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation)
                                  .convertToFormat(kFormat);
        previous = writeLevel(target, scaled);
    }
    return zgfx::createTexture2D(uint16_t(size.width()), uint16_t(size.height()), true, 1,
                                 zgfx::TextureFormat::RGBA8, flags, memory);
}
