#pragma once

#include <QString>

#include <cstdint>

// Globe tiles below this zoom have no terrain.
inline constexpr int kMapGlobeMinimumTerrainZoom = 8;

// The terrain dataset of every globe surface tile.
QString mapGlobeTerrainDatasetId();

// Whether the surface can draw heights of a tile's vertical datum code: the
// WGS 84 ellipsoid and the two EGM geoids (used as ellipsoidal heights), not
// unknown or local heights.
bool mapGlobeTerrainDatumUsable(std::int32_t verticalDatumCode);
