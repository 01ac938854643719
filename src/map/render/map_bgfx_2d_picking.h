#pragma once

#include "map/render/map_bgfx_2d.h"
#include "map/render/map_bgfx_2d_pick_index.h"

#include <QSet>
#include <QtGlobal>

#include <functional>

// The entity under a screen point of the 2D view. Icons win over node
// markers and node markers over link lines, each layer with a tolerance
// taken from the size it is drawn at.
namespace MapBgfx2dPicking {

struct Options {
    double iconSize = 0.0;
    double nodeRadius = 0.0;
    double linkWidth = 0.0;
    bool iconsShown = true;
    bool junctionsShown = true;
    std::function<bool(InfrastructureEntity)> hasIcon;
    // Entity keys that are not drawn and so cannot be hit.
    QSet<quint64> hiddenKeys;
};

// The entity key, or 0 when nothing is hit. Only the primitives the index
// finds near the point are measured.
quint64 pick(const MapBgfx2dPickIndex& index, const MapBgfx2d::Camera& camera, const MapBgfx2d::ScreenPoint& point,
             const Options& options);

} // namespace MapBgfx2dPicking
