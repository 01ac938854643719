/*
 * Brings a tile image to RGBA8888, reserves an atlas cell for it and writes the image and its
 * border into the page texture. The texture is created when the atlas opens a new page, and has to
 * exist before any cell is written. If there is no valid texture, the reserved cell is given back,
 * so that the tile does not count as resident.
 */
#include "map/render/map_bgfx_2d_imagery_gpu.h"

#include <QImage>

#include <cstring>

namespace {

// Holds for RGBA8888 only, so uploadTexture() converts every other format before these helpers
// run.
constexpr uint32_t kPixelBytes = 4;

const uchar* pixelAt(const QImage& image, int x, int y)
{
    return image.constScanLine(y) + size_t(x) * kPixelBytes;
}

// Release callback for makeRef(); the second argument is the heap copy made in interiorMemory().
void deleteImage(void*, void* image)
{
    delete static_cast<QImage*>(image);
}

// Tightly packed rows reach the device by reference to a shared copy of the
// image; padded rows are copied row by row, never past a row's pixels.
const zgfx::Memory* interiorMemory(const QImage& image)
{
    const uint32_t rowBytes = uint32_t(image.width()) * kPixelBytes;
    if (image.bytesPerLine() == qsizetype(rowBytes)) {
        // Copying a QImage shares its pixels. The heap copy keeps them alive after the caller's
        // image is gone, until the device is done and deleteImage() runs.
        auto* shared = new QImage(image);
        return zgfx::makeRef(shared->constBits(), rowBytes * uint32_t(image.height()), deleteImage, shared);
    }
    const zgfx::Memory* memory = zgfx::alloc(rowBytes * uint32_t(image.height()));
    // Source rows are bytesPerLine() apart but packed ones rowBytes apart, so one copy of the
    // whole block would shift each row by the padding.
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(memory->data + size_t(row) * rowBytes, image.constScanLine(row), rowBytes);
    return memory;
}

// One image row with its end pixels repeated on either side.
const zgfx::Memory* borderRow(const QImage& image, int row)
{
    const int width = image.width();
    // Two pixels longer than the image so that the row also fills the corners: a 256-pixel tile
    // gives 258 pixels, 1032 bytes.
    const zgfx::Memory* memory = zgfx::alloc(uint32_t(width + 2) * kPixelBytes);
    std::memcpy(memory->data, pixelAt(image, 0, row), kPixelBytes);
    std::memcpy(memory->data + kPixelBytes, image.constScanLine(row), size_t(width) * kPixelBytes);
    std::memcpy(memory->data + size_t(width + 1) * kPixelBytes, pixelAt(image, width - 1, row), kPixelBytes);
    return memory;
}

// Covers the image's height only; the corners come from borderRow(). The pixels lie a whole row
// apart in the image, so they are gathered one at a time.
const zgfx::Memory* borderColumn(const QImage& image, int column)
{
    const zgfx::Memory* memory = zgfx::alloc(uint32_t(image.height()) * kPixelBytes);
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(memory->data + size_t(row) * kPixelBytes, pixelAt(image, column, row), kPixelBytes);
    return memory;
}

// The image inside its cell plus copies of its edge pixels around it, so
// that filtering at the tile's edge never reaches a neighbouring cell.
void writeCell(zgfx::TextureHandle texture, const QPoint& origin, const QImage& image)
{
    const auto put = [texture](int x, int y, int width, int height, const zgfx::Memory* memory) {
        zgfx::updateTexture2D(texture, 0, 0, uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height), memory);
    };
    const int w = image.width();
    const int h = image.height();
    const int x = origin.x();
    const int y = origin.y();
    put(x, y, w, h, interiorMemory(image));
    // tileOrigin() is at least 1 in both directions, so stepping back by one stays on the page.
    // Together the five writes fill the cell of (w + 2) by (h + 2) exactly.
    put(x - 1, y - 1, w + 2, 1, borderRow(image, 0));
    put(x - 1, y + h, w + 2, 1, borderRow(image, h - 1));
    put(x - 1, y, 1, h, borderColumn(image, 0));
    put(x + w, y, 1, h, borderColumn(image, w - 1));
}

} // namespace

bool MapBgfx2dImageryGpu::uploadTexture(const MapBgfx2dImagery::TileId& tile, const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return false;
    const QImage rgba = image.format() == QImage::Format_RGBA8888 ? image
                                                                   : image.convertToFormat(QImage::Format_RGBA8888);
    // A conversion that fails yields a null image.
    if (rgba.isNull())
        return false;
    const quint64 key = keyFor(tile);
    // May evict an older tile or reuse this tile's own cell; in both cases the pixels already
    // there are overwritten below.
    const MapBgfx2dImageryAtlas::Allocation allocation = atlas.allocate(key, rgba.width(), rgba.height(), frame);
    if (allocation.page < 0)
        return false;
    if (allocation.newPage) {
        // Page indices can run ahead of the list, so it grows up to this one. A reused index finds
        // its old entry and replaces the handle.
        if (pageTextures.size() <= allocation.page)
            pageTextures.resize(allocation.page + 1);
        const MapBgfx2dImageryAtlas::Page& page = atlas.pages.at(allocation.page);
        // Page sides are at most 4096, so they fit 16 bits. The texture starts without pixels and
        // is filled cell by cell.
        pageTextures[allocation.page] = zgfx::createTexture2D(uint16_t(page.width), uint16_t(page.height), false, 1,
                                                              zgfx::TextureFormat::RGBA8, kPageSampling);
    }
    const zgfx::TextureHandle texture = pageTextures.value(allocation.page);
    if (!zgfx::isValid(texture)) {
        // Without this, hasTexture() would report a tile that cannot be drawn.
        atlas.remove(key);
        return false;
    }
    writeCell(texture, atlas.tileOrigin(*atlas.slot(key)), rgba);
    ++uploadCount;
    return true;
}
