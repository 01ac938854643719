#include "map/render/map_bgfx_2d_gpu.h"
#include "map/render/map_bgfx_gpu_handles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// Texels across the entry and colour textures.
constexpr quint32 kListWidth = 4096;

// The words, taken over, padded with zeros to whole rows of the width, at
// least one, and handed to the device without a copy; the rows in rows.
const zgfx::Memory* wordRows(QList<quint32>&& words, quint32 width, quint32& rows)
{
    rows = std::max<quint32>(1, (quint32(words.size()) + width - 1) / width);
    auto* owned = new QList<quint32>(std::move(words));
    owned->resize(qsizetype(rows) * width, 0);
    return zgfx::makeRef(owned->constData(), uint32_t(owned->size() * 4),
                         [](void*, void* list) { delete static_cast<QList<quint32>*>(list); }, owned);
}

// A texture of the given width holding the words, four bytes per texel,
// first byte lowest.
zgfx::TextureHandle wordTexture(QList<quint32>&& words, quint32 width)
{
    const zgfx::Caps* caps = zgfx::getCaps();
    const quint32 rows = std::max<quint32>(1, (quint32(words.size()) + width - 1) / width);
    if (!caps || width > caps->limits.maxTextureSize || rows > caps->limits.maxTextureSize)
        return {};
    quint32 padded = 0;
    const zgfx::Memory* memory = wordRows(std::move(words), width, padded);
    return zgfx::createTexture2D(uint16_t(width), uint16_t(padded), false, 1, zgfx::TextureFormat::RGBA8,
                                 zgfx::TEXTURE_NONE, memory);
}

