/*
 * Drives a spin box with synthetic key and focus events, so tests go through the handlers that
 * real input would reach. Text is read from the box's inner line edit, which also shows the suffix
 * and text not yet committed.
 */
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace ui_test {

inline QLineEdit* lineEditOf(QAbstractSpinBox& box)
{
    return box.findChild<QLineEdit*>();
}

inline QString shownText(QAbstractSpinBox& box)
{
    return lineEditOf(box)->displayText();
}

// Replaces the number in the box the way a user does: select it, type.
inline void typeOver(QAbstractSpinBox& box, const QString& text)
{
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
}

inline void pressEnter(QAbstractSpinBox& box)
{
    QTest::keyClick(&box, Qt::Key_Return);
}

inline void pressEscape(QAbstractSpinBox& box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
}

// Sent directly: the real focus does not move.
inline void sendFocusOut(QAbstractSpinBox& box)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &event);
}

} // namespace ui_test
