#pragma once

#include "map/render/map_bgfx_2d.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

// Decides, frame by frame, whether the editor overlay must be built again or
// the last build can be shifted: while the map is panned at a fixed zoom the
// overlay is built once with a border and then only moved, as long as the
// pan stays within that border.
class MapEditorOverlayFrame {
public:
    struct Request {
        MapBgfx2d::Camera camera;
        QSizeF viewport;
        double devicePixelRatio = 1.0;
        quint64 atlasGeneration = 0;
        // The editor's visual state was just taken over: always build.
        bool stateDirty = false;
        // The camera moved since the last frame (only forces a build when the
        // last build could not be shifted).
        bool cameraDirty = false;
        // Nothing follows the mouse: no placement, floating marker, move,
        // rectangle drag or whole-network translation.
        bool editorStatic = true;
    };

    // Builds the overlay for a margin (0 = the plain viewport) and returns
    // the number of vertices it produced.
    using Build = std::function<qsizetype(const MapBgfx2d::Camera& camera, QSizeF viewport,
                                          double margin)>;

    static constexpr qsizetype kMaxMarginVertices = 600000;

    // The screen translation at which the overlay is to be drawn.
    QPointF update(const Request& request, const Build& build);

private:
    std::optional<QPointF> reuse(const Request& request, double snap) const;
    QPointF rebuild(const Request& request, double snap, const Build& build);
    double marginFor(const Request& request, double snap, bool translatableNow) const;

    bool valid = false;
    double centerX = 0.0;
    double centerY = 0.0;
    double scale = 0.0;
    QSizeF viewport;
    double devicePixelRatio = 0.0;
    double margin = 0.0;
    double marginOffScale = 0.0;
    bool translatable = false;
    quint64 atlasGeneration = 0;
};
