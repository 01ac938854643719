#pragma once

#include "config/coordinate_wgs84.h"
#include "map/render/map_bgfx_2d.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "model/entity_metadata.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <functional>

class MapBgfxHudTextCache;
struct MapCanvasViewportRenderState;
struct MapEditorVisualState;
struct NetworkRenderNode;
struct NetworkRenderSnapshot;

// Everything of the network editor drawn over the 2D map that the network
// renderer does not draw: icons, vertex handles, selection, placement and move
// previews, the selection rectangle, the cache-tile selection, demand-point
// attachments and simulation-error marks. Rebuilt from the frame's inputs into
// a canvas every frame; only world geometry and sprite memos persist.
class MapBgfxEditorOverlay {
public:
    enum class Highlight : int {
        None = 0,
        Selected = 1,
        Error = 2,
        SelectedError = 3,
        StaleError = 4,
        SelectedStaleError = 5,
    };

    struct Icon {
        MapBgfxHudSprite sprite;
        // The icon without its glow, logical pixels.
        double width = 0.0;
        double height = 0.0;
        // Glow space on every side of width x height.
        double margin = 0.0;
    };

    struct Inputs {
        QSizeF viewport{-1.0, -1.0};
        MapBgfx2d::Camera camera;
        const NetworkRenderSnapshot* snapshot = nullptr;
        const MapEditorVisualState* editor = nullptr;
        const MapCanvasViewportRenderState* viewportState = nullptr;
        // The whole network follows a move and the renderer shifts it.
        bool networkTranslated = false;
        QPointF networkTranslation;
    };

    struct Geometry {
        // x unwrapped along the polyline, so it may leave 0..1.
        struct Bounds {
            double minX = 0.0;
            double maxX = 0.0;
            double minY = 0.0;
            double maxY = 0.0;
        };

        bool valid = false;
        quint64 geometryRevision = 0;
        const NetworkRenderSnapshot* snapshot = nullptr;
        QList<MapBgfx2d::WorldPoint> nodes;
        QList<QList<MapBgfx2d::WorldPoint>> links;
        QList<Bounds> linkBounds;
        // Where a pump or valve icon stands.
        QList<MapBgfx2d::WorldPoint> linkAnchors;
        QHash<QUuid, int> nodeIndex;
        QHash<QUuid, int> linkIndex;
    };

    struct Disc {
        double radius = 0.0;
        double outlineWidth = 0.0;
        quint32 fill = 0;
        quint32 outline = 0;
        double size = 0.0;
        MapBgfxHudSprite sprite;
    };

    struct DashStrip {
        double width = 0.0;
        double dash = 0.0;
        double gap = 0.0;
        double length = 0.0;
        MapBgfxHudSprite sprite;
    };

    using IconProvider =
        std::function<Icon(MapBgfxHudTextCache*, InfrastructureEntity, const QString&, int, Highlight)>;

    // Empty until the page installs one; no icons are drawn without it.
    IconProvider iconProvider;

    void build(MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* textCache, const Inputs& inputs);

private:
    friend struct MapBgfxEditorOverlayTestAccess;

    QList<DashStrip> dashStrips;
    QList<Disc> discs;
    quint64 memoGeneration = 0;
    bool memoValid = false;
    Geometry geometry;
    MapBgfxHudCanvas* canvas = nullptr;
    MapBgfxHudTextCache* textCache = nullptr;
    const Inputs* inputs = nullptr;
    QPointF translation;
    QSet<QUuid> selectedMarkerSet;
    QSet<QUuid> selectedPipeSet;
    QSet<QUuid> movingMarkerSet;
    QSet<QUuid> movingLinkSet;

    // Geometry and transforms.
    void synchronizeGeometry(const NetworkRenderSnapshot& snapshot);
    MapBgfxHudPoint screen(const MapBgfx2d::WorldPoint& p) const;
    MapBgfxHudPoint screen(const CoordinateWGS84& c) const;
    bool onScreen(double x, double y, double width, double height) const;
    bool boundsOnScreen(const Geometry::Bounds& bounds, double margin) const;
    const NetworkRenderNode* nodeByUuid(const QUuid& uuid) const;
    QList<MapBgfxHudPoint> screenPolyline(const QList<MapBgfx2d::WorldPoint>& points) const;
    QList<MapBgfxHudPoint> screenPolyline(const QList<CoordinateWGS84>& points) const;
    bool deviceLinkScreen(int link, MapBgfxHudPoint* first, MapBgfxHudPoint* anchor, MapBgfxHudPoint* last) const;
    MapBgfxHudPoint worldToScreenUnwrapped(double x, double y) const;

    // Primitives.
    void drawIcon(double x, double y, const Icon& icon);
    void centeredIcon(const MapBgfxHudPoint& point, InfrastructureEntity entity, const QString& iconPath, int size,
                      Highlight highlight);
    void bottomAnchoredIcon(const MapBgfxHudPoint& point, InfrastructureEntity entity, const QString& iconPath,
                            int size, Highlight highlight, bool snapToPixel);
    bool iconVisible(const MapBgfxHudPoint& point, int size) const;
    void strokeRectCentered(const MapBgfxHudRect& rect, double radius, double width, quint32 colour);
    void polyline(const QList<MapBgfxHudPoint>& points, double width, quint32 colour);
    DashStrip dashStrip(double width, double dash, double gap);
    void dashedSegment(const MapBgfxHudPoint& from, const MapBgfxHudPoint& to, double width, double dash, double gap,
                       double phase, quint32 colour);
    void dashedPolyline(const QList<MapBgfxHudPoint>& points, double width, double dash, double gap, double phase,
                        quint32 colour);
    void dashedCircle(double x, double y, double radius, double width, double dash, double gap, quint32 colour);
    Disc discSprite(double radius, double outlineWidth, quint32 fill, quint32 outline);
    void disc(double x, double y, double radius, double outlineWidth, quint32 fill, quint32 outline);
    void synchronizeSpriteMemo();
    // A fan of count rim points from angle 0, no centre vertex.
    void filledCircle(const MapBgfxHudPoint& centre, double radius, int count, quint32 colour);
    void appendRing(double x, double y, double outer, double inner, int count, quint32 colour);

    // Layers.
    void buildOnce();
    void tileSelection();
    void rectangleSelection();
    void staticDetails(bool translated);
    void demandPointAttachments();
    void movingNetwork();
    void selectedPipes();
    void pipePlacement();
    void deviceLinkPlacement();
    void selectedMarkersAndDeviceLinks();
    void simulationErrors();
    void floatingPlacement();
    // The screen point of the placement's far end: the connection target or the cursor.
    MapBgfxHudPoint placementEnd() const;
    void vertexHandles(const QList<MapBgfxHudPoint>& points, quint32 colour, QSet<quint64>* drawnCells);
};
