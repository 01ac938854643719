#pragma once

#include <QPointF>

#include <optional>

// A press on the map that is a click only while the pointer stays within
// the platform's drag distance of where it went down: one that went
// farther is a drag, even when it comes back before the release.
class MapClickGesture {
public:
    void press(QPointF at);
    // Where the press went down, at the move that turns it into a drag,
    // which ends the press: the drag pans from there.
    std::optional<QPointF> dragFrom(QPointF point);
    // Ends the press: where it went down when it was a click.
    std::optional<QPointF> release(QPointF at);
    void cancel() { pending_ = false; }
    bool pending() const { return pending_; }

private:
    bool beyondDragDistance(QPointF point) const;

    QPointF pressedAt_;
    bool pending_ = false;
};
