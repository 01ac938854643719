#pragma once

#include "editor_icon_artwork.h"

// Our own artwork of the inspector's tab and action icons and the pictures of
// its entity kinds, on a transparent background.
QList<EditorIcon> paintInspectorIcons();
