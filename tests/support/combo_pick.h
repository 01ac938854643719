#pragma once

#include "spin_until.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QString>
#include <QTest>

// Opens a combo with a click and picks one of its items with the arrow keys
// and Return, as a user picks it. (The open list ignores a click that comes
// sooner than a double click would.)
inline bool pickInCombo(QComboBox* combo, const QString& text)
{
    const int row = combo ? combo->findText(text) : -1;
    if (row < 0)
        return false;
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    if (!spinUntil([&] { return view->isVisible(); }))
        return false;
    while (view->currentIndex().row() != row) {
        const int before = view->currentIndex().row();
        QTest::keyClick(view, before < row ? Qt::Key_Down : Qt::Key_Up);
        if (!spinUntil([&] { return view->currentIndex().row() != before; }))
            return false;
    }
    QTest::keyClick(view, Qt::Key_Return);
    return spinUntil([&] { return !view->isVisible() && combo->currentIndex() == row; });
}
