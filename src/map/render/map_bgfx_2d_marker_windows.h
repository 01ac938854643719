#pragma once

// Where each node marker's stamp must reach for the picture to stay that of
// drawing every marker whole, in order: the pixels that later opaque
// markers cover with their solid part need not be drawn. With the whole
// network in view markers overlap many times over, and a stamp drawn only
// round what stays visible of its disc costs a fraction of the whole one;
// a marker that later ones cover entirely is not drawn at all.

#include <QList>

struct MapBgfx2dMarkerWindow {
    // Centre of the stamp's square from the marker's centre, in marker radii,
    // screen axes (y down).
    float dx = 0.0f;
    float dy = 0.0f;
    // Side of the square as a share of the marker's whole square; 0 draws
    // nothing.
    float side = 1.0f;
};

namespace MapBgfx2dMarkerWindows {

struct Marker {
    // Centre in framebuffer pixels from the view's top left corner, y down:
    // pixel centres lie at whole numbers plus one half.
    double x = 0.0;
    double y = 0.0;
    // Drawn at all (not transparent), and with an opaque colour.
    bool drawn = true;
    bool opaque = true;
};

// Markers in drawing order, each a disc of the given radius in framebuffer
// pixels whose pixels with a centre at most the solid radius away take its
// colour whole (edge softened beyond), in a view of the given size; one
// window each, in the same order. A window holds every pixel of the view
// where its marker shows, as far as the marker's square reaches; it may
// leave out the pixels that a later opaque marker covers solidly.
QList<MapBgfx2dMarkerWindow> compute(const QList<Marker>& markers, double radius, double solidRadius, int width,
                                     int height);

} // namespace MapBgfx2dMarkerWindows
