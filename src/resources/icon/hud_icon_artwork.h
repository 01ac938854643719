#pragma once

#include "editor_icon_artwork.h"

// Our own artwork of the map HUD's button images: the centre crosshair,
// entering and leaving full screen, zooming in and out. Painted at twice
// the size the HUD shows them, on a transparent background.
QList<EditorIcon> paintHudIcons();
