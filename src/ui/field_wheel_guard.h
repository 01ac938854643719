#pragma once

#include <QObject>

class QWidget;

// A field whose value the wheel steps (spin box, date edit, combo box,
// slider) takes the wheel only while it has the keyboard focus, which it
// gets by click or Tab, never by the wheel. Without the focus the wheel
// changes nothing: inside a scrolling panel it scrolls the panel, elsewhere
// it is dropped. Passing over a field must not edit it. Inside a panel a
// vertical wheel does not scroll a nested table sideways either: it goes on
// to the panel. Watches every widget of the application while it lives.
class FieldWheelGuard : public QObject {
public:
    explicit FieldWheelGuard(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Leaves the wheel to a field that changes only what a view shows (a zoom,
// a table filter, the shown time point), as the toolkit gives it. Called
// where the field is built, before it is first shown.
void keepWheelWithoutFocus(QWidget* field);
