/*
 * Declares the record of shortcut texts and the functions that reach its fields, settings keys and
 * defaults by id. A new record fills itself with the defaults of the table, after which code can
 * read or replace a text through guiShortcutText. Adding a shortcut takes a new enum value, a
 * higher guiShortcutCount, a member here and a row at the same position in both the settings table
 * and the registry's presentation table.
 */
#pragma once

#include "config/gui_shortcut_id.h"

#include <QString>

// Setting key under [shortcuts] and advertised default key text of a
// shortcut; empty for an id outside the table.
QString guiShortcutSettingKey(GuiShortcutId id);
QString guiShortcutDefaultText(GuiShortcutId id);

// The shortcut texts read at start-up, one per id; empty means switched off.
struct GuiShortcutConfiguration {
    // Each default is looked up in the table when a record is constructed, so this member starts
    // as "Win+Tab" and no default text is repeated here.
    QString sidebarToggle = guiShortcutDefaultText(GuiShortcutId::SidebarToggle);
    QString fullscreen = guiShortcutDefaultText(GuiShortcutId::Fullscreen);
    QString mapMonitorFullscreen = guiShortcutDefaultText(GuiShortcutId::MapMonitorFullscreen);
    QString simulationRun = guiShortcutDefaultText(GuiShortcutId::SimulationRun);
    QString simulationRunAlternate = guiShortcutDefaultText(GuiShortcutId::SimulationRunAlternate);
    // The zoom and pan members belong to the ids the registry treats as navigation: holding "E"
    // here also reserves Shift+E.
    QString mapZoomIn = guiShortcutDefaultText(GuiShortcutId::MapZoomIn);
    QString mapZoomOut = guiShortcutDefaultText(GuiShortcutId::MapZoomOut);
    QString mapPanUp = guiShortcutDefaultText(GuiShortcutId::MapPanUp);
    QString mapPanDown = guiShortcutDefaultText(GuiShortcutId::MapPanDown);
    QString mapPanLeft = guiShortcutDefaultText(GuiShortcutId::MapPanLeft);
    QString mapPanRight = guiShortcutDefaultText(GuiShortcutId::MapPanRight);
    QString mapProviderArcgisSat = guiShortcutDefaultText(GuiShortcutId::MapProviderArcgisSat);
    QString mapProviderOpenstreetmap = guiShortcutDefaultText(GuiShortcutId::MapProviderOpenstreetmap);
    QString mapProviderOpentopomap = guiShortcutDefaultText(GuiShortcutId::MapProviderOpentopomap);
    QString mapProviderCycloosm = guiShortcutDefaultText(GuiShortcutId::MapProviderCycloosm);
    QString mapEditorSelect = guiShortcutDefaultText(GuiShortcutId::MapEditorSelect);
    QString mapEditorDelete = guiShortcutDefaultText(GuiShortcutId::MapEditorDelete);
    // The defaults of the nine add tools are the digits 1 to 9, each its id minus 16:
    // MapEditorAddPipe is 17 and gets "1".
    QString mapEditorAddPipe = guiShortcutDefaultText(GuiShortcutId::MapEditorAddPipe);
    QString mapEditorAddJunction = guiShortcutDefaultText(GuiShortcutId::MapEditorAddJunction);
    QString mapEditorAddValve = guiShortcutDefaultText(GuiShortcutId::MapEditorAddValve);
    QString mapEditorAddDemandPoint = guiShortcutDefaultText(GuiShortcutId::MapEditorAddDemandPoint);
    QString mapEditorAddPump = guiShortcutDefaultText(GuiShortcutId::MapEditorAddPump);
    QString mapEditorAddTank = guiShortcutDefaultText(GuiShortcutId::MapEditorAddTank);
    QString mapEditorAddPowerSource = guiShortcutDefaultText(GuiShortcutId::MapEditorAddPowerSource);
    QString mapEditorAddReservoir = guiShortcutDefaultText(GuiShortcutId::MapEditorAddReservoir);
    QString mapEditorAddNote = guiShortcutDefaultText(GuiShortcutId::MapEditorAddNote);

    // Compares the stored texts exactly, so "ctrl+r" and "Ctrl+R" differ although both name the
    // same keys.
    bool operator==(const GuiShortcutConfiguration&) const = default;
};

// The member of a shortcut id; the id must be one of the table.
const QString& guiShortcutText(const GuiShortcutConfiguration& shortcuts, GuiShortcutId id);
QString& guiShortcutText(GuiShortcutConfiguration& shortcuts, GuiShortcutId id);
