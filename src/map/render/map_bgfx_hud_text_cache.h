#pragma once

#include "map/render/map_bgfx_hud_canvas.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

// The one atlas a canvas draws from: text, halo text and images rasterised
// once at the device pixel ratio and packed on shelves, each a sprite. A 4 x 4
// opaque white block at (0, 0) serves solid shapes. Space comes back only by
// resetting the whole atlas; builders watch atlasReset within a frame and
// sprite memos watch generation across frames.
class MapBgfxHudTextCache {
public:
    // The side at ratio 1; the atlas grows with the device pixel ratio so
    // that it holds as much logical text at any ratio.
    explicit MapBgfxHudTextCache(int atlasSide);

    // Square, RGBA8888 premultiplied. Null until the first item is stored or
    // the atlas is uploaded: a cache that is never drawn costs no pixels.
    QImage atlas;
    QHash<QString, MapBgfxHudSprite> sprites;
    // Pixels written since the last upload; null when none.
    QRect dirtyRect;
    double devicePixelRatio = 1.0;
    double logicalDpi = 96.0;
    int cursorX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    MapBgfxHudUv whiteUv;
    quint64 generation = 0;
    // Set when packing reset a full atlas; builders clear it before a build.
    bool atlasReset = false;

    void reset();
    // Makes the empty atlas with its white block if there is none yet.
    void ensureAtlas();
    // The atlas's side in pixels, whether or not it exists yet.
    int side() const { return side_; }
    // Both reset the cache on a change.
    void setDevicePixelRatio(double ratio);
    void setLogicalDpi(double dpi);

    // One line of white text, for tinting.
    MapBgfxHudSprite text(const QString& text, const QFont& font);
    // Lines centred on each other, in their final colours.
    MapBgfxHudSprite haloText(const QString& text, const QFont& font, quint32 textArgb, quint32 haloArgb,
                              double haloRadius);
    bool containsHaloText(const QString& text, const QFont& font, quint32 textArgb, quint32 haloArgb,
                          double haloRadius) const;
    static QString haloKey(const QString& text, const QFont& font, quint32 textArgb, quint32 haloArgb,
                           double haloRadius);
    // Atlas pixels, border included, of a halo text of that block size.
    double haloTextFootprint(const QSizeF& blockSize, double haloRadius) const;
    // The widest text block whose halo sprite fits an empty atlas.
    double widestHaloText(double haloRadius) const;
    MapBgfxHudSprite image(const QString& name, const QImage& source, const QSizeF& logicalSize);
    // Never rasterises.
    MapBgfxHudSprite cachedImage(const QString& name, const QSizeF& logicalSize) const;

    static QSizeF measure(const QString& text, const QFont& font);
    static QSizeF measureBlock(const QString& text, const QFont& font);

    MapBgfxHudSprite store(const QImage& image, const QSizeF& logicalSize);

private:
    void sizeAtlas();
    void clearAtlas();
    bool fitsOnShelf(int cellWidth, int cellHeight);
    bool fitsEmptyAtlas(int cellWidth, int cellHeight) const;
    QImage canvasImage(const QSizeF& logicalSize) const;
    MapBgfxHudSprite storeUnder(const QString& key, QImage image, const QSizeF& logicalSize,
                                const QPointF& contentOffset);

    int sideAtRatioOne_ = 0;
    int side_ = 0;
};
