#pragma once

#include <QApplication>
#include <QPoint>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace zarvo::test {

// Wheel notches (positive: away from the user) over a point of a widget,
// handed to its window on the next turn of the event loop as the window
// system hands them over: the window picks the widget under the pointer, Qt
// gives focus by the focus policies, and what a widget leaves goes on to its
// parents. The flag turns true once the window has handled them.
inline std::shared_ptr<bool> postWheelNotches(QWidget* widget, const QPoint& position, int notches)
{
    auto handled = std::make_shared<bool>(false);
    QWidget* top = widget->window();
    const QPointF local(widget->mapTo(top, position));
    const QPointF global(widget->mapToGlobal(position));
    QTimer::singleShot(0, top, [window = QPointer<QWindow>(top->windowHandle()), local, global, notches, handled] {
        if (!window)
            return;
        QWheelEvent event(local, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(window, &event);
        *handled = true;
    });
    return handled;
}

inline std::shared_ptr<bool> postWheelNotches(QWidget* widget, int notches)
{
    return postWheelNotches(widget, widget->rect().center(), notches);
}

} // namespace zarvo::test
