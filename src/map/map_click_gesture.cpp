/*
 * Tells clicks from drags by keeping the press point and a pending flag, which the first drag or
 * the release clears.
 */
#include "map/map_click_gesture.h"

#include <QApplication>

void MapClickGesture::press(QPointF at)
{
    pressedAt_ = at;
    pending_ = true;
}

bool MapClickGesture::beyondDragDistance(QPointF point) const
{
    // Adds both axes: with a drag distance of 10, a move of (6, 4) already drags.
    return (point - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
}

std::optional<QPointF> MapClickGesture::dragFrom(QPointF point)
{
    if (!pending_ || !beyondDragDistance(point))
        return std::nullopt;
    pending_ = false;
    return pressedAt_;
}

std::optional<QPointF> MapClickGesture::release(QPointF at)
{
    if (!pending_)
        return std::nullopt;
    pending_ = false;
    if (beyondDragDistance(at))
        return std::nullopt;
    return pressedAt_;
}
