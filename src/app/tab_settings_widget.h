#pragma once

#include "config/gui_gps_configuration.h"
#include "config/gui_shortcut_id.h"

#include <QWidget>

class KeyboardShortcutsSettingsWidget;
class MapSettingsWidget;
class QListWidget;
class QStackedWidget;

// The Settings page: a list of the settings pages beside the page chosen.
class SettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWidget(QWidget* parent = nullptr);

    // Shows the shortcuts page with the shortcut's key editor in focus.
    void focusShortcut(GuiShortcutId id);
    void focusUnits();

signals:
    // The user changed the GPS source on the map settings page.
    void gpsConfigurationChanged(const GuiGpsConfiguration& gps);

private:
    QListWidget* pageList_ = nullptr;
    QStackedWidget* pageStack_ = nullptr;
    KeyboardShortcutsSettingsWidget* shortcutsPage_ = nullptr;
    MapSettingsWidget* mapPage_ = nullptr;
    QWidget* unitsPage_ = nullptr;
};
