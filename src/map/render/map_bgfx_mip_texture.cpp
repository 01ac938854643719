#include "map/render/map_bgfx_mip_texture.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>

namespace {

void appendRows(QByteArray& bytes, const QImage& image)
{
    const int rowBytes = image.width() * 4;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
}

} // namespace

zgfx::TextureHandle mapBgfxCreateMipmappedTexture(const QImage& image, uint64_t flags)
{
    if (image.isNull())
        return zgfx::TextureHandle();
    QImage level = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray bytes;
    appendRows(bytes, level);
    int width = level.width();
    int height = level.height();
    while (width > 1 || height > 1) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        level = level.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        appendRows(bytes, level);
    }
    return zgfx::createTexture2D(uint16_t(image.width()), uint16_t(image.height()), true, 1,
                                 zgfx::TextureFormat::RGBA8, flags,
                                 zgfx::copy(bytes.constData(), uint32_t(bytes.size())));
}
