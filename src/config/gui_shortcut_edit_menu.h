#pragma once

#include "config/gui_shortcut_id.h"

class QWidget;

// Gives a widget that carries a shortcut the context menu "Edit keyboard
// shortcut…", which asks the shortcut registry to open that shortcut's
// editor. Does nothing for a null widget.
void installShortcutEditContextMenu(QWidget* widget, GuiShortcutId id);
