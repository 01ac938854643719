#pragma once

#include <QList>
#include <QPointF>

#include <functional>
#include <memory>

class QWindow;

// Relative pointer lock for gestures on Wayland, where the cursor cannot be
// warped. No compositor protocol is bound here, so a lock is never engaged:
// callers then grab the mouse and measure motion between screen points.
class MapWaylandPointerLock {
public:
    // One candidate window for the lock, with the pointer position in it.
    struct Target {
        QWindow* window = nullptr;
        QPointF position;
    };

    MapWaylandPointerLock();
    ~MapWaylandPointerLock();
    MapWaylandPointerLock(const MapWaylandPointerLock&) = delete;
    MapWaylandPointerLock& operator=(const MapWaylandPointerLock&) = delete;

    bool isWaylandPlatform() const;
    // True only when a lock was engaged on one of the targets; motion then
    // reaches the callback in pixels until unlock.
    bool lock(const QList<Target>& targets, std::function<void(const QPointF&)> motion);
    void unlock(bool restoreCursor);
    bool isLocked() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
