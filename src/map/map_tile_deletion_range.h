#pragma once

// Whether an inclusive column range covers column x at a zoom level.
// Columns wrap around the antimeridian, so the range and x may be given
// unwrapped: at zoom 3, -2..1 covers 6, 7, 0 and 1.
bool mapTileColumnsCover(int zoom, int xMin, int xMax, int x);
