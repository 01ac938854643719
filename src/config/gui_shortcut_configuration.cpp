/*
 * Ties each shortcut id to its settings key, its default key text and its member in the
 * configuration record through one constant table. An id is cast to a row index, so a lookup needs
 * no search but depends on the table following the enum order. The key and default lookups return
 * an empty string for an id outside the table, while the member lookups require a valid one.
 */
#include "config/gui_shortcut_configuration.h"

#include <array>

namespace {

// One row per id. A row left out still compiles and leaves null pointers at the end of the table.
struct ShortcutSetting {
    const char* settingKey;
    const char* defaultText;
    // Pointer to member, so that one constant row can reach its field in whichever record is
    // passed in.
    QString GuiShortcutConfiguration::*member;
};

using C = GuiShortcutConfiguration;

// In id order.
const std::array<ShortcutSetting, guiShortcutCount> shortcutSettings{{
    {"sidebar_toggle", "Win+Tab", &C::sidebarToggle},
    {"fullscreen", "F11", &C::fullscreen},
    {"map_monitor_fullscreen", "Ctrl+F11", &C::mapMonitorFullscreen},
    {"simulation_run", "Ctrl+R", &C::simulationRun},
    {"simulation_run_alternate", "Shift+Enter", &C::simulationRunAlternate},
    {"map_zoom_in", "E", &C::mapZoomIn},
    {"map_zoom_out", "Q", &C::mapZoomOut},
    {"map_pan_up", "W", &C::mapPanUp},
    {"map_pan_down", "S", &C::mapPanDown},
    {"map_pan_left", "A", &C::mapPanLeft},
    {"map_pan_right", "D", &C::mapPanRight},
    {"map_provider_arcgis_sat", "F1", &C::mapProviderArcgisSat},
    {"map_provider_openstreetmap", "F2", &C::mapProviderOpenstreetmap},
    {"map_provider_opentopomap", "F3", &C::mapProviderOpentopomap},
    {"map_provider_cycloosm", "F4", &C::mapProviderCycloosm},
    {"map_editor_select", "Esc", &C::mapEditorSelect},
    {"map_editor_delete", "Del", &C::mapEditorDelete},
    {"map_editor_add_pipe", "1", &C::mapEditorAddPipe},
    {"map_editor_add_junction", "2", &C::mapEditorAddJunction},
    {"map_editor_add_valve", "3", &C::mapEditorAddValve},
    {"map_editor_add_demand_point", "4", &C::mapEditorAddDemandPoint},
    {"map_editor_add_pump", "5", &C::mapEditorAddPump},
    {"map_editor_add_tank", "6", &C::mapEditorAddTank},
    {"map_editor_add_power_source", "7", &C::mapEditorAddPowerSource},
    {"map_editor_add_reservoir", "8", &C::mapEditorAddReservoir},
    {"map_editor_add_note", "9", &C::mapEditorAddNote},
}};

// SimulationRun has the value 3 and so yields the row with "Ctrl+R"; -1 or 26 yields null.
const ShortcutSetting* settingOf(GuiShortcutId id)
{
    const int index = static_cast<int>(id);
    if (index < 0 || index >= guiShortcutCount)
        return nullptr;
    return &shortcutSettings[static_cast<std::size_t>(index)];
}

} // namespace

QString guiShortcutSettingKey(GuiShortcutId id)
{
    const ShortcutSetting* setting = settingOf(id);
    return setting ? QString::fromLatin1(setting->settingKey) : QString();
}

QString guiShortcutDefaultText(GuiShortcutId id)
{
    const ShortcutSetting* setting = settingOf(id);
    return setting ? QString::fromLatin1(setting->defaultText) : QString();
}

const QString& guiShortcutText(const GuiShortcutConfiguration& shortcuts, GuiShortcutId id)
{
    return shortcuts.*(settingOf(id)->member);
}

// The writable overload lets code assign a text by id; the reference is valid as long as the
// record is.
QString& guiShortcutText(GuiShortcutConfiguration& shortcuts, GuiShortcutId id)
{
    return shortcuts.*(settingOf(id)->member);
}
