#pragma once

#include <QList>

#include <algorithm>
#include <functional>
#include <utility>

// How urgently a surface tile's terrain is wanted: 0 for a tile centred on
// the view centre, 2,000,000 at the antipode, growing with the angle between
// the two centres.
int mapGlobeSurfaceTileRequestPriority(int x, int y, int zoom, double centerLongitude,
                                       double centerLatitude);

// Orders tile pointers by priority seen from the view centre; the tie-break,
// when set, orders tiles of equal priority. Not stable.
template <typename Tile>
void sortByRequestPriority(QList<Tile*>* tiles, double centerLongitude, double centerLatitude,
                           const std::function<bool(const Tile*, const Tile*)>& tieBreak)
{
    QList<std::pair<int, Tile*>> ranked;
    ranked.reserve(tiles->size());
    for (Tile* tile : *tiles)
        ranked.append({mapGlobeSurfaceTileRequestPriority(tile->wrappedX, tile->y, tile->zoom,
                                                          centerLongitude, centerLatitude),
                       tile});
    std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return tieBreak && tieBreak(a.second, b.second);
    });
    for (qsizetype i = 0; i < ranked.size(); ++i)
        (*tiles)[i] = ranked[i].second;
}
