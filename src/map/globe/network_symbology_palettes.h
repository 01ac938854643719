#pragma once

#include "config/network_symbology_palette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

// The seven colour stops of a palette ramp, stop 0 first.
using NetworkSymbologyPaletteStops = std::array<QColor, 7>;

// A group of palettes under one menu heading.
struct NetworkSymbologyPaletteFamily {
    QString heading;
    QList<NetworkSymbologyPalette> palettes;
};

// The shared, never-changing stop table of a palette; values outside the
// enumeration give Viridis. Safe to call from any thread.
const NetworkSymbologyPaletteStops& networkSymbologyPaletteColors(NetworkSymbologyPalette palette);

// The opaque ramp colour at t in 0..1 (NaN and values below 0 count as 0,
// values above 1 as 1), read from the other end when flipped.
QColor networkSymbologyInterpolatedRampColor(double t, NetworkSymbologyPalette palette,
                                             bool flipped);

// The name shown in legends and menus; values outside the enumeration give
// "Viridis".
QString networkSymbologyPaletteName(NetworkSymbologyPalette palette);

// "Sequential" then "Diverging", each in menu order.
const QList<NetworkSymbologyPaletteFamily>& networkSymbologyPaletteFamilies();
