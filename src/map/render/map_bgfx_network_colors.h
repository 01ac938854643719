#pragma once

// What the 2D network renderer asks the surface per primitive: colours in
// packed ABGR, flow chevrons and icon sprites, all derived from the render
// symbology; plus the clamping of the visual control settings and the
// globe's neutral colour. Pure functions.

#include "map/globe/map_network_render_symbology.h"
#include "map/render/map_bgfx_2d_mesh.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QUuid>

namespace MapBgfxNetworkColors {

// The hidden entities as the colour callback looks them up.
struct HiddenSets {
    QSet<quint32> links;
    QSet<quint64> nodeKeys;
    QSet<quint32> demandPoints;
};

// QRgb 0xAARRGGBB to 0xAABBGGRR.
quint32 abgr(QRgb rgb);
// 0.2126 red + 0.7152 green + 0.0722 blue, channels 0..255.
double luminance(QRgb rgb);

// UUIDs without a key are ignored.
HiddenSets hiddenSets(const QSet<QUuid>& hidden, const QHash<QUuid, quint64>& keysByUuid);
MapBgfx2dColorFn colorFunction(const MapNetworkRenderSymbology& symbology, const HiddenSets& hidden);
MapBgfx2dFlowFn flowFunction(const MapNetworkRenderSymbology& symbology);
MapBgfx2dIconSprite iconSprite(InfrastructureEntity kind);

// Copies the sizes and switches of the settings, clamped; true when the
// change needs new colour streams (junction markers or chevrons switched).
bool applyVisualControlSettings(MapNetworkRenderSymbology& symbology, const NetworkSymbologySettings& settings);
// The globe draws uncoloured entities light on a light window, grey else.
QRgb globeNeutralColor(const QColor& window);

} // namespace MapBgfxNetworkColors
