/*
 * Numbers the shortcuts from 0 without gaps, because other code casts the values to table indexes
 * and indexes back to ids.
 */
#pragma once

// The configurable keyboard shortcuts; the values are the rows of the
// shortcut table, in order.
enum class GuiShortcutId : int {
    SidebarToggle = 0,
    Fullscreen = 1,
    MapMonitorFullscreen = 2,
    SimulationRun = 3,
    SimulationRunAlternate = 4,
    // isNavigationId tests MapZoomIn to MapPanRight, 5 to 10, as one range; ids of other kinds
    // must stay outside it.
    MapZoomIn = 5,
    MapZoomOut = 6,
    MapPanUp = 7,
    MapPanDown = 8,
    MapPanLeft = 9,
    MapPanRight = 10,
    MapProviderArcgisSat = 11,
    MapProviderOpenstreetmap = 12,
    MapProviderOpentopomap = 13,
    MapProviderCycloosm = 14,
    MapEditorSelect = 15,
    MapEditorDelete = 16,
    MapEditorAddPipe = 17,
    MapEditorAddJunction = 18,
    MapEditorAddValve = 19,
    MapEditorAddDemandPoint = 20,
    MapEditorAddPump = 21,
    MapEditorAddTank = 22,
    MapEditorAddPowerSource = 23,
    MapEditorAddReservoir = 24,
    MapEditorAddNote = 25,
};

// The last value plus one, 25 + 1; it sizes the tables and bounds the index checks.
inline constexpr int guiShortcutCount = 26;
