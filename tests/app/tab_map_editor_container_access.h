#pragma once

#include "app/tab_map_editor_container.h"

// Reaches the editor page's HUD handler, watchdog and overlay cache, which
// the surface and timers drive in the running program.
struct MapEditorContainerTestAccess {
    static void hudCommand(MapEditorContainer& page, int kind)
    {
        MapBgfxHud::Command command;
        command.kind = kind;
        page.handleBgfxHudCommand(command);
    }
    static void watchdog(MapEditorContainer& page) { page.onWatchdog(); }
    // The copy of the editor state the last overlay build drew from.
    static const MapEditorVisualState& cachedVisualState(const MapEditorContainer& page)
    {
        return page.cachedVisualState;
    }
};
