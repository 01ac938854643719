/*
 * Recognises Wayland from the Qt platform name and turns down each lock request, so isLocked stays
 * false.
 */
#include "map/map_wayland_pointer_lock.h"

#include <QGuiApplication>

struct MapWaylandPointerLock::Private {
    bool locked = false;
};

MapWaylandPointerLock::MapWaylandPointerLock() : d(std::make_unique<Private>()) {}

// Defaulted here because destroying the unique_ptr needs the complete Private type.
MapWaylandPointerLock::~MapWaylandPointerLock() = default;

bool MapWaylandPointerLock::isWaylandPlatform() const
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

bool MapWaylandPointerLock::lock(const QList<Target>&, std::function<void(const QPointF&)>)
{
    return false;
}

void MapWaylandPointerLock::unlock(bool)
{
    d->locked = false;
}

bool MapWaylandPointerLock::isLocked() const
{
    return d->locked;
}
