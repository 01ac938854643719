#pragma once

#include "config/coordinate_wgs84.h"
#include "map/canvas/map_editor_visual_state.h"

#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QWidget>

class HydraulicData;
class MapCanvasEntities;
class MapEditorController;
class MapModel;
class MapWidget;

// What the editor overlay draws of the view besides the visual state: the
// imagery opacity, the cache-tile selection at the zoom the view shows and
// the rectangle being dragged.
struct MapCanvasViewportRenderState {
    int backgroundOpacity = 0;
    bool tileSelectionValid = false;
    int tileZoom = -1;
    int tileXMin = 0;
    int tileXMax = -1;
    int tileYMin = 0;
    int tileYMax = -1;
    bool rectangleDragging = false;
    QRect rectangle;   // canvas pixels, corners inclusive
    CoordinateWGS84 rectangleTopLeft;
    CoordinateWGS84 rectangleBottomRight;
    bool rectangleCoordinatesValid = false;
};

// The editor's transparent input layer over the map. Paints nothing: every
// mouse and key event goes to the editor controller first and, when it
// leaves it, to the map widget's navigation. Owns the entities layer and
// announces when the editor's picture must be drawn again.
class MapCanvasWidget : public QWidget {
    Q_OBJECT

public:
    MapCanvasWidget(MapModel* mapModel, MapWidget* mapWidget, HydraulicData* hydraulicData,
                    QWidget* parent = nullptr);
    ~MapCanvasWidget() override;

    // Held weakly; null detaches.
    void setEditorController(MapEditorController* controller);
    MapCanvasEntities* mapCanvasEntities() const { return canvasEntities; }
    MapEditorVisualState visualState() const;
    MapCanvasViewportRenderState viewportRenderState() const;
    int backgroundOpacity() const { return backgroundOpacityPercent; }
    void requestRenderUpdate();
    void applyControllerState();
    // The key is the editor's before any shortcut: Escape during a
    // rectangle drag, which the editor cancels and announces.
    bool claimsKeyBeforeShortcuts(const QKeyEvent* event) const;

signals:
    void signalRenderUpdateRequested();
    void signalCameraChanged();

public slots:
    void setBackgroundOpacity(int percent);
    void setIconSizePercent(int percent);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void notePointer(QPointF position);
    void panFromDraggedClick(const QMouseEvent& move);
    void followView();

    MapModel* mapModel;
    MapWidget* mapWidget;
    HydraulicData* hydraulicData;
    MapCanvasEntities* canvasEntities = nullptr;
    QPointer<MapEditorController> editorController;
    QPointF lastMousePosition;
    bool lastMousePositionValid = false;
    int backgroundOpacityPercent = 0;
};
