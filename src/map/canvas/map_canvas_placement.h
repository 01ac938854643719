#pragma once

#include "config/coordinate_wgs84.h"
#include "model/entity_metadata.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QUuid>
#include <QWidget>

// What the editor is placing or moving with the mouse: the mode, the
// floating marker that follows the pointer, the node a new link would
// attach to, the last two pointer positions and the size-all cursor of a
// move. State and rules only; the entities layer acts on them.
class MapCanvasPlacement : public QObject {
    Q_OBJECT

public:
    enum Mode : int { Idle = 0, Creating = 1, Moving = 2 };

    explicit MapCanvasPlacement(QWidget* canvas, QObject* parent = nullptr);
    ~MapCanvasPlacement() override;

    Mode mode() const { return mode_; }
    InfrastructureEntity entity() const { return entity_; }
    bool isIdle() const { return mode_ == Idle; }
    bool isCreating() const { return mode_ == Creating; }
    bool isMoving() const { return mode_ == Moving; }
    QUuid floatingUuid() const { return floatingUuid_; }
    QString floatingPixmapPath() const { return floatingPixmapPath_; }
    int floatingWidth() const { return floatingWidth_; }
    bool hasFloatingMarker() const;
    bool floatingMarkerVisible() const;
    QUuid connectionTargetUuid() const { return connectionTargetUuid_; }
    bool movingSelected() const { return movingSelected_; }
    QPointF mousePosition() const { return mousePosition_; }
    CoordinateWGS84 mouseCoordinate() const { return mouseCoordinate_; }
    CoordinateWGS84 previousMouseCoordinate() const { return previousMouseCoordinate_; }
    bool mouseCoordinateValid() const { return mouseCoordinateValid_; }

    void startCreate(InfrastructureEntity entity, const QString& pixmapPath, int width);
    // Refused for a null UUID.
    bool startMove(InfrastructureEntity entity, const QUuid& uuid, const QString& pixmapPath,
                   int width, QPointF position, const CoordinateWGS84& coordinate);
    // A move without a floating marker (a pipe bend, an attachment handle).
    void startVirtualMove(InfrastructureEntity entity, QPointF position,
                          const CoordinateWGS84& coordinate);
    void completeMove();
    void stop();
    void consumeCreatedMarker();
    // Only while creating without a floating marker.
    bool rearmCreate(const QString& pixmapPath, int width);

    void updateMousePosition(QPointF position, const CoordinateWGS84& coordinate);
    void setFloatingHiddenUntil(QPoint point);
    // Shown once the pointer is more than 10 px (Manhattan) from the point
    // where the previous entity was put down.
    bool revealFloatingMarkerIfReady();
    void scaleFloatingMarker(const QString& pixmapPath, int width);
    void setConnectionTarget(const QUuid& uuid);
    void clearConnectionTarget();
    void setMovingSelected(bool moving);
    // At most one override level of this object is pushed at a time.
    void setMoveCursor(bool on);
    void prepareFloatingMarker();
    void focusCanvas();

private:
    void resetToIdle();
    void beginMove(InfrastructureEntity entity, QPointF position,
                   const CoordinateWGS84& coordinate);
    void dropFloatingMarker();

    QPointer<QWidget> canvasWidget;
    QUuid floatingUuid_;
    QUuid connectionTargetUuid_;
    QString floatingPixmapPath_;
    int floatingWidth_ = 0;
    Mode mode_ = Idle;
    InfrastructureEntity entity_ = InfrastructureEntity::None;
    QPoint floatingHiddenUntil;
    QPointF mousePosition_;
    CoordinateWGS84 mouseCoordinate_;
    CoordinateWGS84 previousMouseCoordinate_;
    bool mouseCoordinateValid_ = false;
    bool revealOnPrepare = true;
    bool floatingMarkerVisible_ = false;
    bool moveCursorActive = false;
    bool movingSelected_ = false;
};
