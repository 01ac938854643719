#pragma once

#include "map/render/map_bgfx_editor_overlay.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QtGlobal>

class MapBgfxHudTextCache;

// Entity icons for the editor overlay as atlas sprites, with the glow of a
// highlight painted in once, so a highlighted icon costs one quad. Icons of
// the default path are memoised per cache and atlas generation.
class MapBgfxEditorIcons {
public:
    using Icon = MapBgfxEditorOverlay::Icon;
    using Highlight = MapBgfxEditorOverlay::Highlight;

    // An empty path means the entity type's default icon.
    Icon icon(MapBgfxHudTextCache* cache, InfrastructureEntity type, const QString& iconPath, int pixelSize,
              Highlight highlight);
    Icon typeIcon(MapBgfxHudTextCache* cache, InfrastructureEntity type, const QString& iconPath, int pixelSize,
                  Highlight highlight);
    // Loaded on first use; a file that failed to load stays a null image.
    const QImage& source(const QString& path);

private:
    QHash<QString, QImage> sources;
    QHash<quint64, Icon> iconMemo;
    const MapBgfxHudTextCache* memoCache = nullptr;
    quint64 memoGeneration = 0;
};
