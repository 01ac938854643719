/*
 * Fits a window to each marker of the visible chunks once two calls in a row see the same view.
 * fitMarkerStamps stores the windows in the chunk buffers, and uploadMarkerStamps writes them to
 * the GPU together with the colours. markerWindowView holds the view the stored windows were
 * fitted for; previousMarkerView, which fitMarkerLayers also compares and sets, tells whether the
 * view is at rest.
 */
#include "map/render/map_bgfx_2d_gpu.h"

#include <algorithm>
#include <cmath>

void MapBgfx2dGpu::uploadMarkerStamps(const ChunkBuffers& b)
{
    if (!zgfx::isValid(b.markerStampBuffer) || b.markerColors.isEmpty())
        return;
    // Windows count only when there is one per colour; after a clear the sizes differ and the
    // markers get the default window.
    const bool windows = b.markerWindows.size() == b.markerColors.size();
    QList<MapBgfx2dMarkerStamp> stamps;
    stamps.reserve(b.markerColors.size());
    for (qsizetype k = 0; k < b.markerColors.size(); ++k)
        stamps.append(MapBgfx2dMarkerStamp{b.markerColors[k], windows ? b.markerWindows[k] : MapBgfx2dMarkerWindow{}});
    zgfx::update(b.markerStampBuffer, 0,
                 zgfx::copy(stamps.constData(), uint32_t(stamps.size() * sizeof(MapBgfx2dMarkerStamp))));
}

void MapBgfx2dGpu::fitMarkerStamps(const QList<qsizetype>& visible, const MapBgfx2d::Camera& camera,
                                   double radius) const
{
    if (!zgfx::isValid(markerStampProgram) || pixelRatioX != pixelRatioY || mesh.chunks.size() != chunkBuffers.size())
        return;
    const MarkerWindowView view{camera.centerX,        camera.centerY, camera.scale, camera.viewportWidth,
                                camera.viewportHeight, radius,         pixelRatioX,  visible};
    const bool resting = previousMarkerView == view;
    previousMarkerView = view;
    if (markerWindowView == view)
        return;
    // Windows hold for one view, so the old view's chunks go back to default windows before the
    // return for a moving camera below.
    if (markerWindowView) {
        for (qsizetype i : markerWindowView->chunks) {
            chunkBuffers[i].markerWindows.clear();
            uploadMarkerStamps(chunkBuffers[i]);
        }
        markerWindowView.reset();
    }
    // Fitted to the pixels of a framebuffer of whole pixels only.
    const double width = camera.viewportWidth * pixelRatioX, height = camera.viewportHeight * pixelRatioX;
    if (!resting || width != std::round(width) || height != std::round(height))
        return;

    // The visible chunks' markers in drawing order, in framebuffer pixels
    // from the view's top left corner, each chunk at its world copy nearest
    // the camera as drawn.
    const double perWorld = camera.scale * pixelRatioX;
    QList<MapBgfx2dMarkerWindows::Marker> markers;
    for (qsizetype i : visible) {
        const MapBgfx2dMeshChunk& chunk = mesh.chunks[i];
        const ChunkBuffers& b = chunkBuffers[i];
        // A centre at 0.95 and an origin at 0.05 give a shift of 1, which puts the chunk at 1.05,
        // just right of the centre.
        const double shift = std::round(camera.centerX - chunk.originX);
        const double x = 0.5 * width + (chunk.originX + shift - camera.centerX) * perWorld;
        const double y = 0.5 * height + (chunk.originY - camera.centerY) * perWorld;
        for (qsizetype k = 0; k < b.markerColors.size() && 6 * k < chunk.markerVertices.size(); ++k) {
            const float* p = chunk.markerVertices[6 * k].position;
            const quint32 alpha = b.markerColors[k] >> 24;
            markers.append({x + p[0] * perWorld, y + p[1] * perWorld, alpha != 0, alpha == 0xFF});
        }
    }
    // A pixel takes a marker's colour whole within this distance of its
    // centre, as the stamp's fragment program computes it.
    const double pixels = radius * pixelRatioX;
    // A radius of 8 at ratio 2 gives 16 pixels, whole within 14; the max keeps that distance from
    // going negative for a radius under 1.
    const QList<MapBgfx2dMarkerWindow> windows =
        MapBgfx2dMarkerWindows::compute(markers, pixels, pixels * (1.0 - 1.0 / std::max(radius, 1.0)),
                                        int(width), int(height));
    // The flat result is cut up again by colour count, so this loop must visit the chunks in the
    // order that filled markers.
    qsizetype first = 0;
    for (qsizetype i : visible) {
        const ChunkBuffers& b = chunkBuffers[i];
        b.markerWindows = windows.mid(first, b.markerColors.size());
        first += b.markerColors.size();
        uploadMarkerStamps(b);
    }
    markerWindowView = view;
}
