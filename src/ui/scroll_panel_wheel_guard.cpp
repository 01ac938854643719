#include "ui/scroll_panel_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

// The widgets whose value a wheel steps; a scroll bar scrolls, it edits nothing.
bool takesWheelAsEdit(const QWidget* widget)
{
    if (qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget))
        return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

bool insideScrollArea(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
        if (parent->isWindow())
            return false;
    }
    return false;
}

bool guarded(const QWidget* widget)
{
    return takesWheelAsEdit(widget) && insideScrollArea(widget);
}

bool hasKeyboardFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return widget->hasFocus() || (focus && widget->isAncestorOf(focus));
}

} // namespace

ScrollPanelWheelGuard::ScrollPanelWheelGuard(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ScrollPanelWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!guarded(widget))
        return false;
    if (type == QEvent::Show) {
        // Qt gives the focus on the wheel before any filter sees it.
        if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (hasKeyboardFocus(widget))
        return false;
    // Ignored, the wheel goes on up to the panel, which scrolls.
    event->ignore();
    return true;
}
