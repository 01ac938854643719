#pragma once

// Entity labels of the 2D map: IDs and values as halo text, served by
// priority and placed at one of four positions around each symbol where they
// neither leave the viewport nor touch another symbol or label.

#include "map/map_label_settings.h"
#include "map/render/map_bgfx_2d.h"
#include "map/render/map_bgfx_2d_scene.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_legend_content.h"
#include "model/entity_metadata.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <functional>

class MapBgfxHudTextCache;
struct NetworkRenderSnapshot;

class MapBgfxLabels {
public:
    // Borrowed for one build; null pointers and empty functions mean absent.
    struct Inputs {
        // Logical pixels; labels stay inside it.
        QSizeF viewport{-1.0, -1.0};
        MapBgfx2d::Camera camera;
        const MapBgfx2dScene* scene = nullptr;
        // Source of the entity IDs.
        const NetworkRenderSnapshot* snapshot = nullptr;
        MapLabelSettings settings;
        // Canonical values per render index.
        const QHash<quint32, double>* nodeValues = nullptr;
        const QHash<quint32, double>* linkValues = nullptr;
        MapBgfxLabelValueFormat nodeValueFormat;
        MapBgfxLabelValueFormat linkValueFormat;
        const QSet<quint64>* hiddenKeys = nullptr;
        // Relative to the node's screen point.
        std::function<MapBgfxHudRect(InfrastructureEntity)> nodeSymbolRect;
        // Relative to the link's label anchor.
        std::function<MapBgfxHudRect(InfrastructureEntity)> linkSymbolRect;
        QFont font;
    };

    struct Candidate {
        // Lower is served first.
        int priority = 0;
        quint32 index = 0;
        quint64 key = 0;
        bool link = false;
        // The symbol rectangle on screen, or the entity's point with no extent.
        MapBgfxHudRect anchor;
        // The link segment holding the anchor runs more vertically.
        bool vertical = false;
        QString text;
    };

    struct Placed {
        // Top-left and size of the text block.
        MapBgfxHudRect rect;
        QString text;
        quint32 color = 0;
        quint64 key = 0;
    };

    static constexpr double kCellSize = 48.0;

    // Entity kind in the upper 32 bits, render index in the lower.
    static quint64 entityKey(InfrastructureEntity kind, quint32 index)
    {
        return (quint64(quint32(kind)) << 32) | index;
    }

    // True when every placed label was drawn; false asks for another build.
    bool build(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const Inputs& inputs);

    static int priority(InfrastructureEntity kind, bool link);
    static QString labelText(const QString& id, bool showId, bool showValue, const QHash<quint32, double>* values,
                             const MapBgfxLabelValueFormat& format, quint32 index);
    QSizeF blockSize(const QString& text, MapBgfxHudTextCache* cache, const QFont& font);
    QString fittingText(const QString& text, MapBgfxHudTextCache* cache, const QFont& font);
    void synchronizeIdentity(const MapBgfx2dScene& scene, const NetworkRenderSnapshot& snapshot);

    void resetGrid(const QSizeF& viewport);
    void cellRange(const MapBgfxHudRect& rect, int* firstColumn, int* firstRow, int* lastColumn,
                   int* lastRow) const;
    // The obstacle's index, or -1 when the rectangle is empty.
    qint64 insertObstacle(const MapBgfxHudRect& rect);
    void insertLabel(const MapBgfxHudRect& rect);
    // Rectangles sharing only an edge do not collide.
    bool overlaps(const MapBgfxHudRect& rect, qint64 ignoredObstacle) const;

    quint64 sceneId = 0;
    const NetworkRenderSnapshot* snapshot = nullptr;
    quint64 geometryRevision = 0;
    quint64 visualRevision = 0;
    QHash<quint64, QString> entityIds;
    QString fontKey;
    QHash<QString, QSizeF> blockSizes;
    int columns = 1;
    int rows = 1;
    // Row-major; n >= 0 is label n, n < 0 is obstacle -n - 1.
    QList<QList<qint64>> cells{QList<qint64>()};
    QList<MapBgfxHudRect> labelRects;
    QList<MapBgfxHudRect> obstacleRects;
    QList<Placed> placed;

private:
    // A candidate with the obstacle of its own symbol.
    struct Served {
        Candidate candidate;
        qint64 obstacle = -1;
    };
    struct Shown {
        bool nodes = false;
        bool links = false;
        bool nodeValues = false;
        bool linkValues = false;
    };

    struct NodeOnScreen {
        qsizetype sceneIndex = 0;
        double x = 0.0;
        double y = 0.0;
    };

    static constexpr qsizetype kDenseNodeCount = 30000;

    static QList<NodeOnScreen> nodesOnScreen(const Inputs& inputs);
    void collectNodes(const Inputs& inputs, const QList<NodeOnScreen>& nodes, const Shown& shown, bool dense,
                      QList<Served>* served);
    void collectLinks(const Inputs& inputs, const Shown& shown, bool dense, QList<Served>* served);
    void place(const QList<Served>& served, MapBgfxHudTextCache* cache, const Inputs& inputs);
    bool acceptable(const MapBgfxHudRect& rect, const QSizeF& viewport, qint64 ownObstacle) const;
    bool draw(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const QFont& font) const;
    bool drawPass(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const QFont& font) const;
};
