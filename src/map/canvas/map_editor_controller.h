#pragma once

#include "config/coordinate_wgs84.h"
#include "map/map_click_gesture.h"
#include "model/entity_metadata.h"

#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>

class MapCanvasEntities;
class MapModel;

// A rectangle on the map: the corners at the screen's top-left and
// bottom-right.
struct CoordinateWGS84Rect {
    CoordinateWGS84 northWest;
    CoordinateWGS84 southEast;
};
Q_DECLARE_METATYPE(CoordinateWGS84Rect)

// Decides every mouse press, move, release and Escape of the 2D editor:
// left navigates and selects (a click on an entity, a drag pans), right
// places, edits and drags rectangles.
// Returns false for what the map navigation should take instead. Holds the
// rectangle tool (entities or map-cache tiles), the tile overlay and the
// cursor the editor wants.
class MapEditorController : public QObject {
    Q_OBJECT

public:
    // Tiles of one zoom, indices inclusive.
    struct TileSelection {
        bool valid = false;
        int zoom = 0;
        int xMin = 0;
        int xMax = -1;
        int yMin = 0;
        int yMax = -1;
    };

    MapEditorController(MapModel* mapModel, MapCanvasEntities* entities,
                        QObject* parent = nullptr);

    // The tile zoom shown at a continuous view zoom: rounded, 1..19.
    static int tileZoomForView(double zoom);

    // Tool commands.
    void startEntityPositioning(InfrastructureEntity entity);
    void stopEntityPositioning();
    void deleteSelectedEntities();
    void startRectangleSelection(bool singleShot, bool selectEntities);
    void cancelRectangleSelection();
    void clearTileSelectionOverlay();
    bool clearTileSelectionOverlayState();
    void setCursorShape(std::optional<Qt::CursorShape> shape);
    // The overlay becomes the tiles under a screen rectangle at the view's
    // tile zoom; none when the rectangle lies wholly above or below the map.
    void updateTileSelectionOverlay(QRect rect, QSize viewportSize);

    // Input; true when consumed.
    bool mousePress(QPointF position, QPoint globalPosition, Qt::MouseButton button,
                    QSize viewportSize);
    bool mouseMove(QPointF position, QSize viewportSize, bool hoverAllowed);
    bool mouseRelease(QPointF position, Qt::MouseButton button, QSize viewportSize);
    bool keyPress(Qt::Key key);
    // Where a left press on an entity went down, at the move that takes it
    // a drag distance away: no click, but a drag that pans from there.
    std::optional<QPointF> leftPressBecomesDrag(QPointF position);

    // Queries.
    bool rectangleSelectionActive() const { return rectangleActive; }
    bool rectangleDragging() const { return dragging; }
    QRect currentSelectionRect(QSize viewportSize) const;
    CoordinateWGS84Rect selectionRectWgs84(QRect rect, QSize viewportSize) const;
    TileSelection tileSelectionOverlay() const { return tileSelection; }
    TileSelection tileSelectionRange(int zoom) const;
    CoordinateWGS84Rect tileSelectionRectWgs84() const;
    std::optional<Qt::CursorShape> cursorShape() const { return cursor; }

signals:
    void signalStateChanged();
    void signalFocusRequested();
    void signalRectangleSelected(const CoordinateWGS84Rect& rect);
    void signalRectangleSelectionCanceled();
    void signalEntitySelectionChanged(bool hasSelection);

private:
    bool inputAllowed(QSize viewportSize) const;
    bool selectableAt(QPointF position) const;
    bool selectAt(QPointF position);
    bool releaseLeftClick(QPointF position);
    bool editAt(QPointF position, QPoint globalPosition);
    void beginRectangleDrag(QPointF position, QSize viewportSize);
    CoordinateWGS84 coordinateAt(QPointF position, QSize viewportSize) const;
    bool dragTo(QPointF position, QSize viewportSize);
    void updateHoverCursor(QPointF position);
    bool cancelRectangle();

    MapModel* mapModel;
    MapCanvasEntities* entities;
    bool rectangleSingleShot = true;
    bool rectangleActive = false;
    bool dragging = false;
    bool rectangleSelectsEntities = true;
    CoordinateWGS84 rectangleStartCoordinate;
    CoordinateWGS84 rectangleCurrentCoordinate;
    TileSelection tileSelection;
    std::optional<Qt::CursorShape> cursor;
    // A left press on an entity selects it at its release.
    MapClickGesture leftClick;
};
