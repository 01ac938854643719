#include "map/render/map_bgfx_2d_gpu.h"

#include <algorithm>
#include <cmath>

void MapBgfx2dGpu::fitMarkerStamps(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera,
                                   double radius) const
{
    if (!zgfx::isValid(markerStampProgram) || pixelRatioX != pixelRatioY || mesh.chunks.size() != chunkBuffers.size())
        return;
    MarkerWindowView view{camera.scale, radius, pixelRatioX, visible, {}};
    for (qsizetype i : visible)
        view.shifts.append(std::round(camera.centerX - mesh.chunks[i].originX));
    if (markerWindowView == view)
        return;

    // The visible chunks' markers in drawing order, in framebuffer pixels:
    // only drawn markers hide others.
    const double perWorld = camera.scale * pixelRatioX;
    QList<MapBgfx2dMarkerWindows::Marker> markers;
    for (qsizetype n = 0; n < visible.size(); ++n) {
        const MapBgfx2dMeshChunk& chunk = mesh.chunks[visible[n]];
        const ChunkBuffers& b = chunkBuffers[visible[n]];
        const double x = (chunk.originX + view.shifts[n] - camera.centerX) * perWorld;
        const double y = (chunk.originY - camera.centerY) * perWorld;
        for (qsizetype k = 0; k < b.markerColors.size() && 6 * k < chunk.markerVertices.size(); ++k) {
            const float* p = chunk.markerVertices[6 * k].position;
            const quint32 alpha = b.markerColors[k] >> 24;
            markers.append({x + p[0] * perWorld, y + p[1] * perWorld, alpha != 0, alpha == 0xFF});
        }
    }
    // A pixel takes a marker's colour whole within this distance of its
    // centre, as the stamp's fragment program computes it.
    const double pixels = radius * pixelRatioX;
    const QList<MapBgfx2dMarkerWindow> windows =
        MapBgfx2dMarkerWindows::compute(markers, pixels, pixels * (1.0 - 1.0 / std::max(radius, 1.0)));

    qsizetype next = 0;
    for (qsizetype i : visible) {
        const ChunkBuffers& b = chunkBuffers[i];
        QList<MapBgfx2dMarkerStamp> stamps;
        stamps.reserve(b.markerColors.size());
        for (quint32 colour : b.markerColors)
            stamps.append(MapBgfx2dMarkerStamp{colour, windows.value(next++)});
        if (zgfx::isValid(b.markerStampBuffer) && !stamps.isEmpty())
            zgfx::update(b.markerStampBuffer, 0,
                         zgfx::copy(stamps.constData(), uint32_t(stamps.size() * sizeof(MapBgfx2dMarkerStamp))));
    }
    markerWindowView = view;
}
