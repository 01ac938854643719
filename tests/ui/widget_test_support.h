#pragma once

#include "private_configuration.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace ui_test {

// Antialiased edges and scaled pixmaps may be off by a unit or two.
inline bool nearColor(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The texts a combo box offers, in order.
inline QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

inline QPixmap solidPixmap(const QColor& color, int side = 64)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return pixmap;
}

// Sends a mouse event straight to a widget; application event filters see
// it like any other event.
inline bool sendMouse(QWidget* target, QEvent::Type type, const QPoint& localPosition,
    Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
        ? Qt::NoButton
        : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(localPosition), QPointF(target->mapToGlobal(localPosition)),
        type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace ui_test
