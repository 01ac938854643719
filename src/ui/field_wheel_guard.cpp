#include "ui/field_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace {

const char* const wheelWithoutFocusProperty = "zarvoWheelWithoutFocus";

// The widgets whose value a wheel steps; a scroll bar scrolls, it edits nothing.
bool takesWheelAsEdit(const QWidget* widget)
{
    if (qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget))
        return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

const QAbstractScrollArea* enclosingScrollArea(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent))
            return area;
        if (parent->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool guarded(const QWidget* widget)
{
    return takesWheelAsEdit(widget) && !widget->property(wheelWithoutFocusProperty).toBool();
}

bool hasKeyboardFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return widget->hasFocus() || (focus && widget->isAncestorOf(focus));
}

// Qt lets a vertical wheel move a horizontal scroll bar. On the sideways bar
// of a table inside a panel that stops the panel while the table slides.
bool sidewaysInsidePanel(const QWidget* widget, const QWheelEvent* wheel)
{
    auto* bar = qobject_cast<const QScrollBar*>(widget);
    if (!bar || bar->orientation() != Qt::Horizontal)
        return false;
    const QPoint delta = wheel->angleDelta();
    if (qAbs(delta.x()) >= qAbs(delta.y()))
        return false;
    const QAbstractScrollArea* area = enclosingScrollArea(bar);
    return area && enclosingScrollArea(area);
}

} // namespace

FieldWheelGuard::FieldWheelGuard(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FieldWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::Wheel && sidewaysInsidePanel(widget, static_cast<QWheelEvent*>(event))) {
        // Ignored, the wheel goes on to the table, then to the panel.
        event->ignore();
        return true;
    }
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
    // Ignored, the wheel goes on up to a panel, which scrolls; with no panel
    // around it nothing may take it.
    if (enclosingScrollArea(widget))
        event->ignore();
    else
        event->accept();
    return true;
}

void keepWheelWithoutFocus(QWidget* field)
{
    field->setProperty(wheelWithoutFocusProperty, true);
}
