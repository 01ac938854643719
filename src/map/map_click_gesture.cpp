#include "map/map_click_gesture.h"

#include <QApplication>

void MapClickGesture::press(QPointF at)
{
    pressedAt_ = at;
    pending_ = true;
    dragged_ = false;
}

bool MapClickGesture::moveTo(QPointF point)
{
    if (!pending_ || dragged_
        || (point - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
    dragged_ = true;
    return true;
}

std::optional<QPointF> MapClickGesture::release(QPointF at)
{
    if (!pending_)
        return std::nullopt;
    moveTo(at);
    pending_ = false;
    if (dragged_)
        return std::nullopt;
    return pressedAt_;
}
