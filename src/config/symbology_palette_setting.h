#pragma once

#include "config/network_symbology_palette.h"

#include <QString>

// The word stored in the configuration file for a palette.
QString symbologyPaletteConfigName(NetworkSymbologyPalette palette);

// The palette of a stored word (blanks and letter case ignored), or fallback
// when the word names none.
NetworkSymbologyPalette parseSymbologyPaletteSetting(const QString& text,
                                                     NetworkSymbologyPalette fallback);

// The key of a layer's palette word ("node", "link" or "heatmap") and of its
// flip flag.
QString symbologyPaletteSettingKey(const QString& layer);
QString symbologyPaletteFlippedSettingKey(const QString& layer);
