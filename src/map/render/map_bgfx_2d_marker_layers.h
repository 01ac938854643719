#pragma once

// The node markers of a resting view as layers per pixel: for every pixel,
// the markers that show in it, from the first that covers it whole up to the
// top one, each with the share of the pixel it covers. With the whole
// network in view markers overlap many times over, and one pass that
// composites these lists costs a fraction of one primitive per marker.

#include <QList>

#include <array>

struct MapBgfx2dMarkerLayers {
    struct Marker {
        // Centre in framebuffer pixels from the view's top left corner, y
        // down: pixel centres lie at whole numbers plus one half.
        double x = 0.0;
        double y = 0.0;
        // Drawn at all (not transparent), and with an opaque colour.
        bool drawn = true;
        bool opaque = true;
    };

    // Tiles of this side in pixels hold the pixels with layers.
    static constexpr int kTile = 16;
    // Offsets of the four samples of a multisampled pixel from its centre,
    // in pixels, y up, x and y of each in turn.
    using SampleOffsets = std::array<float, 8>;

    int width = 0;
    int height = 0;
    // Per pixel, rows from the view's bottom: the index of its first entry
    // (low 24 bits) and how many it has (high 8 bits); 255 or more: the
    // list starts with a word holding the number.
    QList<quint32> heads;
    // Per entry: the marker's index in drawing order (low 20 bits), which of
    // the pixel's four samples its square covers (4 bits: a marker is drawn
    // as a square whose edge may pass between them) and its coverage at the
    // pixel's centre in 255ths (high 8 bits); each pixel's entries in
    // drawing order, so that blending them in turn over what lies below
    // gives the pixel.
    QList<quint32> entries;
    // The tiles with any entry, as column | row << 16, rows from the bottom.
    QList<quint32> tiles;

    // False when the view has more entries than the heads can index, or
    // more markers than the entries can: the markers are drawn one by one.
    bool valid() const { return !heads.isEmpty(); }

    // Markers in drawing order, discs of the given radius in framebuffer
    // pixels whose edge softens from the given share of the radius on, as
    // the markers' fragment programs shade them: coverage 1 - smoothstep(
    // edge, 1, distance / radius), distance from the pixel's centre. A
    // pixel's list ends below with the first opaque marker that covers it in
    // 255 255ths and all four samples.
    static MapBgfx2dMarkerLayers compute(const QList<Marker>& markers, double radius, double edge,
                                         const SampleOffsets& samples, int width, int height);
};
