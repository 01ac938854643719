#pragma once

#include "editor_icon_artwork.h"

// Our own artwork of the main window: the navigation entries that have no
// entity icon, and the application icon.
QList<EditorIcon> paintShellIcons();
