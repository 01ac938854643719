#include "map/render/map_bgfx_2d_gpu.h"
#include "map/render/map_bgfx_gpu_handles.h"

#include <algorithm>
#include <cmath>

namespace {

// Texels across the entry and colour textures.
constexpr quint32 kListWidth = 4096;

// Pads the words with zeros to whole rows of the width, at least one;
// returns the number of rows.
quint32 padToRows(QList<quint32>& words, quint32 width)
{
    const quint32 rows = std::max<quint32>(1, (quint32(words.size()) + width - 1) / width);
    words.resize(qsizetype(rows) * width, 0);
    return rows;
}

// A texture of the given width holding the words, four bytes per texel,
// first byte lowest.
zgfx::TextureHandle wordTexture(QList<quint32> words, quint32 width)
{
    const quint32 rows = padToRows(words, width);
    const zgfx::Caps* caps = zgfx::getCaps();
    if (!caps || width > caps->limits.maxTextureSize || rows > caps->limits.maxTextureSize)
        return {};
    return zgfx::createTexture2D(uint16_t(width), uint16_t(rows), false, 1, zgfx::TextureFormat::RGBA8,
                                 zgfx::TEXTURE_NONE, zgfx::copy(words.constData(), uint32_t(words.size() * 4)));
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

bool MapBgfx2dGpu::createMarkerLayers(const MapBgfx2dMarkerLayers& layers, const MarkerView& view) const
{
    // Remembered also when it draws no layers, so that it is not laid out
    // again next frame.
    markerLayers.emplace().view = view;
    if (!layers.valid() || layers.tiles.isEmpty())
        return false;
    MarkerLayersGpu& gpu = *markerLayers;
    gpu.listWidth = kListWidth;
    gpu.heads = wordTexture(layers.heads, quint32(layers.width));
    gpu.entries = wordTexture(layers.entries, kListWidth);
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
    QList<quint32> colors = visibleMarkerColors(markerLayers->view.chunks);
    const quint32 rows = padToRows(colors, kListWidth);
    zgfx::updateTexture2D(markerLayers->colors, 0, 0, 0, 0, uint16_t(kListWidth), uint16_t(rows),
                          zgfx::copy(colors.constData(), uint32_t(colors.size() * 4)));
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

bool MapBgfx2dGpu::fitMarkerLayers(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera,
                                   double radius) const
{
    if (!zgfx::isValid(markerLayersProgram) || pixelRatioX != pixelRatioY || mesh.chunks.size() != chunkBuffers.size())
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
    if (!resting || width != std::round(width) || height != std::round(height))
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
    const MapBgfx2dMarkerLayers layers = MapBgfx2dMarkerLayers::compute(
        markers, radius * pixelRatioX, 1.0 - 1.0 / std::max(radius, 1.0), samples, int(width), int(height));
    return createMarkerLayers(layers, view);
}
