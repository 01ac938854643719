#pragma once

#include "config/gui_configuration_path.h"
#include "config/unit_profile_manager.h"
#include "private_configuration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace app_test {

// Only the built-in unit profiles, the canonical one active, saved and
// announced; false when saving failed.
inline bool resetToBuiltInUnitProfiles()
{
    zarvo::units::UnitProfileManager& manager = zarvo::units::UnitProfileManager::instance();
    std::erase_if(manager.collection.profiles, [](const auto& p) { return !p.readOnly; });
    manager.collection.activeId = "canonical";
    manager.rebuild();
    const bool saved = manager.persist();
    manager.notify(nullptr);
    return saved;
}

inline QVariant storedValue(const QString& key)
{
    return QSettings(guiConfigurationFilePath(), QSettings::IniFormat).value(key);
}

// A single-shot timer fired by hand, the way its interval ending fires it.
inline void fireTimer(QTimer* timer)
{
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// Clicks a button of the next message box that runs its own event loop.
inline void answerNextMessageBox(QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible())
                box->button(answer)->click();
        }
    });
}

// The red of a failed step, picked by the lightness of the page's text.
inline QColor errorColor(const QWidget& page)
{
    return page.palette().color(QPalette::Text).lightness() > 128 ? QColor(255, 120, 120)
                                                                  : QColor(180, 20, 20);
}

inline QColor statusColor(const QLabel* status)
{
    return status->palette().color(QPalette::WindowText);
}

// The field that QFormLayout placed beside the label with this text.
template <typename Field>
Field* formField(const QWidget& page, const QString& labelText)
{
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text() == labelText)
            return qobject_cast<Field*>(label->buddy());
    }
    return nullptr;
}

} // namespace app_test
