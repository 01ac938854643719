#pragma once

#include "app/top_control_bar.h"
#include "config/gui_shortcut_registry.h"

#include "unit_profile_test_environment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QWidget>

// Finds the bar's controls by what they show, as a user would.
template <typename Button = QAbstractButton>
Button* buttonWithTooltip(const QWidget& bar, const QString& tooltip)
{
    for (Button* button : bar.findChildren<Button*>())
        if (button->toolTip() == tooltip)
            return button;
    return nullptr;
}

inline QComboBox* comboStartingWith(const QWidget& bar, const QString& firstItem)
{
    for (QComboBox* combo : bar.findChildren<QComboBox*>())
        if (combo->itemText(0) == firstItem)
            return combo;
    return nullptr;
}

inline QComboBox* comboWithTooltip(const QWidget& bar, const QString& tooltip)
{
    return buttonWithTooltip<QComboBox>(bar, tooltip);
}

inline QStringList itemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// Whether an icon shows the same picture as the given one.
inline bool showsIcon(const QIcon& shown, const QIcon& expected)
{
    const QSize size(24, 24);
    return !shown.isNull() && shown.pixmap(size).toImage() == expected.pixmap(size).toImage();
}

// A bar in a window, on the test's private unit profiles and shortcuts.
class TopControlBarFixture {
protected:
    TopControlBarFixture() : bar((testUnitProfiles(), new TopControlBar(&window))) {}

    QWidget window;
    TopControlBar* bar;
};

// The process-wide shortcut back at its default when the test ends.
struct RestoredShortcut {
    GuiShortcutId id;
    ~RestoredShortcut() { guiShortcutRegistry()->resetShortcut(id, nullptr); }
};
