#pragma once

#include "editor_icon_artwork.h"

// Our own artwork of the top control bar's buttons, painted at the size the
// bar shows them on a transparent background.
QList<EditorIcon> paintControlIcons();