// Two triangles per tile, in clip space.
QList<float> tileCorners(const MapBgfx2dMarkerLayers& layers)
{
    QList<float> corners;
    corners.reserve(layers.tiles.size() * 12);
    const auto clipX = [&](int px) { return float(2.0 * std::min(px, layers.width) / layers.width - 1.0); };
    const auto clipY = [&](int px) { return float(2.0 * std::min(px, layers.height) / layers.height - 1.0); };
    for (const quint32 tile : layers.tiles) {
        const int x = int(tile & 0xFFFF) * MapBgfx2dMarkerLayers::kTile, y = int(tile >> 16) * MapBgfx2dMarkerLayers::kTile;
        const float x0 = clipX(x), x1 = clipX(x + MapBgfx2dMarkerLayers::kTile);
        const float y0 = clipY(y), y1 = clipY(y + MapBgfx2dMarkerLayers::kTile);
        corners.append({x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    return corners;
}

} // namespace

QList<quint32> MapBgfx2dGpu::visibleMarkerColors(const QList<qsizetype>& chunks) const
{
    QList<quint32> colors;
    for (qsizetype i : chunks)
        colors.append(chunkBuffers[i].markerColors);
    return colors;
}

bool MapBgfx2dGpu::createMarkerLayers(MapBgfx2dMarkerLayers& layers, const MarkerView& view) const
{
    // Remembered also when it draws no layers, so that it is not laid out
    // again next frame.
    markerLayers.emplace().view = view;
    if (!layers.valid() || layers.tiles.isEmpty())
        return false;
    MarkerLayersGpu& gpu = *markerLayers;
    gpu.listWidth = kListWidth;
    gpu.heads = wordTexture(std::move(layers.heads), quint32(layers.width));
    gpu.entries = wordTexture(std::move(layers.entries), kListWidth);
    gpu.colors = wordTexture(visibleMarkerColors(view.chunks), kListWidth);
    const QList<float> corners = tileCorners(layers);
    gpu.tiles = zgfx::createVertexBuffer(zgfx::copy(corners.constData(), uint32_t(corners.size() * sizeof(float))),
                                         markerLayersLayout);
    if (zgfx::isValid(gpu.heads) && zgfx::isValid(gpu.entries) && zgfx::isValid(gpu.colors) && zgfx::isValid(gpu.tiles))
        return true;
    releaseMarkerLayers();
    markerLayers.emplace().view = view;
    return false;
}

void MapBgfx2dGpu::uploadMarkerLayerColors() const
{
    if (!markerLayers || !zgfx::isValid(markerLayers->colors))
        return;
    quint32 rows = 0;
    const zgfx::Memory* memory = wordRows(visibleMarkerColors(markerLayers->view.chunks), kListWidth, rows);
    zgfx::updateTexture2D(markerLayers->colors, 0, 0, 0, 0, uint16_t(kListWidth), uint16_t(rows), memory);
}

void MapBgfx2dGpu::releaseMarkerLayers() const
{
    if (markerLayers) {
        mapBgfxDestroyHandle(markerLayers->heads);
        mapBgfxDestroyHandle(markerLayers->entries);
        mapBgfxDestroyHandle(markerLayers->colors);
        mapBgfxDestroyHandle(markerLayers->tiles);
    }
    markerLayers.reset();
}

double MapBgfx2dGpu::markerLayoutCost(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera,
                                      double radius) const
{
    // Every pixel is listed once; each marker in view adds at most its
    // disc's pixels, and all of a chunk's at most its bounds' clipped to the
    // view. A chunk's markers are taken as spread evenly over its bounds, so
    // that a close view counts the share of them it shows, not all.
    const double width = camera.viewportWidth * pixelRatioX, height = camera.viewportHeight * pixelRatioX;
    const double perWorld = camera.scale * pixelRatioX;
    const double reach = radius * pixelRatioX + 1.0;
    const double disc = std::numbers::pi * reach * reach;
    double cost = width * height;
    double stamped = 0.0;
    for (qsizetype i : visible) {
        const MapBgfx2dMeshChunk& chunk = mesh.chunks[i];
        const double shift = std::round(camera.centerX - chunk.originX);
        // The pixels the bounds span across the view: in it, and in all.
        const auto span = [&](double low, double high, double centre, double size) {
            const double a = 0.5 * size + (low - centre) * perWorld - reach;
            const double b = 0.5 * size + (high - centre) * perWorld + reach;
            return std::pair{std::max(0.0, std::min(b, size) - std::max(a, 0.0)), b - a};
        };
        const auto [inX, allX] = span(chunk.minX + shift, chunk.maxX + shift, camera.centerX, width);
        const auto [inY, allY] = span(chunk.minY, chunk.maxY, camera.centerY, height);
        const double area = inX * inY;
        const double discs = disc * double(chunk.markerVertices.size() / 6) * (area / (allX * allY));
        cost += std::min(area, discs);
        stamped += discs;
    }
    return stamped < minMarkerLayoutGain * cost ? std::numeric_limits<double>::infinity() : cost;
}

bool MapBgfx2dGpu::fitMarkerLayers(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera,
                                   double radius) const
{
    const zgfx::Caps* caps = zgfx::getCaps();
    if (!caps || !caps->softwareRasterizer || !zgfx::isValid(markerLayersProgram) || pixelRatioX != pixelRatioY
        || mesh.chunks.size() != chunkBuffers.size())
        return false;
    const MarkerView view{camera.centerX,        camera.centerY, camera.scale, camera.viewportWidth,
                          camera.viewportHeight, radius,         pixelRatioX,  visible};
    const bool resting = previousMarkerView == view;
    previousMarkerView = view;
    if (markerLayers && markerLayers->view == view)
        return zgfx::isValid(markerLayers->tiles);
    releaseMarkerLayers();
    // Laid out on the pixels of a framebuffer of whole pixels only.
    const double width = camera.viewportWidth * pixelRatioX, height = camera.viewportHeight * pixelRatioX;
    if (!resting || width != std::round(width) || height != std::round(height)
        || markerLayoutCost(visible, camera, radius) > maxMarkerLayoutCost)
        return false;

    // The visible chunks' markers in drawing order, in framebuffer pixels
    // from the view's top left corner, each chunk at its world copy nearest
    // the camera as drawn.
    const double perWorld = camera.scale * pixelRatioX;
    QList<MapBgfx2dMarkerLayers::Marker> markers;
    for (qsizetype i : visible) {
        const MapBgfx2dMeshChunk& chunk = mesh.chunks[i];
        const ChunkBuffers& b = chunkBuffers[i];
        const double shift = std::round(camera.centerX - chunk.originX);
        const double x = 0.5 * width + (chunk.originX + shift - camera.centerX) * perWorld;
        const double y = 0.5 * height + (chunk.originY - camera.centerY) * perWorld;
        for (qsizetype k = 0; k < b.markerColors.size() && 6 * k < chunk.markerVertices.size(); ++k) {
            const float* p = chunk.markerVertices[6 * k].position;
            const quint32 alpha = b.markerColors[k] >> 24;
            markers.append({x + p[0] * perWorld, y + p[1] * perWorld, alpha != 0, alpha == 0xFF});
        }
    }
    // The edge softens over the last pixel of the radius, as the markers'
    // fragment programs shade it.
    MapBgfx2dMarkerLayers::SampleOffsets samples;
    std::copy(std::begin(samplePositions), std::end(samplePositions), samples.begin());
    MapBgfx2dMarkerLayers layers = MapBgfx2dMarkerLayers::compute(
        markers, radius * pixelRatioX, 1.0 - 1.0 / std::max(radius, 1.0), samples, int(width), int(height));
    return createMarkerLayers(layers, view);
}
