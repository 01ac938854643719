#pragma once

#include <QObject>

// An input field inside a scrolling panel takes the wheel only while it has
// the keyboard focus; otherwise the wheel scrolls the panel and the field
// keeps its value. Passing over a field must not edit it. Watches every
// widget of the application while it lives.
class ScrollPanelWheelGuard : public QObject {
public:
    explicit ScrollPanelWheelGuard(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
